/*
 * Declares the widget that lets a user fill in a manual order, together with the constants and
 * read accessors that other code may use. The builder methods each yield one piece of the form,
 * and the private pointers keep hold of the inputs so that later calls can reach them. The text
 * boxes are tied to Observable strings, so the typed values live outside the widgets. An opener
 * creates the screen and then calls build() on it, in that order.
 */
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <functional>

#include "ui/orders/manualOrderController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/BaseView.h"

// Forward declarations are enough here because the class only holds and returns pointers to these
// types. Code that calls a method on one of the returned widgets has to include that widget's own
// header.
class CustomButton;
class CustomTextField;
class DropDownButton;
class NumberInputWithIncrementDecrementOwn;
class QLabel;
class QPushButton;
class QScrollArea;
class UserTypeAhead;

// The Manual Order form: one centred, scrollable column of labelled rows over manualOrderController.
class ManualOrderScreen : public BaseView<manualOrderController> {
    Q_OBJECT
public:
    // This text is also the key under which registerManualOrderWindow adds the window entry, so a
    // change here changes both.
    static inline const QString title = QStringLiteral("Manual Order");
    static inline const QString invalidQuantity = QStringLiteral("Invalid Quantity");
    static inline const QString checkedAsset = assets::checkBoxSelectedRound;
    static inline const QString uncheckedAsset = assets::checkBoxRound;
    static constexpr qreal columnPercent = 30;
    static constexpr qreal controlPercent = 20;
    static constexpr qreal sideButtonPercent = 15;

    // No controller is passed in. openManualOrderWindow registers a manualOrderController before
    // it constructs the screen.
    explicit ManualOrderScreen(QWidget* parent = nullptr);
    ~ManualOrderScreen() override;

    // These accessors hand out the stored pointer as it is, which is null until the matching input
    // has been created.
    UserTypeAhead* userField() const { return user_; }
    DropDownButton* exchangeDropDown() const { return exchange_; }
    DropDownButton* scriptDropDown() const { return script_; }
    CustomTextField* quantityField() const { return quantity_; }
    QLabel* invalidQuantityLine() const { return invalidLine_; }
    CustomTextField* rateField() const { return rate_; }
    NumberInputWithIncrementDecrementOwn* lotStepper() const { return lot_; }
    QPushButton* executionTimeBox() const { return executionTime_; }
    QPushButton* yesChoice() const { return yes_; }
    QPushButton* noChoice() const { return no_; }
    DropDownButton* displayForDropDown() const { return displayFor_; }
    CustomTextField* deviceIdField() const { return deviceId_; }
    CustomTextField* deviceField() const { return device_; }
    CustomTextField* ipAddressField() const { return ipAddress_; }
    CustomButton* buyButton() const { return buy_; }
    CustomButton* sellButton() const { return sell_; }
    CustomButton* clearButton() const { return clear_; }

    // The execution-time pickers: the date first, then the time; each returns its window's frame.
    QWidget* showDateSelectionPopUp();
    // The date from the first picker comes in as an argument, as the class has no field for a
    // half-finished choice.
    QWidget* showTimeSelectionPopUp(const QDate& date);

protected:
    void vBuilder() override;

private:
    void buildContent(manualOrderController* c);
    QWidget* row(const QString& label, QWidget* control);
    QWidget* userDetailsView(manualOrderController* c);
    QWidget* exchangeDetailView(manualOrderController* c);
    QWidget* scriptDetailView(manualOrderController* c);
    QWidget* QuantityDetailsView(manualOrderController* c);
    QWidget* rateDetailsView(manualOrderController* c);
    QWidget* LotDetailsView(manualOrderController* c);
    QWidget* timePickerView();
    QWidget* brokerageCalculatedRadioView();
    QWidget* typeDetailView(manualOrderController* c);
    QWidget* deviceIdDetailsView(manualOrderController* c);
    QWidget* deviceDetailsView(manualOrderController* c);
    QWidget* ipAddressDetailsView(manualOrderController* c);
    CustomButton* buyBtnView(manualOrderController* c);
    CustomButton* sellBtnView(manualOrderController* c);
    CustomButton* clearBtnView();
    // An omitted onChange is an empty std::function, and calling an empty one throws, so it has to
    // be tested before use.
    CustomTextField* textBox(Observable<QString>* text, int maxLength, const QString& hint, const QString& name,
                             const QString& pattern = QString(), std::function<void()> onChange = {});
    void refresh();
    void fitToWindow();
    void followFocus();

    QWidget* column_ = nullptr;
    UserTypeAhead* user_ = nullptr;
    DropDownButton* exchange_ = nullptr;
    DropDownButton* script_ = nullptr;
    CustomTextField* quantity_ = nullptr;
    QLabel* invalidLine_ = nullptr;
    CustomTextField* rate_ = nullptr;
    NumberInputWithIncrementDecrementOwn* lot_ = nullptr;
    QPushButton* executionTime_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    DropDownButton* displayFor_ = nullptr;
    CustomTextField* deviceId_ = nullptr;
    CustomTextField* device_ = nullptr;
    CustomTextField* ipAddress_ = nullptr;
    CustomButton* buy_ = nullptr;
    CustomButton* sell_ = nullptr;
    CustomButton* clear_ = nullptr;
    // Keeps the handle of a signal connection so that it can be disconnected later. A
    // default-constructed handle stands for no connection and tests as false.
    QMetaObject::Connection focusFollower_;
};

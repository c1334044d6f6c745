#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class CustomButton;
class CustomTextField;
class NumberInputWithIncrementDecrementOwn;
class QLabel;
class PendingOrderListController;

// The modify window of a pending order: the order's values read-only, the Quantity box and the Lot and
// Price steppers coupled through the controller, Submit and Cancel. 890 wide, closed by a tap outside.
class ModifyOrderWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowWidth = 890;
    static constexpr int valueWidth = 210;  // the read-only boxes, the Price stepper, Submit and Cancel
    static constexpr int narrowWidth = 100;  // the Quantity box and the Lot stepper
    static constexpr int buttonHeight = 42;
    static constexpr int gap = 10;
    static constexpr int bodyMargin = 10;
    static inline const QString quantityCaption = QStringLiteral("Quantity");
    static inline const QString invalidCaption = QStringLiteral("Invalid Qty");

    ModifyOrderWindow(PendingOrderListController& controller, bool isBuy, QWidget* parent = nullptr);

    static QString title(bool isBuy);
    // The side colour of the window (blue for a buy) and the caption's colour for a quantity that is
    // valid or not (white, or the other side's colour).
    static QColor sideColor(bool isBuy);
    static QColor captionColor(bool isBuy, bool isValidQty);

    QLabel* titleLabel() const { return title_; }
    QLabel* quantityLabel() const { return qtyLabel_; }
    CustomTextField* quantityBox() const { return qty_; }
    NumberInputWithIncrementDecrementOwn* lotStepper() const { return lot_; }
    NumberInputWithIncrementDecrementOwn* priceStepper() const { return price_; }
    CustomButton* submitButton() const { return submit_; }
    CustomButton* cancelButton() const { return cancel_; }
    // Shows the caption for the controller's isValidQty.
    void showCaption();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeWindow();

    QPointer<PendingOrderListController> controller_;
    bool isBuy_;
    QLabel* title_ = nullptr;
    QLabel* qtyLabel_ = nullptr;
    CustomTextField* qty_ = nullptr;
    NumberInputWithIncrementDecrementOwn* lot_ = nullptr;
    NumberInputWithIncrementDecrementOwn* price_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* cancel_ = nullptr;
};

namespace modifyOrderWindow {

// Shows the modify window for the controller's order being modified; `onClose` runs once it is gone,
// whichever way it went.
QWidget* show(PendingOrderListController& controller, bool isBuy, std::function<void()> onClose = {});

}  // namespace modifyOrderWindow

#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ui/users/CreateUserController.h"
#include "ui/users/CreateUserFormRules.h"
#include "ui/widgets/BaseView.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class CustomButton;
class CustomTextField;
class DropDownButton;
class CreateUserSwitchRow;
class CreateUserChoiceOption;

// The create/edit user form, the main window's content 2. It draws the one CreateUserController's
// state and forwards every tap to the form's rules (createUserRules); it keeps nothing of its own.
// The widgets are made once and shown, hidden and refreshed at each rebuild, so the field being typed
// in and an open group list survive the rebuilds that typing and ticking ask for.
class CreateUserScreen : public BaseView<CreateUserController> {
    Q_OBJECT
public:
    // The least room between the form's two columns.
    static constexpr int columnGap = 20;

    explicit CreateUserScreen(QWidget* parent = nullptr);

    // For the tests: the widgets by what they show.
    QWidget* loadingLayer() const { return overlay_; }
    QLabel* titleLabel() const { return title_; }
    CustomTextField* field(createUserRules::Field f) const;
    DropDownButton* roleDropDown() const { return roleDropDown_; }
    DropDownButton* leverageDropDown() const { return leverage_; }
    CustomButton* saveButton() const { return save_; }
    CustomButton* cancelButton() const { return cancel_; }
    QWidget* closeIcon() const { return close_; }
    QLabel* creditWords() const { return creditWords_; }
    // The section or item shown under `name` (its object name), or nullptr.
    QWidget* part(const QString& name) const;
    QScrollArea* scrollArea() const { return scroll_; }
    bool isPartShown(const QString& name) const;

protected:
    void vBuilder() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeForm();
    QWidget* topRow();
    QWidget* adminTopView();
    QWidget* userDetails();
    QWidget* masterPartnershipDetailsView();
    QWidget* sharingColumn(createUserRules::Field field, const QString& warningText, QLabel*& line, QLabel*& warning);
    QWidget* switches();
    QWidget* buttons();
    CustomTextField* makeField(createUserRules::Field f, Observable<QString>& text,
                               std::function<void()> onChange = {});
    void named(QWidget* w, const QString& name);

    void sync();
    void syncExchanges(const createUserRules::Sections& s);
    void buildExchangeTables();
    QWidget* exchangeListViewMaster(std::size_t index);
    QWidget* exchangeListViewClient(std::size_t index);
    QWidget* dropDownGroupSingleSelection(std::uint64_t key);
    QWidget* highLowBetWeenTradeView(std::size_t index);
    void moveFocus(createUserRules::Field from);
    void layoutOverlay();
    void applySizes();

    CreateUserController* c_ = nullptr;
    QWidget* panel_ = nullptr;
    QWidget* overlay_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* close_ = nullptr;
    DropDownButton* roleDropDown_ = nullptr;
    DropDownButton* leverage_ = nullptr;
    CustomButton* save_ = nullptr;
    CustomButton* cancel_ = nullptr;
    QLabel* creditWords_ = nullptr;
    QLabel* creditWordsCopy_ = nullptr;
    QLabel* plLine_ = nullptr;
    QLabel* plWarning_ = nullptr;
    QLabel* brkLine_ = nullptr;
    QLabel* brkWarning_ = nullptr;
    QCheckBox* firstLogin_ = nullptr;
    QWidget* masterTable_ = nullptr;
    QWidget* clientTable_ = nullptr;
    QWidget* highLowGrid_ = nullptr;
    std::map<createUserRules::Field, CustomTextField*> fields_;
    std::map<QString, QPointer<QWidget>> parts_;
    std::vector<std::function<void()>> refreshers_;
    // What the exchange tables were built for: the role and each row's key and group count.
    std::vector<std::int64_t> tablesShape_;
    std::vector<std::function<void()>> tableRefreshers_;
    // Per row key: whether its group drop-down shows at this rebuild.
    std::map<std::uint64_t, bool> groupShown_;
};

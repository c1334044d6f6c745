#pragma once

#include <QAbstractButton>
#include <QString>
#include <map>

#include "ui/users/AccountLimitController.h"
#include "ui/users/LeverageUpdateController.h"
#include "ui/users/UserAccessUpdatePopUpController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class CustomTextField;
class DropDownButton;
class QLabel;
class QVBoxLayout;

// The "Account Limit" pop-up: the two maximums and Save.
class AccountLimitScreen : public BaseView<AccountLimitController> {
    Q_OBJECT
public:
    static constexpr int windowWidth = 420;
    static constexpr int windowHeight = 210;
    static QString titleFor(const QString& userName) { return "Account Limit [" + userName + "] "; }

    explicit AccountLimitScreen(QWidget* parent = nullptr);

    CustomTextField* mastersField() const { return masters_; }
    CustomTextField* clientsField() const { return clients_; }
    CustomButton* saveButton() const { return save_; }

protected:
    void vBuilder() override;

private:
    void buildContent(AccountLimitController* c);

    CustomTextField* masters_ = nullptr;
    CustomTextField* clients_ = nullptr;
    CustomButton* save_ = nullptr;
};

// The "Update Leverage" pop-up: the leverage drop-down and Save.
class LeverageUpdateScreen : public BaseView<LeverageUpdateController> {
    Q_OBJECT
public:
    static constexpr int windowWidth = 420;
    static constexpr int windowHeight = 210;
    static QString titleFor(const QString& userName) { return "Update Leverage [" + userName + "] "; }

    explicit LeverageUpdateScreen(QWidget* parent = nullptr);

    DropDownButton* leverageDropDown() const { return leverage_; }
    CustomButton* saveButton() const { return save_; }

protected:
    void vBuilder() override;

private:
    void buildContent(LeverageUpdateController* c);

    DropDownButton* leverage_ = nullptr;
    CustomButton* save_ = nullptr;
};

// One switch of the access pop-up, drawn small in the app's blue while on. Faded while a write on its
// user is on its way (a flip would be refused, and says why); grey with its knob in the middle when its
// value is not known.
class UserAccessSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static inline const QString busyTip = QStringLiteral("A request on this user is still on its way.");

    explicit UserAccessSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    void setNotKnown(bool notKnown);
    bool isNotKnown() const { return notKnown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool busy_ = false;
    bool notKnown_ = false;
};

// The "Update Access" pop-up: the switches of the user's role, each sent as it is flipped.
class UserAccessUpdatePopUpScreen : public BaseView<UserAccessUpdatePopUpController> {
    Q_OBJECT
public:
    static constexpr int windowWidth = 450;
    static constexpr int windowHeight = 300;
    static QString titleFor(const QString& userName) { return "Update Access [" + userName + "] "; }

    explicit UserAccessUpdatePopUpScreen(QWidget* parent = nullptr);

    // The switch of an access key; null when the user's role has none.
    UserAccessSwitch* switchOf(const QString& key) const;
    // Beside a switch whose value is not known: the words, and the way to load the user again.
    QLabel* notKnownOf(const QString& key) const;
    QAbstractButton* loadAgainOf(const QString& key) const;

protected:
    void vBuilder() override;

private:
    void buildContent(UserAccessUpdatePopUpController* c);

    struct SwitchRow {
        UserAccessSwitch* toggle = nullptr;
        QLabel* notKnown = nullptr;
        QAbstractButton* loadAgain = nullptr;
    };
    std::map<QString, SwitchRow> switches_;
};

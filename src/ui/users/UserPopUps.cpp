/*
 * Builds the account-limit, leverage and access pop-ups and opens them over the window stack.
 * Opening closes windows of the same kind, registers a new controller filled with the user's
 * record, then builds the view and shows it. Each view creates its widgets on the first `vBuilder`
 * run and afterwards only copies controller state into them. Clicks go the other way, through
 * callbacks that look the controller up at that moment, and the limit and leverage controllers ask
 * for their window to close by a signal.
 */
#include "ui/users/UserPopUps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "ui/users/UserPopUpScreens.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowShare.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int userPopUpFieldWidth = 150;
constexpr int userPopUpLabelWidth = 200;
// One digit or more from start to end: "25" matches, while an empty text, "-1" and "2.5" do not.
const QString userPopUpDigits = QStringLiteral("^\\d+$");

void styleUserPopUp(QWidget* view, const QString& name) {
    view->setObjectName(name);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    view->setAttribute(Qt::WA_StyledBackground);
    // The selector is the object name, so the background stays on the view and is not inherited by
    // the labels and fields inside it. The name set above must therefore be the same string.
    view->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, AppColors().lightGrey2.name()));
}

// The close button of a pop-up closes its own window; the window's close hook lowers its flag and
// removes its controller.
QWidget* userPopUpHeader(QWidget* view, const QString& title) {
    return popUpFunctions::headerViewContent(title, {.closeClick = [view] {
                                                 // The stack is looked up when the button is clicked,
                                                 // so a click after the stack is gone does nothing.
                                                 if (WindowStack* stack = WindowStack::current()) stack->close(view);
                                             }});
}

// `busy` is only the state the button starts with; the screens change it later through
// `setLoading`.
CustomButton* userPopUpSave(QWidget* parent, bool busy, std::function<void()> tap) {
    const AppColors colors;
    auto* save = new CustomButton(colors.primaryBlue, busy, std::move(tap), colors.lightBlue, Qt::white, 14,
                                  QStringLiteral("Save"), {.buttonHeight = qreal(40)}, parent);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setFixedSize(120, 40);
    return save;
}

// A successful save closes the window showing `view`.
template <class C>
void closeWhenRequested(QWidget* view, C* controller) {
    // `view` is the context object, so Qt drops the connection when the view is destroyed and the
    // lambda cannot run with a dangling pointer.
    QObject::connect(controller, &C::closeRequested, view, [view] {
        if (WindowStack* stack = WindowStack::current()) stack->close(view);
    });
}

CustomTextField* limitField(QWidget* parent, Observable<QString>* text, const QString& hint, const QString& name) {
    const AppColors colors;
    // The field gets the address of the controller's own text, so what is typed is already in the
    // controller when Save is tapped and no screen code copies it over.
    auto* field = new CustomTextField(text, true, false, CustomTextField::KeyboardType::number,
                                      CustomTextField::InputAction::next, 100, hint,
                                      {.borderColor = colors.textFieldBorder,
                                       .focusBorderColor = colors.primaryBlue,
                                       .isShowPrefix = false,
                                       .isShowSufix = false,
                                       .regex = userPopUpDigits,
                                       .roundCorner = 5},
                                      parent);
    field->setObjectName(name);
    field->setFixedWidth(userPopUpFieldWidth);
    return field;
}

QWidget* limitRow(QWidget* parent, const QString& label, CustomTextField* field) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    auto* text = new QLabel(label, row);
    text->setTextFormat(Qt::PlainText);
    text->setFont(poppinsRegular(12));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().mainText.name()));
    // Both labels take the same room, so the two fields line up.
    text->setFixedWidth(userPopUpLabelWidth);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The equal stretches before the label and after the field keep the pair centred in the row.
    layout->addStretch();
    layout->addWidget(text);
    field->setParent(row);
    layout->addWidget(field);
    layout->addStretch();
    return row;
}

// Registers a fresh controller holding `user` and shows `view` for it. A pop-up of that kind still
// open goes first, with its controller, so the new one never inherits another user's state.
template <class C, class V>
void openUserPopUp(const myUserListModelClass::UserData& user, MainState::WindowKind kind, int width, int height) {
    if (!AppCore::exists()) return;
    ControllerRegistry& registry = AppCore::current().registry();
    if (WindowStack* stack = WindowStack::current()) {
        // Repeats until `closeKind` reports nothing more to close, since one call need not clear
        // every window of the kind.
        while (stack->closeKind(kind)) {
        }
    }
    // Covers a controller that is registered without a window, which the loop above cannot reach.
    registry.remove<C>();
    auto fresh = std::make_unique<C>();
    fresh->userData = user;
    // The order matters: `userData` is filled first, and registration comes before the view is
    // built, because `vBuilder` uses `controller()` without a null check and takes the title and
    // the switches from it.
    popUpFunctions::registerController<C>(std::move(fresh));
    auto* view = new V;
    view->build();
    popUpFunctions::Popup popup;
    // A user without a name gives empty brackets, as in "Account Limit [] ".
    popup.name = V::titleFor(user.userName.value_or(QString()));
    popup.width = popUpFunctions::Length::px(width);
    popup.height = popUpFunctions::Length::px(height);
    popup.box = {.rounded = true};
    popup.clearBarrier = true;
    popup.tapOutsideCloses = false;
    popup.controller = typeid(C);
    // The same kind the loop above closes by, so the next opening finds this window.
    popup.kind = kind;
    // With no window shown, no close hook will ever remove the controller, so it is removed here.
    if (!popUpFunctions::showPopup(view, std::move(popup))) registry.remove<C>();
}

}  // namespace

// ---- Account limit

AccountLimitScreen::AccountLimitScreen(QWidget* parent) : BaseView(parent) {
    styleUserPopUp(this, QStringLiteral("AccountLimitScreen"));
}

void AccountLimitScreen::vBuilder() {
    AccountLimitController* c = controller();
    // `save_` is null until the content exists, so it marks the first run. Later runs must not
    // build again, as the layout and the connections would be made twice.
    if (!save_) buildContent(c);
    save_->setLoading(c->isLoading());
}

void AccountLimitScreen::buildContent(AccountLimitController* c) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(userPopUpHeader(this, titleFor(c->userData.userName.value_or(QString()))));
    masters_ = limitField(this, &c->maximumAllowedMastersController, QStringLiteral("Maximum Allowed Masters"),
                          QStringLiteral("maximumAllowedMastersField"));
    clients_ = limitField(this, &c->maximumAllowedClientsController, QStringLiteral("Maximum Allowed Clients"),
                          QStringLiteral("maximumAllowedClientsField"));
    column->addSpacing(20);
    column->addWidget(limitRow(this, QStringLiteral("Maximum Allowed Masters: "), masters_));
    column->addSpacing(20);
    column->addWidget(limitRow(this, QStringLiteral("Maximum Allowed Clients: "), clients_));
    column->addSpacing(20);
    save_ = userPopUpSave(this, c->isLoading(), [this] {
        // The lambda asks for the controller anew instead of holding `c`, which may have been
        // removed from the registry by the time of a tap.
        if (AccountLimitController* now = controller()) now->callForUpdateAccountLimit();
    });
    column->addWidget(save_, 0, Qt::AlignCenter);
    column->addStretch();
    // Loading changes reach the button directly, without waiting for the next `vBuilder` run.
    c->isLoading.listen(save_, [this](bool busy) { save_->setLoading(busy); });
    // The fields are 3 % of the main window high.
    const auto fit = [this] {
        // The share has a floor of 24 pixels: a main window 1000 high gives 30, while one 600 high
        // gives 18 and so 24.
        const int high = qMax(24, qRound(windowShare::heightPercent(this, 3, 30)));
        masters_->setFixedHeight(high);
        clients_->setFixedHeight(high);
    };
    new windowShare::Follower(this, fit);
    // Sets the first heights at once; the follower is given the same function for later changes.
    fit();
    closeWhenRequested(this, c);
}

// ---- Leverage

LeverageUpdateScreen::LeverageUpdateScreen(QWidget* parent) : BaseView(parent) {
    styleUserPopUp(this, QStringLiteral("LeverageUpdateScreen"));
}

void LeverageUpdateScreen::vBuilder() {
    LeverageUpdateController* c = controller();
    if (!save_) buildContent(c);
    // Refreshed on every run, the first included, so the button text follows the controller's
    // selected leverage and the current list.
    leverage_->refresh();
    save_->setLoading(c->isLoading());
}

void LeverageUpdateScreen::buildContent(LeverageUpdateController* c) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(userPopUpHeader(this, titleFor(c->userData.userName.value_or(QString()))));
    column->addSpacing(20);
    DropDownStyle style;
    style.width = 250;
    style.buttonHeight = 30;
    style.buttonFont = arialRegular(10);
    style.itemFont = arialRegular(10);
    leverage_ = pickDropDown<constantModelClass::AddMaster>(
        c->selectedLeverage,
        [] {
            // Read from the state at each call instead of copied at build time, so a leverage list
            // that arrives while the pop-up is open can still be offered. Without a core the list
            // is empty.
            return AppCore::exists() ? AppCore::current().state().dropdownLists.arrLeverageList
                                     : std::vector<constantModelClass::AddMaster>{};
        },
        [](const constantModelClass::AddMaster& o) { return o.name.value_or(QString()); },
        [](const constantModelClass::AddMaster& o) { return o.id.has_value(); },
        [this](const constantModelClass::AddMaster& o) {
            // The choice goes to the controller and is only kept there; Save takes no value from
            // the drop-down itself.
            if (LeverageUpdateController* now = controller()) now->pickLeverage(o);
        },
        style);
    // The drop-down is created without a parent, so the screen takes ownership here.
    leverage_->setParent(this);
    leverage_->setObjectName(QStringLiteral("leverageDropDown"));
    leverage_->setFixedSize(250, 30);
    column->addWidget(leverage_, 0, Qt::AlignCenter);
    column->addSpacing(20);
    save_ = userPopUpSave(this, c->isLoading(), [this] {
        if (LeverageUpdateController* now = controller()) now->callForUpdateLeverage();
    });
    column->addWidget(save_, 0, Qt::AlignCenter);
    column->addStretch();
    c->isLoading.listen(save_, [this](bool busy) { save_->setLoading(busy); });
    closeWhenRequested(this, c);
}

// ---- Access

UserAccessSwitch::UserAccessSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Being checkable makes a click flip the state and emit `toggled`, the signal the access
    // screen sends its update from.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

// Busy changes only the look, cursor and tip. The switch stays enabled, so a flip still reaches
// the controller, which can then refuse it and say why.
void UserAccessSwitch::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    setCursor(busy ? Qt::WaitCursor : Qt::PointingHandCursor);
    setToolTip(busy ? busyTip : QString());
    update();
}

void UserAccessSwitch::setNotKnown(bool notKnown) {
    if (notKnown == notKnown_) return;
    notKnown_ = notKnown;
    // Unlike a busy switch, this one is disabled: with no known value there is nothing to flip
    // from, and the way on is the load link beside it.
    setEnabled(!notKnown);
    update();
}

QSize UserAccessSwitch::sizeHint() const {
    // A standard switch drawn at 0.7 of its size.
    return {qRound(59 * 0.7), qRound(39 * 0.7)};
}

void UserAccessSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors colors;
    // The track is 14 pixels high at any widget height, centred, with 4 pixels free at each side.
    // At 41 by 27 it runs from x 4 to 37 and from y 6.5 to 20.5.
    const QRectF track = QRectF(rect()).adjusted(4, height() / 2.0 - 7, -4, -(height() / 2.0 - 7));
    p.setPen(Qt::NoPen);
    // The opacity stays set for the knob too, so the whole switch fades.
    if (busy_) p.setOpacity(0.45);
    p.setBrush(notKnown_ ? colors.switchedOff.lighter(120) : isChecked() ? colors.primaryBlue : colors.switchedOff);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    p.setBrush(Qt::white);
    const qreal r = track.height() / 2 - 2;
    // Neither side while the value is not known.
    const qreal x = notKnown_ ? track.center().x() : isChecked() ? track.right() - r - 2 : track.left() + r + 2;
    p.drawEllipse(QPointF(x, track.center().y()), r, r);
}

UserAccessUpdatePopUpScreen::UserAccessUpdatePopUpScreen(QWidget* parent) : BaseView(parent) {
    styleUserPopUp(this, QStringLiteral("UserAccessUpdatePopUpScreen"));
}

UserAccessSwitch* UserAccessUpdatePopUpScreen::switchOf(const QString& key) const {
    const auto it = switches_.find(key);
    return it == switches_.end() ? nullptr : it->second.toggle;
}

QLabel* UserAccessUpdatePopUpScreen::notKnownOf(const QString& key) const {
    const auto it = switches_.find(key);
    return it == switches_.end() ? nullptr : it->second.notKnown;
}

QAbstractButton* UserAccessUpdatePopUpScreen::loadAgainOf(const QString& key) const {
    const auto it = switches_.find(key);
    return it == switches_.end() ? nullptr : it->second.loadAgain;
}

void UserAccessUpdatePopUpScreen::vBuilder() {
    UserAccessUpdatePopUpController* c = controller();
    // The layout marks the first run here, because `switches_` would stay empty for a user whose
    // role has no switches.
    if (!layout()) buildContent(c);
    const bool busy = c->isUserBusy();
    for (const auto& [key, row] : switches_) {
        const bool notKnown = c->isNotKnown(key);
        // `setChecked` emits `toggled`, which is connected to `updateUserStatus`. Without the
        // blocker, copying the controller's value into a switch would send it to the server as if
        // the user had flipped it.
        const QSignalBlocker quiet(row.toggle);
        row.toggle->setNotKnown(notKnown);
        // Not known wins over busy, so such a switch shows neither the fade nor the waiting tip.
        row.toggle->setBusy(busy && !notKnown);
        // The controller's value is the one that counts: a flip it did not take is turned back on
        // the next run.
        row.toggle->setChecked(c->isOn(key));
        row.notKnown->setVisible(notKnown);
        row.loadAgain->setVisible(notKnown);
        // One load covers the whole user, so the links of all rows are disabled together while it
        // runs.
        row.loadAgain->setEnabled(!c->isLoadingAgain());
    }
}

void UserAccessUpdatePopUpScreen::buildContent(UserAccessUpdatePopUpController* c) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(userPopUpHeader(this, titleFor(c->userData.userName.value_or(QString()))));
    column->addSpacing(3);
    // Measured once when the rows are built, with a floor of 22 pixels; these rows do not follow
    // later changes of the main window.
    const int high = qMax(22, qRound(windowShare::heightPercent(this, 3, 24)));
    bool first = true;
    for (const UserAccessUpdatePopUpController::Switch& s : c->switches()) {
        if (!first) column->addSpacing(10);
        first = false;
        auto* row = new QWidget(this);
        row->setFixedHeight(high);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(row);
        label->setTextFormat(Qt::PlainText);
        label->setFont(poppinsMedium(13));
        label->setStyleSheet(QStringLiteral("color: black;"));
        label->setFixedWidth(userPopUpLabelWidth);
        // The text is cut by the label's own font metrics, so the font has to be set before this.
        // The tip keeps the full words.
        label->setText(label->fontMetrics().elidedText(s.label, Qt::ElideRight, userPopUpLabelWidth));
        label->setToolTip(s.label);
        auto* toggle = new UserAccessSwitch(row);
        toggle->setObjectName(s.key);
        // Set before the signal is connected, so the starting value is not sent as a flip.
        toggle->setChecked(c->isOn(s.key));
        // The key is copied into the lambda because `s` ends with the loop step, while the
        // connection lives as long as the switch.
        connect(toggle, &QAbstractButton::toggled, this, [this, key = s.key](bool on) {
            if (UserAccessUpdatePopUpController* now = controller()) now->updateUserStatus(key, on);
        });
        auto* notKnown = new QLabel(UserAccessUpdatePopUpController::notKnownText, row);
        notKnown->setObjectName(s.key + QStringLiteral("NotKnown"));
        notKnown->setTextFormat(Qt::PlainText);
        notKnown->setFont(poppinsMedium(11));
        notKnown->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().mainText.name()));
        notKnown->setToolTip(QStringLiteral("The server may hold either value: load the user to know it."));
        // Hidden at first; `vBuilder` shows the words and the link for the keys that need them
        // right after the content is built.
        notKnown->setVisible(false);
        auto* loadAgain = new QPushButton(UserAccessUpdatePopUpController::loadAgainText, row);
        loadAgain->setObjectName(s.key + QStringLiteral("LoadAgain"));
        loadAgain->setFlat(true);
        loadAgain->setCursor(Qt::PointingHandCursor);
        loadAgain->setFont(poppinsMedium(11));
        loadAgain->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; padding: 0 2px; }")
                .arg(AppColors().primaryBlue.name()));
        loadAgain->setVisible(false);
        connect(loadAgain, &QPushButton::clicked, this, [this] {
            if (UserAccessUpdatePopUpController* now = controller()) now->loadAgain();
        });
        // Room for "Not known" and its link on every row, shown or not: a switch that becomes not known
        // stays in the column of the others.
        auto* aside = new QWidget(row);
        auto* asideLine = new QHBoxLayout(aside);
        asideLine->setContentsMargins(0, 0, 0, 0);
        asideLine->addWidget(notKnown);
        asideLine->addWidget(loadAgain);
        asideLine->addStretch();
        // The width comes from the size hints, which hidden widgets have too: hints of 60 and 62
        // with a spacing of 6 would reserve 128 pixels.
        aside->setFixedWidth(notKnown->sizeHint().width() + asideLine->spacing() + loadAgain->sizeHint().width());
        line->addStretch();
        line->addWidget(label);
        line->addWidget(toggle);
        line->addWidget(aside);
        line->addStretch();
        column->addWidget(row);
        // Later runs and the lookups by key work from this map, so a row left out of it would
        // never be refreshed. It is sorted by key, while the rows on screen keep the order of
        // `switches()`.
        switches_[s.key] = {toggle, notKnown, loadAgain};
    }
    column->addStretch();
}

namespace popUpFunctions {

// The kind passed on decides what is replaced: a second account-limit pop-up closes the first,
// while `openUserPopUp` leaves leverage and access pop-ups open.
void showAccountLimitPopUp(const myUserListModelClass::UserData& user) {
    openUserPopUp<AccountLimitController, AccountLimitScreen>(
        user, MainState::WindowKind::AccountLimit, AccountLimitScreen::windowWidth, AccountLimitScreen::windowHeight);
}

void showLeverageUpdatePopUp(const myUserListModelClass::UserData& user) {
    openUserPopUp<LeverageUpdateController, LeverageUpdateScreen>(user, MainState::WindowKind::LeverageUpdate,
                                                                  LeverageUpdateScreen::windowWidth,
                                                                  LeverageUpdateScreen::windowHeight);
}

void showUserAccessUpdatePopUp(const myUserListModelClass::UserData& user) {
    openUserPopUp<UserAccessUpdatePopUpController, UserAccessUpdatePopUpScreen>(
        user, MainState::WindowKind::UserAccessUpdate, UserAccessUpdatePopUpScreen::windowWidth,
        UserAccessUpdatePopUpScreen::windowHeight);
}

}  // namespace popUpFunctions

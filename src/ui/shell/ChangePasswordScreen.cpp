/*
 * Builds the change-password window and ties its fields to the controller's observables. The
 * opening function registers the controller, gives it the user id, builds the view and hands it to
 * the popup layer. From then on keyboard focus and the focus flags drive each other, the busy flag
 * drives the Save button, and the controller's close signal takes the window off the window stack.
 * The widgets are created on the first build, and later builds just refresh what depends on the
 * controller's state.
 */
#include "ui/shell/ChangePasswordScreen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowShare.h"
#include "ui/widgets/WindowStack.h"

namespace {

// The usual width, which fitFields treats as a minimum rather than a fixed size.
constexpr int fieldWidth = 200;
constexpr int fieldHeight = 40;
constexpr int maxPasswordLength = 20;

}  // namespace

ChangePasswordScreen::ChangePasswordScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("ChangePasswordScreen"));
    // A plain QWidget subclass paints a style sheet background only with this attribute. The
    // object name in the selector keeps the colour from spreading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ChangePasswordScreen { background: %1; }").arg(AppColors().lightGrey2.name()));
}

ChangePasswordScreen::~ChangePasswordScreen() {
    // The fields give up the focus as they go, after this view has stopped being one: the handler
    // must not see that.
    disconnect(focusFollower_);
}

void ChangePasswordScreen::vBuilder() {
    // save_ doubles as the mark that the content exists, so it has to be set by buildContent and
    // never reset while the view lives.
    ChangePasswordController* c = controller();
    // The fields are made once, so a rebuild keeps their focus and caret.
    if (!save_) buildContent(c);
    // The row for the current password is created in both modes and hidden for another user's
    // password, which is why that window can be lower: 210 instead of 270.
    currentRow_->setVisible(c->isOwnPassword());
    save_->setLoading(c->isLoading());
}

void ChangePasswordScreen::buildContent(ChangePasswordController* c) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);
    // The controller is looked up again at the click instead of being captured, because it can be
    // removed from the registry while this view still exists. The Save button and the focus
    // handler do the same.
    column->addWidget(popUpFunctions::headerViewContent(title, {.closeClick = [this] {
                                                            if (ChangePasswordController* now = controller())
                                                                now->closeClick();
                                                        }}));
    column->addSpacing(4);

    current_ = passwordField(&c->currentPasswordController, &c->currentPasswordFocus,
                             QStringLiteral("Enter your current password"), QStringLiteral("currentPasswordField"));
    new_ = passwordField(&c->newPasswordController, &c->newPasswordFocus, QStringLiteral("Enter your new password"),
                         QStringLiteral("newPasswordField"));
    confirm_ = passwordField(&c->confirmPasswordController, &c->confirmPasswordFocus,
                             QStringLiteral("Confirm your password"), QStringLiteral("confirmPasswordField"));
    currentRow_ = fieldRow(QStringLiteral("Current Password :"), current_);
    column->addWidget(currentRow_);
    column->addWidget(fieldRow(QStringLiteral("New Password :"), new_));
    column->addWidget(fieldRow(QStringLiteral("Confirm Password :"), confirm_));
    column->addStretch();

    const AppColors colors;
    save_ = new CustomButton(
        colors.primaryBlue, c->isLoading(),
        [this] {
            if (ChangePasswordController* now = controller()) now->callForChangePassword();
        },
        colors.lightBlue, Qt::white, 14, QStringLiteral("Save"), {.buttonHeight = qreal(40)}, this);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setFixedSize(120, 40);
    column->addWidget(save_, 0, Qt::AlignCenter);
    // Follows the busy flag directly, so the button also changes when the flag is set without a
    // rebuild.
    c->isLoading.listen(save_, [this](bool busy) { save_->setLoading(busy); });
    new windowShare::Follower(this, [this] { fitFields(); });
    fitFields();

    // Each field's focus flag follows the keyboard focus.
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this] {
        if (ChangePasswordController* now = controller()) {
            now->currentPasswordFocus.set(current_->editorHasFocus());
            now->newPasswordFocus.set(new_->editorHasFocus());
            now->confirmPasswordFocus.set(confirm_->editorHasFocus());
        }
    });
    // The controller knows nothing of windows; it announces the successful save and this view
    // takes itself off the current stack, if there is one.
    connect(c, &ChangePasswordController::closeRequested, this, [this] {
        if (WindowStack* stack = WindowStack::current()) stack->close(this);
    });
}

CustomTextField* ChangePasswordScreen::passwordField(Observable<QString>* text, Observable<bool>* focus,
                                                     const QString& hint, const QString& name) {
    auto* field = new CustomTextField(text, true, true, CustomTextField::KeyboardType::text,
                                      CustomTextField::InputAction::next, maxPasswordLength, hint,
                                      {.borderColor = AppColors().textFieldBorder,
                                       .isNoNeededCapital = true,
                                       .isShowPrefix = false,
                                       .isShowSufix = false,
                                       .roundCorner = 0},
                                      this);
    field->setObjectName(name);
    field->setFixedSize(fieldWidth, fieldHeight);
    // The other half of the focus link: setting a flag moves the keyboard focus. The hasFocus
    // checks stop the loop, since a flag that was set because the focus had already moved finds
    // nothing left to do here.
    focus->listen(field, [field](bool focused) {
        QWidget* editor = field->editor();
        if (!focused && editor->hasFocus()) editor->clearFocus();
        if (focused && !editor->hasFocus()) editor->setFocus();
    });
    return field;
}

QWidget* ChangePasswordScreen::fieldRow(const QString& label, CustomTextField* field) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 20, 0);
    layout->setSpacing(20);
    auto* text = new QLabel(label, row);
    text->setTextFormat(Qt::PlainText);
    text->setFont(poppinsRegular(12));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().labelText.name()));
    // Against its field, in the room the field leaves: a label too long for it goes on two lines.
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setWordWrap(true);
    // The label takes the width the field leaves. In the 420 window with a field of 200 that is
    // 420 - 10 - 20 - 20 - 200 = 170, and a wider field shrinks it further.
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(text, 1);
    field->setParent(row);
    layout->addWidget(field);
    return row;
}

void ChangePasswordScreen::fitFields() {
    // A field is as wide as its whole hint needs, and never narrower than the usual width. The
    // insets around the text follow the main window, so this runs again when it resizes.
    for (CustomTextField* field : {current_, new_, confirm_}) {
        // For example, a hint of 210 with insets of 10 and 10 needs 230 and widens the field to
        // that, while a hint of 150 needs 170 and the field stays at 200.
        const int whole = field->lineEdit()->wholeHintWidth() + field->leftInset() + field->rightInset();
        field->setFixedWidth(std::max(fieldWidth, whole));
    }
}

namespace popUpFunctions {

// The order matters: the view finds its controller through the registration, and the first build
// reads selectedUserId to decide on the current-password row, so both must be in place before
// build().
void showChangePasswordPopUp(std::int64_t selectedUserId) {
    ChangePasswordController* c = registerController<ChangePasswordController>();
    c->selectedUserId = selectedUserId;
    auto* view = new ChangePasswordScreen;
    view->build();
    Popup popup;
    popup.name = ChangePasswordScreen::title;
    popup.width = Length::px(ChangePasswordScreen::windowWidth);
    popup.height = Length::px(selectedUserId == -1 ? ChangePasswordScreen::ownPasswordHeight
                                                   : ChangePasswordScreen::otherUserHeight);
    popup.box = {.rounded = true};
    popup.clearBarrier = true;
    popup.tapOutsideCloses = false;
    popup.controller = typeid(ChangePasswordController);
    popup.kind = MainState::WindowKind::ChangePassword;
    // When the popup is not shown, no window is left to end the controller's life, so it is
    // removed here.
    if (!showPopup(view, std::move(popup))) AppCore::current().registry().remove<ChangePasswordController>();
}

}  // namespace popUpFunctions

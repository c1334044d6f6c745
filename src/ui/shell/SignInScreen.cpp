/*
 * Builds the sign-in form and ties it to the controller it is given. Both fields are handed the
 * controller's own observables, Log In and each field's done action call callForSignIn, and the
 * busy state comes back through a listener on isLoading. When the controller emits updateAvailable
 * a second window opens with a download button, and updateFinished closes it again. Whether the
 * password is hidden is kept in the controller; this widget turns it into an echo mode and an
 * icon. Without a controller only the close icon and the logo are built.
 */
#include "ui/shell/SignInScreen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "ui/shell/SignInController.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// A thin divider and an icon, the suffix of both fields.
QWidget* suffix(const QPixmap& icon, QLabel** iconLabel = nullptr) {
    // The box has no parent yet, so it belongs to nobody until the caller puts it into a field.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* divider = new QFrame(box);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedSize(1, 22);
    divider->setStyleSheet(QStringLiteral("color: #EBEBEB; background: #EBEBEB;"));
    row->addWidget(divider);
    auto* label = new QLabel(box);
    label->setPixmap(icon);
    row->addWidget(label);
    // Only a caller that changes the icon later asks for the label: the password field keeps its
    // eye this way, the user name field passes nothing.
    if (iconLabel) *iconLabel = label;
    return box;
}

}  // namespace

SignInScreen::SignInScreen(SignInController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("SignInScreen"));
    // A QWidget subclass paints a style sheet background only with this attribute set. The sheet
    // selects by object name, so the colour does not spread to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    const AppColors colors;
    setStyleSheet(QStringLiteral("#SignInScreen { background: %1; }").arg(colors.cardBackground.name()));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from field to field and the button, not to the page around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The page grows with the viewport, which gives the stretch at the end of the column its spare
    // height. When the content is taller than the window, the page scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(scroll);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("signInPage"));
    page->setStyleSheet(QStringLiteral("#signInPage { background: %1; }").arg(colors.cardBackground.name()));
    // The scroll area takes ownership of the page here, which is why it was made without a parent.
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 10, 24, 10);
    column->setSpacing(12);

    auto* close = new QToolButton(page);
    close->setObjectName(QStringLiteral("closeProgram"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // A key must not end the program: the icon is for the mouse only.
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(assets::pixmap(assets::close, 18));
    connect(close, &QToolButton::clicked, this, [] { QApplication::exit(0); });
    column->addWidget(close, 0, Qt::AlignRight);

    auto* logo = new QLabel(page);
    logo->setPixmap(assets::pixmap(assets::appMark, 150));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);

    // Everything below needs the controller. Leaving here keeps the field, button, eye and
    // environment pointers null, so code that runs without a controller has to test them, as
    // showEvent does.
    if (!controller_) return;
    SignInController* c = controller_;
    const QColor blue = colors.primaryBlue;

    userName_ = new CustomTextField(&c->userNameController, true, false, CustomTextField::KeyboardType::text,
                                    CustomTextField::InputAction::next, 64, QStringLiteral("Enter your user name"),
                                    {.focusBorderColor = blue,
                                     .isLogin = true,
                                     .isNoNeededCapital = true,
                                     .labelMsg = QStringLiteral("User Name"),
                                     .onDoneClick = [c] { c->callForSignIn(); },
                                     .suffixIcon = suffix(assets::pixmap(assets::person, 20))},
                                    page);
    userName_->setObjectName(QStringLiteral("userNameField"));
    column->addWidget(userName_);

    // suffix() writes eye_ while the arguments of this call are built, so the label exists by the
    // time the lines below set its cursor and event filter.
    password_ = new CustomTextField(&c->passwordController, true, true, CustomTextField::KeyboardType::visiblePassword,
                                    CustomTextField::InputAction::done, 20, QStringLiteral("Enter your password"),
                                    {.focusBorderColor = blue,
                                     .isLogin = true,
                                     .labelMsg = QStringLiteral("Password"),
                                     .onDoneClick = [c] { c->callForSignIn(); },
                                     .suffixIcon = suffix(assets::pixmap(assets::eyeClosed, 20), &eye_)},
                                    page);
    password_->setObjectName(QStringLiteral("passwordField"));
    eye_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the eye's mouse events are caught in eventFilter.
    eye_->installEventFilter(this);
    eye_->setObjectName(QStringLiteral("passwordEye"));
    column->addWidget(password_);

    // A share of the fixed window height in whole numbers: 490 * 105 / 1000 gives 51. The lower
    // bound of 40 would count only if windowHeight were made smaller.
    const int buttonHeight = qMax(40, windowHeight * 105 / 1000);
    logIn_ = new CustomButton(blue, c->isLoading(), [c] { c->callForSignIn(); }, colors.lightBlue, Qt::white, 16,
                              QStringLiteral("Log In"), {.buttonHeight = qreal(buttonHeight)}, page);
    logIn_->setObjectName(QStringLiteral("logInButton"));
    column->addWidget(logIn_);
    // The constructor above took the value of isLoading at that moment; this listener passes on
    // the later changes.
    c->isLoading.listen(logIn_, [this](bool busy) { logIn_->setLoading(busy); });

    // Which back end a build talks to shows when it is a test ("uat") one.
    const bool uat = AppCore::exists() &&
                     AppCore::current().settings().apiBaseUrl.toString().contains(QLatin1String("uat"));
    // The label is in the layout in either case, with an empty text when the address has no "uat"
    // in it. The match may be anywhere in the address, not just in the host name.
    environment_ = new QLabel(uat ? QStringLiteral("UAT") : QString(), page);
    environment_->setObjectName(QStringLiteral("environmentLabel"));
    environment_->setAlignment(Qt::AlignCenter);
    column->addWidget(environment_);
    column->addStretch();

    connect(c, &SignInController::updateAvailable, this, &SignInScreen::showUpdateBuildPopup);
    connect(c, &SignInController::updateFinished, this, [this] {
        // The user may have closed the update window before the job ended. The QPointer is null
        // once that window is deleted, and then there is nothing to close.
        if (updateWindow_ && WindowStack::current()) WindowStack::current()->close(updateWindow_);
    });
}

void SignInScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The user types the name first.
    if (!focusGiven_ && userName_) {
        // Show events come again, for example when a minimised window is restored. The flag limits
        // this to the first one, so a later show does not pull the focus away from the password
        // field.
        focusGiven_ = true;
        userName_->lineEdit()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool SignInScreen::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release, as a button does, and for whichever mouse button it was. Returning true
    // keeps the event from the label; everything else takes the normal path.
    if (watched == eye_ && event->type() == QEvent::MouseButtonRelease) {
        flipPasswordVisibility();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SignInScreen::flipPasswordVisibility() {
    // The flag is flipped first and the view follows it. It starts as true, so the first click
    // makes it false: the echo mode becomes Normal and the open eye shows. The next click turns
    // both back.
    controller_->isPasswordHidden = !controller_->isPasswordHidden;
    const bool hidden = controller_->isPasswordHidden;
    if (password_->lineEdit()) password_->lineEdit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setPixmap(assets::pixmap(hidden ? assets::eyeClosed : assets::eyeOpen, 20));
}

void SignInScreen::showUpdateBuildPopup() {
    SignInController* c = controller_;
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(10);
    // The close callback is stored in the popup's header and may run after this screen is gone, so
    // it holds a guarded pointer and tests it before reading updateWindow_.
    QPointer<SignInScreen> self(this);
    column->addWidget(popUpFunctions::headerViewContent(
        QStringLiteral("Updates"), {.closeClick = [self] {
            if (self && self->updateWindow_ && WindowStack::current()) WindowStack::current()->close(self->updateWindow_);
        }}));
    auto* text = new QLabel(QStringLiteral("New version update available!"), view);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(poppinsMedium(16));
    column->addWidget(text);
    column->addStretch();
    auto* download = new CustomButton(AppColors().primaryBlue, c->isDownloading(), [c] { c->callForGetUpdateBuildUrl(); },
                                      AppColors().lightBlue, Qt::white, 16, QStringLiteral("Download Now"),
                                      {.buttonHeight = qreal(qMax(40, windowHeight * 105 / 1000))}, view);
    download->setObjectName(QStringLiteral("downloadNowButton"));
    download->setFixedWidth(150);
    // The same pairing as with Log In: the starting value goes to the constructor, later changes
    // come through the listener. A popup opened during a download therefore shows as busy at once.
    c->isDownloading.listen(download, [download](bool busy) { download->setLoading(busy); });
    column->addWidget(download, 0, Qt::AlignCenter);

    popUpFunctions::Popup popup;
    popup.name = QStringLiteral("updateBuild");
    popup.width = popUpFunctions::Length::px(300);
    popup.height = popUpFunctions::Length::px(200);
    popup.box = {.white = true};
    popup.tapOutsideCloses = true;
    // Kept so that the header's close icon and updateFinished can both find the window.
    updateWindow_ = popUpFunctions::showPopup(view, std::move(popup));
}

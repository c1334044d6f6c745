/*
 * Opens the two trade alert windows and builds the header and detail lines their views share. An
 * opener registers or finds the window's controller, builds a screen that remembers the
 * controller's alert count at that moment, and hands it to the popup stack as a window nobody
 * asked for. The openers reach the event channel through registerTradeAlertWindows, which also
 * signs both controllers up for their event kinds. Colours depend on the dark mode setting at the
 * time a piece is built, so an existing line keeps its colours until it is made again.
 */
#include "ui/userdetails/TradeAlertWindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "core/TradeEventTargets.h"
#include "model/NumText.h"
#include "net/DayFollowers.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/userdetails/IPTradeAlertPopUpController.h"
#include "ui/userdetails/IPTradeAlertPopUpScreen.h"
#include "ui/userdetails/SuperAdminTradePopUpController.h"
#include "ui/userdetails/SuperAdminTradePopUpScreen.h"
#include "ui/users/UserListRows.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowShare.h"

namespace tradeAlertWindows {

namespace {

const QColor tawGrey(0xFF9B9BAD);

// Both windows open through this one path and differ only in controller, screen, title and height.
// Controller needs an alertCount, and Screen a constructor taking that count and a build() method.
template <class Controller, class Screen>
void tawShow(const QString& title, int height) {
    // Without a running AppCore the request is dropped before any controller or widget is made.
    if (!AppCore::exists()) return;
    Controller* controller = popUpFunctions::registerController<Controller>();
    // The count is read before the screen is built, so it marks the moment of opening: an alert
    // counted earlier belongs to another window, and the next one to this screen.
    auto* screen = new Screen(controller->alertCount);
    screen->build();
    popUpFunctions::Popup popup;
    popup.name = title;
    popup.width = popUpFunctions::Length::widthPercent(25);
    popup.height = popUpFunctions::Length::px(height);
    popup.box = {.border = true, .white = true};
    popup.clearBarrier = true;
    popup.tapOutsideCloses = false;
    popup.controller = typeid(Controller);
    // The window stack keeps the alert flag true to the alert windows open.
    popup.kind = MainState::WindowKind::Alert;
    // An event opens it, over whatever the trader is doing.
    popup.unasked = true;
    // The popup description is moved away here, so every field must be set before this call.
    popUpFunctions::showPopup(screen, std::move(popup));
}

}  // namespace

QColor lineColour(int index) {
    if (isDarkModeNow()) return index % 2 == 0 ? QColor(0xFF1F2121) : QColor(0xFF111111);
    return index % 2 == 0 ? QColor(0xFFFAFAFA) : QColor(0xFFEBECED);
}

// The rule is tied to the object name alertBody: a widget that uses this sheet must carry that
// name, and its child widgets do not pick up the background or the rounded corners.
QString bodyStyle() {
    return QStringLiteral("#alertBody { background: %1; border-top-left-radius: 20px; border-top-right-radius: 20px; }")
        .arg(isDarkModeNow() ? QStringLiteral("#1C1C1C") : QStringLiteral("#FEFFFE"));
}

// An absent quantity gives an empty text while a present zero is still written out, so the two
// stay distinguishable on the line.
QString quantityText(const std::optional<Num>& quantity) {
    return quantity ? userListCells::plainText(*quantity) : QString();
}

QString quantityText(const std::optional<std::int64_t>& quantity) {
    return quantity ? QString::number(*quantity) : QString();
}

QWidget* headerViewContent(const QString& title, std::function<void()> close, QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("alertHeader"));
    // The selector names the bar itself, so the bottom border is not drawn again around the labels
    // and the button inside it.
    bar->setStyleSheet(
        QStringLiteral("#alertHeader { background: white; border: none; border-bottom: 1px solid #9B9BAD; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 4, 0);
    row->setSpacing(8);
    auto* logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("alertLogo"));
    logo->setTextFormat(Qt::PlainText);
    row->addWidget(logo);
    auto* name = new QLabel(title, bar);
    name->setObjectName(QStringLiteral("alertTitle"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(poppinsMedium(16));
    name->setStyleSheet(QStringLiteral("color: #2173FD; border: none;"));
    row->addWidget(name, 1);
    auto* closeIcon = new QToolButton(bar);
    closeIcon->setObjectName(QStringLiteral("alertClose"));
    closeIcon->setIcon(assets::icon(assets::close, 18, QColor(0xFFFF0000)));
    closeIcon->setAutoRaise(true);
    closeIcon->setCursor(Qt::PointingHandCursor);
    closeIcon->setStyleSheet(QStringLiteral("border: none;"));
    // The lambda keeps its own copy of close, which outlives this call, and the bar as context
    // ends the connection when the bar is destroyed. An empty close is allowed and makes the click
    // do nothing.
    QObject::connect(closeIcon, &QToolButton::clicked, bar, [close] {
        if (close) close();
    });
    row->addWidget(closeIcon);
    // Its height and the logo follow the main window's height.
    const auto resize = [bar, logo] {
        // The share of the window height is rounded and then held to a minimum: 36.6 gives a bar
        // 37 high, while 20 gives 28. The logo works the same way with a minimum of 18, so it
        // always fits inside the bar's minimum height.
        const int height = qMax(28, qRound(windowShare::heightPercent(bar, 4, 30)));
        const int mark = qMax(18, qRound(windowShare::heightPercent(bar, 3, 22)));
        bar->setFixedHeight(height);
        logo->setFixedSize(mark, mark);
        logo->setPixmap(assets::pixmap(assets::appMark, mark));
    };
    // This first run gives the bar its height and the logo its picture straight away; the follower
    // takes the same lambda for later changes. The lambda holds plain pointers to the bar and to
    // the logo, which is the bar's child and lives no longer than it.
    resize();
    new windowShare::Follower(bar, resize);
    return bar;
}

// The onTap parameter is moved into onTap_ before the body runs, so the body must test the member:
// the parameter may already be empty and the line would lose its underline and hand cursor.
SheetLine::SheetLine(const QString& label, const QString& value, int index, std::function<void()> onTap,
                     QWidget* parent)
    : QFrame(parent), index_(index), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("alertLine"));
    setFixedHeight(lineHeight);
    // A plain child widget does not paint its palette background by itself; without this the
    // alternating colour set below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, lineColour(index));
    setPalette(palette);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    auto* name = new QLabel(label, this);
    name->setObjectName(QStringLiteral("alertLineLabel"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(poppinsMedium(13));
    name->setStyleSheet(isDarkModeNow() ? QStringLiteral("color: white;") : QStringLiteral("color: #9B9BAD;"));
    auto* shown = new QLabel(value, this);
    shown->setObjectName(QStringLiteral("alertLineValue"));
    shown->setTextFormat(Qt::PlainText);
    QFont font = poppinsMedium(13);
    font.setUnderline(static_cast<bool>(onTap_));
    shown->setFont(font);
    shown->setStyleSheet(QStringLiteral("color: black;"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name);
    row->addWidget(shown, 1);
    if (onTap_) setCursor(Qt::PointingHandCursor);
}

void SheetLine::mouseReleaseEvent(QMouseEvent* event) {
    // A tap counts only when the left button is let go inside the line, so dragging off it
    // cancels. The queued call is bound to this line, so if the line is destroyed first, the
    // pending action is dropped.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The tap may close this window: the action runs once control is back in the event loop.
        QMetaObject::invokeMethod(this, onTap_, Qt::QueuedConnection);
    }
    QFrame::mouseReleaseEvent(event);
}

}  // namespace tradeAlertWindows

namespace popUpFunctions {

void showIPTradeAlertPopUp() {
    tradeAlertWindows::tawShow<IPTradeAlertPopUpController, IPTradeAlertPopUpScreen>(
        IPTradeAlertPopUpController::windowTitle, tradeAlertWindows::ipAlertHeight);
}

void showSuperAdminTradePopUp() {
    tradeAlertWindows::tawShow<SuperAdminTradePopUpController, SuperAdminTradePopUpScreen>(
        SuperAdminTradePopUpController::windowTitle, tradeAlertWindows::tradeDetailsHeight);
}

}  // namespace popUpFunctions

// openers() returns a reference, so the assignments fill the shared table itself rather than a
// copy. Each event kind is tied to the controller type that its window registers, and the two
// pairings must stay in step with the openers above.
void registerTradeAlertWindows() {
    tradeEventTargets::Openers& openers = tradeEventTargets::openers();
    openers.showIPTradeAlertPopUp = [] { popUpFunctions::showIPTradeAlertPopUp(); };
    openers.showSuperAdminTradePopUp = [] { popUpFunctions::showSuperAdminTradePopUp(); };
    dayFollowers::add<tradeEventTargets::Kind::IpTradeAlert, IPTradeAlertPopUpController>();
    dayFollowers::add<tradeEventTargets::Kind::BulkTradeAlert, SuperAdminTradePopUpController>();
}

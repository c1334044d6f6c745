#include "ui/shell/MainContainerController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "core/Toasts.h"
#include "net/Connectivity.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"
#include "ui/shell/DashboardController.h"
#include "ui/shell/MarketWatchController.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int functionKeyDelayMs = 500;
constexpr int vpnCheckIntervalMs = 5000;
constexpr int unmuteToastsMs = 2000;

AllApiCallService& service() { return dropdownFunctions::service(); }

void closeTopWindow() {
    if (WindowStack* stack = WindowStack::current()) stack->closeTop();
}

std::int64_t ownRole() {
    const auto& profile = AppCore::current().state().ownProfile;
    return profile && profile->role ? profile->role->toInt() : 0;
}

}  // namespace

MainContainerController::MainContainerController() {
    vpnCheckTimer.setInterval(vpnCheckIntervalMs);
    connect(&vpnCheckTimer, &QTimer::timeout, this, &MainContainerController::checkVpn);
}

MainContainerController::~MainContainerController() {
    if (listening_) qApp->removeEventFilter(this);
}

void MainContainerController::onInit() {
    const std::int64_t role = ownRole();
    toolbarIcons = {QStringLiteral("watch"), QStringLiteral("adding"), QStringLiteral("addRed"), QStringLiteral("market")};
    if (role != 4 && role != 5) toolbarIcons << QStringLiteral("userAdd") << QStringLiteral("searchColor");
    BaseController::onInit();
    // Live as long as the main window, so the dashboard keeps its lists when hidden.
    popUpFunctions::registerController<DashboardController>();
    vpnCheckTimer.start();
    getOwnProfile();
    getConstantLisT();
    // The first-login password prompt, once the window has settled.
    QTimer::singleShot(100, this, [this] {
        const auto& profile = core().state().ownProfile;
        if (profile && profile->changePasswordOnFirstLogin == true) {
            if (const windowEntries::Entry* e = windowEntries::find(QStringLiteral("Change Password")); e && e->open)
                e->open(QStringLiteral("Change Password"), false);
        }
        update();
    });
    qApp->installEventFilter(this);
    listening_ = true;
    // The close button of report windows runs this window's close rule.
    popUpFunctions::setCloseRule([self = QPointer<MainContainerController>(this)] {
        if (self) self->onKeyHite();
    });
    update();
}

void MainContainerController::onClose() {
    if (listening_) {
        qApp->removeEventFilter(this);
        listening_ = false;
    }
    vpnCheckTimer.stop();
    keyDebouncer.cancel();
    core().registry().remove<DashboardController>();
    popUpFunctions::setCloseRule(nullptr);
    BaseController::onClose();
}

void MainContainerController::getOwnProfile() {
    service().profileInfoCall(this, [this](std::optional<AllApiCallService::ViewProfileModel> reply) {
        if (!reply || !reply->isSuccess() || !reply->data) return;
        core().state().ownProfile = std::make_shared<myUserListModelClass::UserData>(std::move(*reply->data));
        emit profileChanged();
        update();
    });
}

void MainContainerController::getConstantLisT() {
    service().getConstantCall(this, [this](std::optional<AllApiCallService::ConstantListModel> reply) {
        if (!reply) return;
        MainState& state = core().state();
        state.constants =
            reply->data ? std::make_shared<constantModelClass::ConstantData>(std::move(*reply->data)) : nullptr;
        SharedLists& lists = state.dropdownLists;
        lists.arrStatuslist = state.constants ? state.constants->status : std::vector<constantModelClass::AddMaster>();
        lists.arrLeverageList =
            state.constants ? state.constants->leverageList : std::vector<constantModelClass::AddMaster>();
        update();
    });
}

void MainContainerController::checkVpn() {
    const std::int64_t role = ownRole();
    if (role != 3 && role != 4) return;
    MainState& state = core().state();
    if (connectivity::isVpnOrOther(connectivity::probe().connectionTypes())) {
        if (state.isVpnDialogOpen) return;
        const auto* rules = state.serverSettings.get();
        if (!rules) return;
        // The client rule is looked at first; one dialog at most.
        if ((rules->restrictsClientVpn() && role == 4) || (rules->restrictsMasterVpn() && role == 3)) {
            state.isVpnDialogOpen = true;
            showVpnDialog();
        }
        return;
    }
    if (state.isVpnDialogOpen) {
        if (vpnDialog_ && WindowStack::current()) WindowStack::current()->close(vpnDialog_);
        state.isVpnDialogOpen = false;
    }
}

void MainContainerController::showVpnDialog() {
    WindowStack* stack = WindowStack::current();
    if (!stack) return;
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("vpnPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#vpnPanel { background: white; border-radius: 10px; }"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(15, 15, 15, 15);
    auto* text = new QLabel(vpnMessage, panel);
    text->setTextFormat(Qt::PlainText);
    text->setFont(poppinsMedium(14));
    layout->addWidget(text);
    PopupOptions options;
    options.name = QStringLiteral("vpn");
    options.dismissOnOutsideClick = false;
    options.onClose = [self = QPointer<MainContainerController>(this)] {
        if (self && AppCore::exists()) AppCore::current().state().isVpnDialogOpen = false;
    };
    vpnDialog_ = stack->open(new FloatingDialog(panel, {.isDialog = true}), std::move(options));
}

bool MainContainerController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The application shows a key event to every widget on its way up: look at it once, where
        // it is first delivered (the focused widget, or the window when nothing has focus).
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (target && (target == focus || (!focus && target->isWindow()))) handleKeyBoard(static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

void MainContainerController::handleKeyBoard(QKeyEvent* event) {
    MainState& state = core().state();
    const bool escape = event->key() == Qt::Key_Escape;
    if (escape && state.isAlertPopupOpen) {
        closeTopWindow();
        state.isAlertPopupOpen = false;
        if (auto type = windowEntries::controllerFor(QStringLiteral("Trade Details"))) core().registry().removeType(*type);
        return;
    }
    if (contentIndex() == MarketWatch && state.currentOpenedScreen == MainState::marketWatchScreen) {
        if (handleMarketWatchKeyEvents) {
            handleMarketWatchKeyEvents(event);
            return;
        }
    } else if (contentIndex() == MarketWatch && state.currentOpenedScreen == QLatin1String("Net Position")) {
        if (handlePositionKeyEvent) {
            handlePositionKeyEvent(event);
            return;
        }
    }
    if (escape) keyDebouncer.run([this] { escAction(); });
}

void MainContainerController::escAction() {
    update();
    onKeyHite();
}

void MainContainerController::onKeyHite() {
    keyDebouncer.run([this] { closeChain(); });
}

void MainContainerController::closeChain() {
    MainState& state = core().state();
    ControllerRegistry& registry = core().registry();
    auto closeAnd = [](const std::function<void()>& after) {
        closeTopWindow();
        after();
    };
    if (state.isChangePasswordPopupOpen) {
        return closeAnd([&] {
            if (auto type = windowEntries::controllerFor(QStringLiteral("Change Password"))) registry.removeType(*type);
            state.isChangePasswordPopupOpen = false;
        });
    }
    if (state.isLeverageUpdatePopupOpen) return closeAnd([&] { state.isLeverageUpdatePopupOpen = false; });
    if (state.isAccountLimitPopupOpen) return closeAnd([&] { state.isAccountLimitPopupOpen = false; });
    if (state.isUserDetailPopupOpen) return closeAnd([&] { state.isUserDetailPopupOpen = false; });
    if (state.isPLSummaryRowPopupOpen) return closeAnd([&] { state.isPLSummaryRowPopupOpen = false; });
    if (state.settlementPopupCount > 0) return closeAnd([&] { --state.settlementPopupCount; });
    if (state.openPositionPopupCount > 0) return closeAnd([&] { --state.openPositionPopupCount; });
    if (state.plSummaryPopupCount > 0) return closeAnd([&] { --state.plSummaryPopupCount; });
    if (state.isFileDwonloading()) {
        state.isFileDwonloading.set(false);
        // The progress dialog, wherever it stands; the top window when there is none by that name.
        WindowStack* stack = WindowStack::current();
        if (stack && !stack->closeNamed(QStringLiteral("downloadProgress"))) stack->closeTop();
        return;
    }
    // The open report window: it goes with its controller.
    const QString name = state.currentOpenedScreen;
    closeTopWindow();
    state.isGeneralPopupOpen = false;
    if (auto type = windowEntries::controllerFor(name)) registry.removeType(*type);
    state.currentOpenedScreen = MainState::marketWatchScreen;
    update();
}

bool MainContainerController::noOrderWindowOpen() const {
    auto* watch = core().registry().find<MarketWatchController>();
    return !watch || watch->orderWindowState == MarketWatchController::noOrderWindow;
}

void MainContainerController::openWindow(const QString& name, bool tools) {
    const windowEntries::Entry* entry = windowEntries::find(name);
    if (!entry || !entry->open) return;
    MainState& state = core().state();
    state.isGeneralPopupOpen = true;
    state.currentOpenedScreen = name;
    entry->open(name, tools);
}

void MainContainerController::openWithFunctionKey(const QString& name, bool tools) {
    if (!noOrderWindowOpen()) return;
    MainState& state = core().state();
    if (state.currentOpenedScreen == name) return;
    if (state.isGeneralPopupOpen) onKeyHite();
    QTimer::singleShot(functionKeyDelayMs, this, [this, name, tools] { openWindow(name, tools); });
}

void MainContainerController::reconnect() {
    MainState& state = core().state();
    SocketService& stream = SocketService::shared();
    if (state.isMarketSocketConnected()) {
        stream.closeStream();
        state.isMarketSocketConnected.set(false);
        return;
    }
    stream.connectSocket([&stream](bool established) {
        if (established) stream.subscribeAll();
    });
}

void MainContainerController::logout() {
    AppCore& app = core();
    MainState& state = app.state();
    // Sent and forgotten: every local step runs whatever the server says.
    service().logoutCall(&app, [](std::optional<AllApiCallService::CommonModel>) {});
    state.isLoggedOut = true;
    state.arrSymbolNames.clear();
    if (state.socket) state.socket->closeStream();
    if (const auto& leave = app.sessionHooks().leaveEventChannel) leave();
    app.db().closeDatabase();
    state.isMarketSocketConnected.set(false);
    state.isToastsMuted = true;
    QTimer::singleShot(unmuteToastsMs, &app, [&state] { state.isToastsMuted = false; });
    app.credentials().clearToken();
    if (const auto& reset = app.sessionHooks().resetWindowState) reset();
    state.ownProfile.reset();
    ++state.sessionGeneration;
    app.router().offAllNamed(routes::signIn);
}

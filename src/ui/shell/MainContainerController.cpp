#include "ui/shell/MainContainerController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/OpeningSteps.h"
#include "core/TextStyles.h"
#include "core/TimeSource.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/Connectivity.h"
#include "net/DropdownFunctions.h"
#include "net/OwnProfileLoads.h"
#include "net/SocketIOService.h"
#include "net/SocketService.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/shell/DashboardController.h"
#include "ui/shell/VpnCheck.h"
#include "ui/shell/WindowEntries.h"
#include "ui/users/CreateUserController.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int functionKeyDelayMs = 500;
constexpr int vpnCheckIntervalMs = 5000;
constexpr int unmuteToastsMs = 2000;

using dropdownFunctions::service;

}  // namespace

MainContainerController::MainContainerController() {
    vpnCheckTimer.setInterval(vpnCheckIntervalMs);
    connect(&vpnCheckTimer, &QTimer::timeout, this, &MainContainerController::checkVpn);
    isStatusBarVisible.listen(this, [this](bool) { showStatusBar(); });
    writesOnTheirWay.line.listen(this, [this](const QString&) { showStatusBar(); });
}

MainContainerController::~MainContainerController() {
    if (listening_) qApp->removeEventFilter(this);
}

void MainContainerController::onInit() {
    const std::int64_t role = AppCore::current().state().ownRole();
    toolbarIcons = {QStringLiteral("watch"), QStringLiteral("adding"), QStringLiteral("addRed"),
                    QStringLiteral("market")};
    if (role != 4 && role != 5) toolbarIcons << QStringLiteral("userAdd") << QStringLiteral("searchColor");
    BaseController::onInit();
    // Live as long as the main window, so the dashboard keeps its lists when hidden.
    popUpFunctions::registerController<DashboardController>();
    vpnCheckTimer.start();
    profileLanded_ = connect(&OwnProfileLoads::of(core()), &OwnProfileLoads::landed, this, [this] {
        emit profileChanged();
        update();
    });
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
    streamListener_ = core().state().isMarketSocketConnected.listen(this, [this](bool) { followLivePrices(); });
    followLivePrices();
    SocketIOService& channel = SocketIOService::of(core());
    channelListener_ = channel.isDown.listen(this, [this](bool down) { liveUpdatesDisconnected.set(down); });
    liveUpdatesDisconnected.set(channel.isDown());
    channelOffListener_ = channel.isOff.listen(this, [this](bool off) { liveUpdatesOff.set(off); });
    liveUpdatesOff.set(channel.isOff());
    ApiService& api = ApiService::shared();
    writeStarted_ = connect(&api, &ApiService::writeStarted, &writesOnTheirWay, &WritesOnTheirWay::started);
    writeEnded_ = connect(&api, &ApiService::writeEnded, &writesOnTheirWay, &WritesOnTheirWay::ended);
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
    core().state().isMarketSocketConnected.unlisten(streamListener_);
    livePricesDisconnected.set(false);
    if (const auto& channel = core().state().socketIO) {
        channel->isDown.unlisten(channelListener_);
        channel->isOff.unlisten(channelOffListener_);
    }
    liveUpdatesDisconnected.set(false);
    liveUpdatesOff.set(false);
    disconnect(profileLanded_);
    disconnect(writeStarted_);
    disconnect(writeEnded_);
    writesOnTheirWay.clear();
    core().registry().remove<DashboardController>();
    popUpFunctions::setCloseRule(nullptr);
    BaseController::onClose();
}

void MainContainerController::followLivePrices() {
    const MainState& state = core().state();
    // With the switch off the stream is never opened on purpose: nothing to warn about.
    livePricesDisconnected.set(state.isSignedIn() && state.isSocketConnect.value_or(false) &&
                               !state.isMarketSocketConnected());
}

void MainContainerController::showStatusBar() {
    // A write on its way is told even where the trader hid the bar; it hides again after.
    isStatusBarShown.set(isStatusBarVisible() || !writesOnTheirWay.line().isEmpty());
}

void MainContainerController::openCreateUser() {
    contentIndex.set(CreateUser);
    // Counted as an opening step: whoever waits for the windows to settle waits for the form's fresh
    // start too.
    openingSteps::schedule(*TimeSource::system(), 100, this, [] {
        if (auto* form = AppCore::current().registry().find<CreateUserController>()) form->createUserEntry();
    });
}

void MainContainerController::getOwnProfile() { OwnProfileLoads::of(core()).load(); }

void MainContainerController::reloadOwnProfile() { OwnProfileLoads::of(core()).ask(); }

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
        if (!lists.arrLeverageList.empty()) {
            if (auto* form = core().registry().find<CreateUserController>(); form && !form->selectedLeverage().id) {
                form->selectedLeverage.set(lists.arrLeverageList.front());
                form->update();
            }
        }
        update();
    });
}

void MainContainerController::checkVpn() {
    const std::int64_t role = AppCore::current().state().ownRole();
    if (role != 3 && role != 4) return;
    if (connectivity::isVpnOrOther(connectivity::probe().connectionTypes())) {
        vpnCheck::VPNConnectivity();
        return;
    }
    if (core().state().isVpnDialogOpen) vpnCheck::closeDialog();
}

bool MainContainerController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The application shows a key event to every widget on its way up: look at it once, where
        // it is first delivered (the focused widget, or the window when nothing has focus).
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (target && (target == focus || (!focus && target->isWindow())))
            handleKeyBoard(static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

void MainContainerController::handleKeyBoard(QKeyEvent* event) {
    MainState& state = core().state();
    const bool escape = event->key() == Qt::Key_Escape;
    const bool press = event->type() == QEvent::KeyPress;
    if (escape && !press && swallowEscapeRelease_) {
        // The press closed an alert; its release must not go on to close what lies beneath.
        swallowEscapeRelease_ = false;
        return;
    }
    if (escape && press) swallowEscapeRelease_ = false;
    if (escape && state.isAlertPopupOpen) {
        WindowStack* stack = WindowStack::current();
        // Only an alert on top: a window opened over it (the Trades window of its link) goes first,
        // by the close chain. The alert's close hook lowers the flag and removes its controller.
        if (stack && stack->topKindOnEscape() == MainState::WindowKind::Alert && stack->closeTopOnEscape()) {
            swallowEscapeRelease_ = press;
            return;
        }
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
    const MainState& state = core().state();
    if (state.currentOpenedScreen == QLatin1String("Pending Orders") && state.tradeInfoPopupCount > 0) {
        // A trade-info window over Pending Orders goes first, and alone.
        if (WindowStack* stack = WindowStack::current(); stack && stack->closeKind(MainState::WindowKind::TradeInfo))
            return;
    }
    onKeyHite();
}

void MainContainerController::onKeyHite() {
    keyDebouncer.run([this] { closeChain(); });
}

void MainContainerController::closeChain() {
    using Kind = MainState::WindowKind;
    MainState& state = core().state();
    WindowStack* stack = WindowStack::current();
    if (!stack) return;
    // Each step closes the window its flag or count describes, wherever it stands; the window's close
    // hook lowers the flag or count and removes the controller its opener registered.
    const std::pair<bool, Kind> steps[] = {
        {state.isChangePasswordPopupOpen, Kind::ChangePassword},
        {state.isLeverageUpdatePopupOpen, Kind::LeverageUpdate},
        {state.isAccountLimitPopupOpen, Kind::AccountLimit},
        {state.isUserAccessUpdatePopupOpen, Kind::UserAccessUpdate},
        {state.isUserDetailPopupOpen, Kind::UserDetail},
        {state.isPLSummaryRowPopupOpen, Kind::PLSummaryRow},
        {state.settlementPopupCount > 0, Kind::Settlement},
        {state.openPositionPopupCount > 0, Kind::OpenPosition},
        {state.plSummaryPopupCount > 0, Kind::PLSummary},
    };
    for (const auto& [open, kind] : steps) {
        if (!open) continue;
        // A pop-up opened over the user window (a calendar, a question, an order's details) goes
        // first, alone: the user window and its controllers stay.
        if (kind == Kind::UserDetail && stack->topKindOnEscape() != Kind::UserDetail && stack->closeTopOnEscape()) {
            update();
            return;
        }
        if (stack->closeKind(kind)) return;
    }
    if (state.isFileDwonloading()) {
        // The running download then skips its save dialog.
        state.isFileDwonloading.set(false);
        stack->closeKind(Kind::DownloadProgress);
        return;
    }
    // The top-most window Esc may close; a report window takes its controller and the open-screen
    // name with it (its close hook).
    stack->closeTopOnEscape();
    update();
}

bool MainContainerController::noOrderWindowOpen() const {
    auto* watch = core().registry().find<MarketWatchController>();
    return !watch || watch->orderWindowType == MarketWatchController::noOrderWindow;
}

void MainContainerController::openWindow(const QString& name, bool tools) {
    const windowEntries::Entry* entry = windowEntries::find(name);
    if (!entry || !entry->open) return;
    MainState& state = core().state();
    state.currentOpenedScreen = name;
    entry->open(name, tools);
    // The open-screen name and isGeneralPopupOpen describe the report windows really open, also when
    // the entry opened none.
    if (WindowStack* stack = WindowStack::current()) stack->publish(MainState::WindowKind::Report);
}

void MainContainerController::openWithFunctionKey(const QString& name, bool tools) {
    if (!noOrderWindowOpen()) return;
    MainState& state = core().state();
    if (state.currentOpenedScreen == name || functionKeysDue_.contains(name)) return;
    if (state.isGeneralPopupOpen) onKeyHite();
    functionKeysDue_.push_back(name);
    openingSteps::schedule(*clock_, functionKeyDelayMs, this, [this, name, tools] {
        functionKeysDue_.removeOne(name);
        WindowStack* stack = WindowStack::current();
        QWidget* before = stack ? stack->topMost() : nullptr;
        openWindow(name, tools);
        // Typing goes into the window the key opened, not to the watch beneath.
        if (QWidget* opened = stack ? stack->topMost() : nullptr; opened && opened != before)
            popUpFunctions::focusFirstInputWhileOpen(opened);
    });
}

void MainContainerController::setTimeSource(std::shared_ptr<TimeSource> clock) {
    clock_ = clock ? std::move(clock) : TimeSource::system();
    keyDebouncer.setTimeSource(clock_);
    typeAheadDebouncer.setTimeSource(clock_);
    writesOnTheirWay.setTimeSource(clock_);
}

void MainContainerController::reconnect() {
    MainState& state = core().state();
    SocketService& stream = SocketService::shared();
    if (state.isMarketSocketConnected()) {
        stream.closeStream();
        state.isMarketSocketConnected.set(false);
        return;
    }
    // Connects at once and sends the whole list; a failure starts a fresh outage, tried again.
    stream.restartReconnecting();
}

void MainContainerController::logout() {
    const int out = ApiService::shared().writesOnTheirWay();
    if (out == 0) {
        signOut();
        return;
    }
    const std::uint64_t session = core().state().sessionGeneration;
    utilities::showPermissionDialog(WritesOnTheirWay::leaveQuestion(out, QStringLiteral("sign out")), {},
                                    [this, session] {
                                        // The session may have ended under the question.
                                        if (session == core().state().sessionGeneration) signOut();
                                    });
}

void MainContainerController::signOut() {
    AppCore& app = core();
    MainState& state = app.state();
    // Sent and forgotten: every local step runs whatever the server says.
    service().logoutCall(&app, [](std::optional<AllApiCallService::CommonModel>) {});
    state.isLoggedOut = true;
    state.arrSymbolNames.clear();
    if (state.socket) {
        state.socket->stopReconnecting();
        state.socket->closeStream();
    }
    if (const auto& leave = app.sessionHooks().leaveEventChannel) leave();
    app.db().closeDatabase();
    state.isMarketSocketConnected.set(false);
    state.isToastsMuted = true;
    clock_->singleShot(unmuteToastsMs, &app, [&state] { state.isToastsMuted = false; });
    app.credentials().clearToken();
    if (const auto& reset = app.sessionHooks().resetWindowState) reset();
    state.ownProfile.reset();
    ++state.sessionGeneration;
    app.writesInFlight().clear();
    app.router().offAllNamed(routes::signIn);
}

#include "app/MyApp.h"

#include <QApplication>

#include "app/AppWindow.h"
#include "app/Screens.h"
#include "core/AppCore.h"
#include "model/Json.h"
#include "model/tableColumnsModelClass.h"
#include "net/DayFollowers.h"
#include "net/DeviceInfo.h"
#include "net/InternetProbe.h"
#include "net/PublicIp.h"
#include "net/SocketIOService.h"
#include "net/SocketService.h"
#include "net/TradeEventDispatcher.h"
#include "ui/shell/InternetCheck.h"
#include "ui/widgets/DownloadProgressDialog.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/FramePacer.h"
#include "ui/widgets/WindowStack.h"

MyApp::MyApp(Settings settings, std::unique_ptr<InternetProbe> probe, QObject* parent)
    : QObject(parent),
      core_(std::make_unique<AppCore>(std::move(settings))),
      probe_(probe ? std::move(probe) : std::make_unique<HostLookupProbe>()),
      window_(std::make_unique<AppWindow>()),
      internetCheck_(std::make_unique<InternetCheck>(*core_, *probe_)),
      pages_(Pages::pages()) {
    fonts::loadBundledFonts();
    fonts::setApplicationFont();
    new FramePacer(window_.get());
    registerScreens();
    Router& router = core_->router();
    for (const Page& p : pages_) router.addRoute(p.name, p.binding);
    connect(&router, &Router::routeLeaving, this, [this] {
        window_->windowStack().closeAll();
        window_->setScreen(nullptr);
    });
    connect(&router, &Router::routeChanged, this, &MyApp::showRoute);
    internetCheck_->setQuoteStreamRecovery([] { SocketService::shared().recover(); });
    installDownloadDialogs();
    SocketIOService::installSessionHooks(*core_);
    TradeEventDispatcher::install(*core_);
    dayFollowers::install(*core_);
    core_->sessionHooks().resetWindowState = [this] {
        window_->windowStack().closeAll();
        core_->state().resetWindowState();
    };
}

MyApp::~MyApp() {
    internetCheck_->stop();
    window_->windowStack().closeAll();
    window_->setScreen(nullptr);
    // A focused view (the watch grid) reports losing focus to its controller: let it do so now,
    // while that controller exists, and not while the window is torn down after it.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    window_->hide();
    // Controllers go before the window and the services they use.
    core_->registry().clear();
}

void MyApp::start() {
    AppCore& core = *core_;
    MainState& state = core.state();

    // 1. The key-value store opened with the core. The built-in screen-title list is read once;
    // nothing keeps it.
    json::Parser().read<tableColumnsModelClass::ScreenTitleModel>(
        QByteArray::fromRawData(const_string::screenTitles.data(), qsizetype(const_string::screenTitles.size())));
    // 2. Public address, not awaited.
    apiService::getMyIP(core.network(), core.settings().publicIpUrl, this, [&state](std::optional<QString> ip) {
        if (ip) state.publicIp = *ip;
    });
    // 3. Device GUID and computer name, not awaited; a value the machine cannot tell stays unset.
    deviceInfo::readLater(this, [&state](const DeviceInformation& info) {
        if (!info.systemGUID.isEmpty()) state.deviceId = info.systemGUID;
        if (!info.computerName.isEmpty()) state.computerName = info.computerName;
    });
    // 4. The window, centred once the window system has placed it.
    window_->show();
    window_->centreLater(core.settings().windowCentreDelayMs);
    // 5. Theme.
    state.isDarkMode = core.store().boolValue(storeKeys::isDarkMode).value_or(false);
    // 6. The internet check, for the whole run.
    internetCheck_->start();
    // 7. Sign-in.
    core.router().offAllNamed(routes::signIn);
}

const Page* MyApp::page(const QString& name) const {
    for (const Page& p : pages_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void MyApp::showRoute(const QString& name) {
    const Page* p = page(name);
    if (!p) return;
    if (p->sizeWindow) p->sizeWindow(*window_);
    window_->setScreen(p->screen ? p->screen(*core_) : nullptr);
}

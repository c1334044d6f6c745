#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "core/BaseController.h"
#include "core/Debouncer.h"
#include "core/TimeSource.h"
#include "core/WritesOnTheirWay.h"
#include "model/Observable.h"

class QKeyEvent;

// The main window's controller: content and bars, the 5 s VPN check, the first-login password
// prompt, the profile and constants refresh, the key dispatch with the close rule, and logout.
class MainContainerController : public BaseController {
    Q_OBJECT
public:
    enum Content { MarketWatch = 0, Dashboard = 1, CreateUser = 2, NotificationSettings = 3 };

    MainContainerController();
    ~MainContainerController() override;

    QStringList toolbarIcons;
    // The status bar as the trader chose it, and as it is shown: also while a write on its way is told.
    Observable<bool> isStatusBarVisible{true};
    Observable<bool> isStatusBarShown{true};
    // The status bar's line of the writes on their way, following the run's REST client from onInit.
    WritesOnTheirWay writesOnTheirWay;
    Observable<bool> isToolBarVisible{false};
    Observable<int> contentIndex{MarketWatch};
    // The status bar's warning: signed in, the session uses the quote stream, and the stream is down.
    Observable<bool> livePricesDisconnected{false};
    // The status bar's warning: the event channel is down, so the lists miss what happens meanwhile.
    Observable<bool> liveUpdatesDisconnected{false};
    // The status bar's warning: the event channel was never started, so no list follows the day's events.
    Observable<bool> liveUpdatesOff{false};
    Debouncer keyDebouncer{300};
    Debouncer typeAheadDebouncer{2000};
    QTimer vpnCheckTimer;

    void onInit() override;
    void onClose() override;

    // The own profile: loaded now, or again for the program within its bound.
    void getOwnProfile();
    void reloadOwnProfile();
    void getConstantLisT();
    // One run of the 5 s check (roles 3 and 4).
    void checkVpn();

    // Every key event of the program, presses and releases alike; never consumes it.
    void handleKeyBoard(QKeyEvent* event);
    // The close rule: closes one window, 300 ms after the last call.
    void onKeyHite();
    // The close chain itself, run by the close rule.
    void closeChain();

    // Opens a named screen as the menus and the tool bar do.
    void openWindow(const QString& name, bool tools);
    // Create User from the menu or the tool bar: the form shows at once and starts afresh a moment
    // later, never inside the tap.
    void openCreateUser();
    // The function-key entries: nothing when that window is open or still to come from an earlier
    // press; else close the open one and open this one 500 ms later.
    void openWithFunctionKey(const QString& name, bool tools);
    // Whether an entry outside File may act (no buy or sell window open in the market watch).
    bool noOrderWindowOpen() const;

    // Where the key steps (the close rule, the type-ahead, a function key's window) and the end of
    // logout's toast silence wait: Qt's timers in the program; tests move a clock by hand.
    void setTimeSource(std::shared_ptr<TimeSource> clock);

    // File menu.
    void reconnect();
    // Asks first while writes are on their way (the question's Yes signs out); each is told as it ends.
    void logout();

    // Market watch and net position keys; their screens attach them.
    std::function<void(QKeyEvent*)> handleMarketWatchKeyEvents;
    std::function<void(QKeyEvent*)> handlePositionKeyEvent;

signals:
    void profileChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Leaves the session now: the logout is sent and forgotten, every local step runs.
    void signOut();
    void escAction();

    void followLivePrices();
    void showStatusBar();

    bool listening_ = false;
    int streamListener_ = 0;
    int channelListener_ = 0;
    int channelOffListener_ = 0;
    QMetaObject::Connection profileLanded_;
    QMetaObject::Connection writeStarted_;
    QMetaObject::Connection writeEnded_;
    bool swallowEscapeRelease_ = false;
    // The windows function keys asked for that have not opened yet.
    QStringList functionKeysDue_;
    std::shared_ptr<TimeSource> clock_ = TimeSource::system();
};

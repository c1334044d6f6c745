#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/DropdownSearchFields.h"
#include "core/SharedLists.h"
#include "core/SymbolNameList.h"
#include "model/Observable.h"

class SocketService;
class SocketIOService;
class OwnProfileLoads;
namespace getScriptFromSocket {
struct GetScriptFromSocket;
}
namespace myUserListModelClass {
struct UserData;
}
namespace constantModelClass {
struct ConstantData;
}
namespace settingsModelClass {
struct innerSettingData;
}

// The process-wide values of one run: the live-channel holders, the subscription list, the session
// values sent with requests and the flags that tie sign-in, logout and the channels together.
// One instance lives in AppCore; a test gets a fresh one with each AppCore.
struct MainState {
    using QuoteCallback = std::function<void(const getScriptFromSocket::GetScriptFromSocket&)>;
    struct QuoteCallbackEntry {
        int handle;
        QuoteCallback callback;
    };

    // Live channels, created at first use.
    std::shared_ptr<SocketService> socket;
    std::shared_ptr<SocketIOService> socketIO;

    // Quote callbacks of the stand-alone pop-ups, called before the registered controllers.
    std::vector<QuoteCallbackEntry> arrSocketInterface;
    int addSocketInterface(QuoteCallback callback);
    void removeSocketInterface(int handle);

    Observable<bool> isMarketSocketConnected{false};
    Observable<bool> isFileDwonloading{false};

    // Subscription list: most recent first.
    SymbolNameList arrSymbolNames;

    QSizeF globalScreenSize;

    // Session records, filled at sign-in and by the main window.
    std::shared_ptr<myUserListModelClass::UserData> ownProfile;
    // Its loads and the balance events that came while one was out, created at first use.
    std::shared_ptr<OwnProfileLoads> ownProfileLoads;
    // The signed-in user's role number (1 Super Admin ... 4 Client, as in the profile); 0 while the
    // profile or its role is absent.
    std::int64_t ownRole() const;
    std::shared_ptr<constantModelClass::ConstantData> constants;
    std::shared_ptr<settingsModelClass::innerSettingData> serverSettings;
    std::optional<bool> isSocketConnect;  // the quote-stream switch of the settings reply

    QString publicIp;
    QString deviceId;
    QString computerName;
    std::optional<std::int64_t> signedInUserId;

    bool isDarkMode = false;
    bool isSessionExpired = false;  // forced logout has run for this session
    bool isLoggedOut = false;
    bool isToastsMuted = false;
    bool isVpnDialogOpen = false;

    // Which windows are open over the main window. The pop-ups' close hooks keep these true to what
    // is really on screen, whichever way a window closes.
    bool isGeneralPopupOpen = false;
    bool isAlertPopupOpen = false;
    bool isUserDetailPopupOpen = false;
    bool isPLSummaryRowPopupOpen = false;
    bool isChangePasswordPopupOpen = false;
    bool isLeverageUpdatePopupOpen = false;
    bool isAccountLimitPopupOpen = false;
    bool isUserAccessUpdatePopupOpen = false;
    int settlementPopupCount = 0;
    int openPositionPopupCount = 0;
    int plSummaryPopupCount = 0;
    int tradeInfoPopupCount = 0;
    // The parent id of the user the user window shows (-1: none, or no window); the tabs decide edit
    // rights by it.
    std::int64_t selectedUserForUserDetailPopupParentID = -1;
    // The title of the report window open over the main window.
    static inline const QString marketWatchScreen = QStringLiteral("Market Watch");
    QString currentOpenedScreen = marketWatchScreen;
    // Lowered by a grid while a column edge is dragged: floating windows do not move meanwhile.
    Observable<bool> isAllowDialogDragEvents{true};

    // The windows the close chain tells apart, each with its flag or count above. Only the window
    // stack writes them, when such a window opens and in its close hook, whichever way it closes.
    enum class WindowKind {
        Other,
        ChangePassword,
        LeverageUpdate,
        AccountLimit,
        UserAccessUpdate,
        UserDetail,
        PLSummaryRow,
        Settlement,
        OpenPosition,
        PLSummary,
        DownloadProgress,
        Report,
        Alert,
        TradeInfo,
    };
    // `open`: how many windows of that kind are open now.
    void windowsOfKindChanged(WindowKind kind, int open);
    // The report windows still open after one opened or closed: the top-most one's open-screen name,
    // or none.
    void reportWindowsChanged(const std::optional<QString>& topReport);

    // Back to no window open (logout, forced logout, sign-in).
    void resetWindowState();

    // The search texts of the shared drop-downs; closing a screen empties them.
    DropdownSearchFields dropdownSearch;
    SharedLists dropdownLists;

    // Raised at every sign-in and logout: a reply for an older session leaves the current one alone.
    std::uint64_t sessionGeneration = 0;

    static constexpr int sharedPageSize = 40;
    static constexpr double minExportPageWidth = 2500;
    double exportPageWidth = minExportPageWidth;

    bool isSignedIn() const { return signedInUserId.has_value() && !isLoggedOut; }

private:
    int lastSocketInterfaceHandle_ = 0;
};

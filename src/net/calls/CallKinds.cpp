#include "net/calls/CallKinds.h"

#include <QSet>

namespace callKinds {

const QStringList& repeatablePaths() {
    static const QStringList paths = {
        // Signing this device in and out: not reads, but a second one leaves the server as the first
        // did (the device's own session), and the sign-in screen tells its own failure
        // (SessionCalls.cpp).
        QStringLiteral("user/login"),
        QStringLiteral("user/logout"),
        // The reads. Session, profile and settings (SessionCalls.cpp).
        QStringLiteral("constant/list"),
        QStringLiteral("user/view-profile"),
        // Users (UserCalls.cpp).
        QStringLiteral("user/list"),
        QStringLiteral("user/child-list"),
        QStringLiteral("user/search-list"),
        QStringLiteral("user/search-masters-and-clients-list"),
        QStringLiteral("user/search-tree-list"),
        QStringLiteral("role/list"),
        QStringLiteral("role/admin-list"),
        QStringLiteral("user/login-history"),
        // Symbols and watch-list tabs (MarketCalls.cpp).
        QStringLiteral("exchange/list"),
        QStringLiteral("symbol/list"),
        QStringLiteral("symbol/search-list"),
        QStringLiteral("symbol/expiry-list"),
        QStringLiteral("symbol/strike-price-list"),
        QStringLiteral("symbol/view"),
        QStringLiteral("symbol-historical/list"),
        QStringLiteral("user/get-user-tab-wise-symbols-list"),
        // Messages and schedules (MessagingCalls.cpp).
        QStringLiteral("announcement/list"),
        QStringLiteral("notification/list"),
        QStringLiteral("notification/get-user-setting"),
        QStringLiteral("chat-support/list-users-chat"),
        QStringLiteral("chat-support/list"),
        QStringLiteral("holiday/list"),
        QStringLiteral("exchange-time-schedule/list"),
        // Order and trade lists (TradeCalls.cpp).
        QStringLiteral("trade/list"),
        QStringLiteral("reject-trade/list"),
        QStringLiteral("manually-trade/list"),
        QStringLiteral("bulk-trade-alert/list"),
        QStringLiteral("trade/log-list"),
        // Positions (PositionCalls.cpp).
        QStringLiteral("position/list"),
        QStringLiteral("symbol-position-tree/list"),
        // Per-user settings lists (SettingsCalls.cpp).
        QStringLiteral("user-wise-exchange/list"),
        QStringLiteral("user-wise-brokerage/list"),
        QStringLiteral("exchange/user-wise-list"),
        QStringLiteral("group/list"),
        QStringLiteral("assign-group/list"),
        QStringLiteral("group-data-association/list"),
        QStringLiteral("user-wise-group-data-association/list"),
        QStringLiteral("user/get-user-wise-symbol-margin-list"),
        QStringLiteral("list-credit"),
        // Reports (ReportCalls.cpp).
        QStringLiteral("account-summary-new/list"),
        QStringLiteral("symbol-wise-position-report/list"),
        QStringLiteral("user-wise-profit-loss/list"),
        QStringLiteral("all-user-wise-profit-loss/list"),
        QStringLiteral("settlement/list"),
        QStringLiteral("user-script-position-tracking/list"),
        QStringLiteral("back-office-log/list"),
        QStringLiteral("user-log/list"),
        QStringLiteral("trade-margin/list"),
        QStringLiteral("total-volume"),
        QStringLiteral("user/frequent-users-by-ip/list"),
        QStringLiteral("frequent-trades-by-ip/list"),
        QStringLiteral("user/frequent-users-by-deviceId/list"),
        QStringLiteral("frequent-trades-by-deviceId/list"),
        // Bills and files: a document made of what the server holds, which they leave as it was
        // (BillCalls.cpp, DownloadCalls.cpp).
        QStringLiteral("bill-figure-report"),
        QStringLiteral("bill-generate"),
        QStringLiteral("trade/list/excel"),
    };
    return paths;
}

bool mayBeSentAgain(const QString& path) {
    static const QSet<QString> reads(repeatablePaths().begin(), repeatablePaths().end());
    QString bare = path;
    while (bare.startsWith(QLatin1Char('/'))) bare.remove(0, 1);
    return reads.contains(bare);
}

}  // namespace callKinds

/*
 * Defines the declarations for signing in and out and for the reads, as two list macros that
 * ZOLIQ_DECLARE_ALL expands. Each line becomes a function returning one Call, and each namespace
 * also gets an all() holding its calls in list order. The methods of AllApiCallService pass these
 * functions to post or get, and callKinds::declared() copies both lists into its table. The maker
 * at the start of a line decides the call's kind, and through it whether the network layer may
 * send the call again.
 */
#include "net/calls/Reads.h"

#include "net/calls/DeclareCalls.h"

// One line a call (DeclareCalls.h): the name each has in Reads.h, and its path.

namespace ownSession {

// Kept apart from the reads because the maker differs: these calls get Kind::OwnSession.
// mayBeSentAgain() is still true for them, as it is false only for Kind::Write.
#define ZOLIQ_OWN_SESSION(X)            \
    X(ownSession, signIn, "user/login") \
    X(ownSession, signOut, "user/logout")

// The list is expanded twice. The first pass turns the signIn line into a function signIn() that
// holds a static Call made by Call::ownSession with "user/login"; the second turns the list into
// "signIn(), signOut()," inside the braces of all(), which gives a vector of two.
ZOLIQ_DECLARE_ALL(ZOLIQ_OWN_SESSION)

#undef ZOLIQ_OWN_SESSION

}  // namespace ownSession

namespace reads {

// To add a read, put a line here with a backslash on every line but the last, and declare the same
// name in Reads.h. The kind does not follow from the HTTP method or the wording of the path:
// exchanges goes out by post and watchTabs by get, and bill is a read although its path is
// "bill-generate". A request that changes what the server holds must not be listed here, because a
// read may be sent a second time after a closed connection.
#define ZOLIQ_READS(X)                                                 \
    X(read, settings, "settings")                                      \
    X(read, constants, "constant/list")                                \
    X(read, profile, "user/view-profile")                              \
    X(read, buildUrls, "build-urls")                                   \
    X(read, dashboard, "dashboard-data/list")                          \
    X(read, userList, "user/list")                                     \
    X(read, childUserList, "user/child-list")                          \
    X(read, userSearch, "user/search-list")                            \
    X(read, globalUserSearch, "user/search-masters-and-clients-list")  \
    X(read, userTree, "user/search-tree-list")                         \
    X(read, roles, "role/list")                                        \
    X(read, adminRoles, "role/admin-list")                             \
    X(read, loginHistory, "user/login-history")                        \
    X(read, exchanges, "exchange/list")                                \
    X(read, symbols, "symbol/list")                                    \
    X(read, marketSymbols, "symbol/search-list")                       \
    X(read, expiries, "symbol/expiry-list")                            \
    X(read, strikePrices, "symbol/strike-price-list")                  \
    X(read, symbolDetail, "symbol/view")                               \
    X(read, intradayHistory, "symbol-historical/list")                 \
    X(read, watchTabs, "user/get-user-tab-list")                       \
    X(read, watchTabSymbols, "user/get-user-tab-wise-symbols-list")    \
    X(read, announcements, "announcement/list")                        \
    X(read, notifications, "notification/list")                        \
    X(read, notificationSettings, "notification/get-user-setting")     \
    X(read, chatUsers, "chat-support/list-users-chat")                 \
    X(read, chatMessages, "chat-support/list")                         \
    X(read, holidays, "holiday/list")                                  \
    X(read, marketTimings, "exchange-time-schedule/list")              \
    X(read, trades, "trade/list")                                      \
    X(read, rejectedTrades, "reject-trade/list")                       \
    X(read, manualTrades, "manually-trade/list")                       \
    X(read, bulkTrades, "bulk-trade-alert/list")                       \
    X(read, tradeLogs, "trade/log-list")                               \
    X(read, tradeSpreadsheet, "trade/list/excel")                      \
    X(read, positions, "position/list")                                \
    X(read, positionTree, "symbol-position-tree/list")                 \
    X(read, billSummary, "bill-figure-report")                         \
    X(read, bill, "bill-generate")                                     \
    X(read, billZip, "download-bill-zip")                              \
    X(read, exchangeBrokerages, "user-wise-exchange/list")             \
    X(read, symbolBrokerages, "user-wise-brokerage/list")              \
    X(read, userExchanges, "exchange/user-wise-list")                  \
    X(read, groups, "group/list")                                      \
    X(read, groupSettings, "assign-group/list")                        \
    X(read, groupQuantities, "group-data-association/list")            \
    X(read, userQuantities, "user-wise-group-data-association/list")   \
    X(read, userTradeMargins, "user/get-user-wise-symbol-margin-list") \
    X(read, credits, "list-credit")                                    \
    X(read, accountSummary, "account-summary-new/list")                \
    X(read, symbolWisePositions, "symbol-wise-position-report/list")   \
    X(read, userProfitLoss, "user-wise-profit-loss/list")              \
    X(read, allUsersProfitLoss, "all-user-wise-profit-loss/list")      \
    X(read, settlements, "settlement/list")                            \
    X(read, positionTracking, "user-script-position-tracking/list")    \
    X(read, backOfficeLog, "back-office-log/list")                     \
    X(read, userLogs, "user-log/list")                                 \
    X(read, tradeMargins, "trade-margin/list")                         \
    X(read, totalVolume, "total-volume")                               \
    X(read, sameIpUsers, "user/frequent-users-by-ip/list")             \
    X(read, sameIpTrades, "frequent-trades-by-ip/list")                \
    X(read, sameDeviceUsers, "user/frequent-users-by-deviceId/list")   \
    X(read, sameDeviceTrades, "frequent-trades-by-deviceId/list")

// Needs callKinds::Call to be visible as Call in this namespace. The lines above give nothing
// after the path, so __VA_OPT__ drops the comma and Call::read receives the path alone. The calls
// and the vector are function-local statics, built on first use, so code that runs during static
// initialisation elsewhere can already ask for them.
ZOLIQ_DECLARE_ALL(ZOLIQ_READS)

#undef ZOLIQ_READS

}  // namespace reads

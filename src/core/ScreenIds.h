/*
 * Gives each grid screen a fixed number and the text shown as its title. Both structs hold nothing
 * but static constants, so they serve as name scopes and no object of either is needed. The number
 * is the key that default columns and stored layouts hang on; the text repeats between some
 * screens and cannot serve as one. No code here ties an id to its title: the pairing rests on
 * equal member names, except for the two ids that borrow another screen's title.
 */
#pragma once

#include <QString>

// The ids of the grid screens, under which their default columns are defined and their layouts
// stored. There is no 12.
struct ScreenIds {
    // A number must stay with its screen once layouts are stored under it. Renumbering would leave
    // the saved columns behind under the old id, or hand the screen those of whichever screen had
    // the new id before.
    static constexpr int pendingOrders = 1;
    static constexpr int trades = 2;
    static constexpr int netPosition = 3;
    static constexpr int rejectionLog = 4;
    static constexpr int loginHistory = 5;
    static constexpr int userList = 6;
    static constexpr int tradeLogs = 7;
    static constexpr int accountReport = 8;
    static constexpr int tradeMargin = 9;
    static constexpr int settlement = 10;
    static constexpr int creditHistory = 11;
    // With the gap, the ids run from 1 to 42 for 41 screens, so an id is no list position: 13 is
    // the twelfth id, and an array indexed by id needs 43 slots.
    static constexpr int userWiseProfitLoss = 13;
    static constexpr int userScriptPositionTracking = 14;
    static constexpr int symbolWisePositionReport = 15;
    static constexpr int scriptMaster = 16;
    static constexpr int scriptQuantity = 17;
    static constexpr int message = 18;
    static constexpr int userPosition = 19;
    static constexpr int userTrade = 20;
    static constexpr int userGroupSetting = 21;
    static constexpr int userQuantitySetting = 22;
    static constexpr int userCredit = 23;
    static constexpr int userRejectionLog = 24;
    static constexpr int bulkTrade = 25;
    static constexpr int priceAlert = 26;
    static constexpr int intradayHistory = 27;
    static constexpr int userTradeMargin = 28;
    static constexpr int deletedTrades = 29;
    static constexpr int marketWatch = 30;
    static constexpr int manualTrades = 31;
    static constexpr int profitLoss = 32;
    static constexpr int openPosition = 33;
    static constexpr int profitLossSummary = 34;
    static constexpr int userUserList = 35;
    // Has no title member of its own, although its layout is kept apart from that of screen 6,
    // which shows the same title.
    static constexpr int announcement = 36;
    static constexpr int billSummary = 37;
    static constexpr int sameIpList = 38;
    static constexpr int sameDeviceIdList = 39;
    static constexpr int inActiveUserList = 40;
    static constexpr int symbolWisePL = 41;
    // The highest id so far, so 43 is the next one that collides with no existing screen.
    static constexpr int userPendingOrders = 42;
};

// The titles of the grid screens, written exactly as the screens show them (misspellings included).
// Screens 35 and 42 use `userList`.
struct ScreenTitles {
    // Being inline, each title is one object shared by all source files that include the header.
    // QStringLiteral lays the text out at compile time, so copying a title allocates nothing.
    static inline const QString pendingOrders = QStringLiteral("Pending Orders");
    static inline const QString trades = QStringLiteral("Trades");
    static inline const QString netPosition = QStringLiteral("Net Position");
    static inline const QString openPosition = QStringLiteral("Open Position");
    static inline const QString rejectionLog = QStringLiteral("Rejection Log");
    static inline const QString loginHistory = QStringLiteral("Login History");
    static inline const QString userList = QStringLiteral("User List");
    static inline const QString inActiveUserList = QStringLiteral("In-Active User List");
    static inline const QString tradeLogs = QStringLiteral("Trade Logs");
    static inline const QString accountReport = QStringLiteral("Account Report");
    static inline const QString tradeMargin = QStringLiteral("Trade Margin");
    static inline const QString settlement = QStringLiteral("Settlement");
    static inline const QString creditHistory = QStringLiteral("Credit History");
    static inline const QString userWiseProfitLoss = QStringLiteral("User Wise Profit & Loss");
    // The ampersand is plain text here. Qt menus, buttons and tab labels read a single one as a
    // shortcut marker, so it has to be doubled before the title is used there.
    static inline const QString profitLoss = QStringLiteral("Profit & Loss");
    static inline const QString userScriptPositionTracking = QStringLiteral("User Script Psition Tracking");
    static inline const QString symbolWisePositionReport = QStringLiteral("Symbol Wise Position Report");
    static inline const QString scriptMaster = QStringLiteral("Script Master");
    static inline const QString scriptQuantity = QStringLiteral("Script Quantity");
    static inline const QString message = QStringLiteral("Message");
    static inline const QString userPosition = QStringLiteral("User Position");
    static inline const QString userTrade = QStringLiteral("User Trade");
    static inline const QString userGroupSetting = QStringLiteral("User Group Setting");
    static inline const QString userQuantitySetting = QStringLiteral("User Quantity Setting");
    static inline const QString userCredit = QStringLiteral("User Credit");
    static inline const QString userRejectionLog = QStringLiteral("User Rejection Log");
    static inline const QString bulkTrade = QStringLiteral("Bulk Trade");
    static inline const QString priceAlert = QStringLiteral("Price Alert");
    static inline const QString intradayHistory = QStringLiteral("Intraday History");
    // The same text as tradeMargin: screens 9 and 28 can be told apart by id, not by title.
    static inline const QString userTradeMargin = QStringLiteral("Trade Margin");
    static inline const QString deletedTrades = QStringLiteral("Deleted Teades");
    static inline const QString marketWatch = QStringLiteral("Market Watch");
    static inline const QString manualTrades = QStringLiteral("Manual Trades");
    // The same text as profitLoss, so screens 32 and 34 also differ by id alone.
    static inline const QString profitLossSummary = QStringLiteral("Profit & Loss");
    static inline const QString announcement = QStringLiteral("Announcement");
    static inline const QString billSummary = QStringLiteral("Bill Summary");
    static inline const QString sameIpList = QStringLiteral("Same IP List");
    static inline const QString sameDeviceIdList = QStringLiteral("Same Device ID List");
    static inline const QString symbolWisePL = QStringLiteral("Symbol Wise PL");
};

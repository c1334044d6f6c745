#pragma once

#include <vector>

#include "net/calls/CallKinds.h"

// Every read the program sends, and the two calls of its own session, declared once each: the calls
// of this folder send these, as they send the writes of Writes.h, and no call of their own.
namespace ownSession {

using callKinds::Call;

const Call& signIn();
const Call& signOut();

// Both of the above, in that order.
const std::vector<Call>& all();

}  // namespace ownSession

namespace reads {

using callKinds::Call;

const Call& settings();
const Call& constants();
const Call& profile();
const Call& buildUrls();
const Call& dashboard();
const Call& userList();
const Call& childUserList();
const Call& userSearch();
const Call& globalUserSearch();
const Call& userTree();
const Call& roles();
const Call& adminRoles();
const Call& loginHistory();
const Call& exchanges();
const Call& symbols();
const Call& marketSymbols();
const Call& expiries();
const Call& strikePrices();
const Call& symbolDetail();
const Call& intradayHistory();
const Call& watchTabs();
const Call& watchTabSymbols();
const Call& announcements();
const Call& notifications();
const Call& notificationSettings();
const Call& chatUsers();
const Call& chatMessages();
const Call& holidays();
const Call& marketTimings();
const Call& trades();
const Call& rejectedTrades();
const Call& manualTrades();
const Call& bulkTrades();
const Call& tradeLogs();
const Call& tradeSpreadsheet();
const Call& positions();
const Call& positionTree();
const Call& billSummary();
const Call& bill();
const Call& billZip();
const Call& exchangeBrokerages();
const Call& symbolBrokerages();
const Call& userExchanges();
const Call& groups();
const Call& groupSettings();
const Call& groupQuantities();
const Call& userQuantities();
const Call& userTradeMargins();
const Call& credits();
const Call& accountSummary();
const Call& symbolWisePositions();
const Call& userProfitLoss();
const Call& allUsersProfitLoss();
const Call& settlements();
const Call& positionTracking();
const Call& backOfficeLog();
const Call& userLogs();
const Call& tradeMargins();
const Call& totalVolume();
const Call& sameIpUsers();
const Call& sameIpTrades();
const Call& sameDeviceUsers();
const Call& sameDeviceTrades();

// All of the above, in that order.
const std::vector<Call>& all();

}  // namespace reads

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "model/accountSummaryNewListModelClass.h"
#include "model/alluserWiseProfitandLossModelClass.h"
#include "model/announcementListModelClass.h"
#include "model/backOfficeActivityReportListModelClass.h"
#include "model/bulkTradeModelClass.h"
#include "model/chatMessageListModelClass.h"
#include "model/chatUserListModelClass.h"
#include "model/createUserModelClass.h"
#include "model/creditListModelClass.h"
#include "model/groupListModelClass.h"
#include "model/groupSettingListModelClass.h"
#include "model/holidayListModelClass.h"
#include "model/marketTimingModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/notificationListModelClass.h"
#include "model/notificationSettingModelClass.h"
#include "model/positionModelClass.h"
#include "model/positionTrackListModelClass.h"
#include "model/quantitySettingListMmodelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "model/sameIpListModelClass.h"
#include "model/scriptQuantityModelClass.h"
#include "model/settelementListModelClass.h"
#include "model/shiftMasterModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "model/totalVolumeModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "model/tradeLogsModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/userLogListModelClass.h"
#include "model/userWiseProfitLossSummaryModelClass.h"
#include "model/userwiseBrokerageListModelClass.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/calls/CallKinds.h"
#include "net/calls/Writes.h"
#include "support/RecordingToasts.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

namespace call_kinds_test {

using callKinds::Call;
using callKinds::Kind;
using callKinds::Touch;
using S = AllApiCallService;

// Every method of the API layer, each made once with arguments that send it.
std::vector<std::pair<std::string, std::function<void(S&, QObject*)>>> everyCall() {
    const Num one = Num::integer(1);
    const auto any = [](auto&&) {};
    return {
        {"signInCall", [=](S& s, QObject* x) { s.signInCall("u", "p", "s", x, any); }},
        {"logoutCall", [=](S& s, QObject* x) { s.logoutCall(x, any); }},
        {"settingsCall", [=](S& s, QObject* x) { s.settingsCall(x, any); }},
        {"getConstantCall", [=](S& s, QObject* x) { s.getConstantCall(x, any); }},
        {"profileInfoCall", [=](S& s, QObject* x) { s.profileInfoCall(x, any); }},
        {"changePasswordCall own", [=](S& s, QObject* x) { s.changePasswordCall("a", "b", -1, x, any); }},
        {"changePasswordCall of a user", [=](S& s, QObject* x) { s.changePasswordCall("a", "b", 5, x, any); }},
        {"getBuildUrlsCall", [=](S& s, QObject* x) { s.getBuildUrlsCall(x, any); }},
        {"getDashBoardListCall", [=](S& s, QObject* x) { s.getDashBoardListCall(x, any); }},
        {"getMyUserListCall", [=](S& s, QObject* x) { s.getMyUserListCall(x, any); }},
        {"getChildUserListCall", [=](S& s, QObject* x) { s.getChildUserListCall("", 1, "", "", "", x, any); }},
        {"getMyUserListByKeywordCall", [=](S& s, QObject* x) { s.getMyUserListByKeywordCall({}, "a", x, any); }},
        {"getGlobalUserListByKeywordCall",
         [=](S& s, QObject* x) { s.getGlobalUserListByKeywordCall("", "a", x, any); }},
        {"getUserListTreeCall", [=](S& s, QObject* x) { s.getUserListTreeCall(one, x, any); }},
        {"profileInfoByUserIdCall", [=](S& s, QObject* x) { s.profileInfoByUserIdCall(one, x, any); }},
        {"userRoleListCall", [=](S& s, QObject* x) { s.userRoleListCall(x, any); }},
        {"userRoleListCallForPosition", [=](S& s, QObject* x) { s.userRoleListCallForPosition(x, any); }},
        {"loginHistoryListCall", [=](S& s, QObject* x) { s.loginHistoryListCall(1, one, x, any); }},
        {"getExchangeListCall", [=](S& s, QObject* x) { s.getExchangeListCall(x, any); }},
        {"allSymbolListCall", [=](S& s, QObject* x) { s.allSymbolListCall("a", one, x, any); }},
        {"allSymbolListCallForMarket", [=](S& s, QObject* x) { s.allSymbolListCallForMarket("a", one, x, any); }},
        {"expiryListCall", [=](S& s, QObject* x) { s.expiryListCall(one, one, x, any); }},
        {"strikePriceListCall", [=](S& s, QObject* x) { s.strikePriceListCall(one, one, "CE", "", x, any); }},
        {"getSymbolDetailCall", [=](S& s, QObject* x) { s.getSymbolDetailCall(one, x, any); }},
        {"intradayHistoryListCall", [=](S& s, QObject* x) { s.intradayHistoryListCall("1", one, x, any); }},
        {"getUserTabListCall", [=](S& s, QObject* x) { s.getUserTabListCall(x, any); }},
        {"getAllSymbolTabWiseListCall", [=](S& s, QObject* x) { s.getAllSymbolTabWiseListCall(one, x, any); }},
        {"addSymbolToTabCall", [=](S& s, QObject* x) { s.addSymbolToTabCall(one, one, x, any); }},
        {"deleteSymbolFromTabCall", [=](S& s, QObject* x) { s.deleteSymbolFromTabCall(one, x, any); }},
        {"setPriceAlertCall", [=](S& s, QObject* x) { s.setPriceAlertCall(one, "1", "above", x, any); }},
        {"announcementListCall", [=](S& s, QObject* x) { s.announcementListCall(1, x, any); }},
        {"notificaitonListCall", [=](S& s, QObject* x) { s.notificaitonListCall(1, x, any); }},
        {"getNotificationSettingCall", [=](S& s, QObject* x) { s.getNotificationSettingCall(x, any); }},
        {"updateNotificationSettingCall", [=](S& s, QObject* x) { s.updateNotificationSettingCall({}, x, any); }},
        {"chatUserListCall", [=](S& s, QObject* x) { s.chatUserListCall(1, x, any); }},
        {"chatMessageListCall", [=](S& s, QObject* x) { s.chatMessageListCall(1, "1", "2", x, any); }},
        {"sendChatMessageCall", [=](S& s, QObject* x) { s.sendChatMessageCall("hi", "2", x, any); }},
        {"holidayListCall", [=](S& s, QObject* x) { s.holidayListCall(one, x, any); }},
        {"getMarketTimingCall", [=](S& s, QObject* x) { s.getMarketTimingCall(one, x, any); }},
        {"tradeCall",
         [=](S& s, QObject* x) {
             s.tradeCall(one, false, 1, "market", "longTerm", 1, 1, 1, 1, 1, one, "buy", x, any);
         }},
        {"modifyTradeCall",
         [=](S& s, QObject* x) {
             s.modifyTradeCall(one, "limit", "longTerm", one, one, 1, 1, 1, 1, 1, "buy", x, any);
         }},
        {"manualTradeCall",
         [=](S& s, QObject* x) {
             s.manualTradeCall(one, false, 1, "market", "longTerm", 1, 1, 1, 1, 1, one, "buy", one, "", x, any);
         }},
        {"manualTradeFromSACall",
         [=](S& s, QObject* x) {
             s.manualTradeFromSACall(one, one, one, 1, 1, 1, 1, "buy", "", 1, std::nullopt, 1, "", "", "", x, any);
         }},
        {"cancelTradeCall", [=](S& s, QObject* x) { s.cancelTradeCall(one, x, any); }},
        {"cancelAllTradeCall", [=](S& s, QObject* x) { s.cancelAllTradeCall({"1"}, x, any); }},
        {"tradeDeleteCall", [=](S& s, QObject* x) { s.tradeDeleteCall({"1"}, x, any); }},
        {"getMyTradeListCall",
         [=](S& s, QObject* x) { s.getMyTradeListCall("", {}, 1, "", "pending", {}, "", {}, x, any); }},
        {"getTradesListByStatusCall", [=](S& s, QObject* x) { s.getTradesListByStatusCall({}, 1, {}, {}, x, any); }},
        {"getManualTradesListByStatusCall",
         [=](S& s, QObject* x) { s.getManualTradesListByStatusCall({}, 1, {}, {}, x, any); }},
        {"getRejectLogListCall", [=](S& s, QObject* x) { s.getRejectLogListCall("", {}, 1, "", {}, {}, x, any); }},
        {"bulkTradeListCall", [=](S& s, QObject* x) { s.bulkTradeListCall(1, {}, {}, {}, x, any); }},
        {"tradeLogsListCall", [=](S& s, QObject* x) { s.tradeLogsListCall(1, "", {}, "", {}, {}, x, any); }},
        {"positionListCall", [=](S& s, QObject* x) { s.positionListCall(1, {}, {}, {}, x, any); }},
        {"netPositionTreeListCall", [=](S& s, QObject* x) { s.netPositionTreeListCall({}, {}, {}, x, any); }},
        {"rollOverTradeCall", [=](S& s, QObject* x) { s.rollOverTradeCall({"1"}, one, x, any); }},
        {"squareOffPositionCall", [=](S& s, QObject* x) { s.squareOffPositionCall({}, one, x, any); }},
        {"billSummaryListCall", [=](S& s, QObject* x) { s.billSummaryListCall(x, any); }},
        {"billGenerateCall", [=](S& s, QObject* x) { s.billGenerateCall("", "", one, 1, x, any); }},
        {"createAdminCall", [=](S& s, QObject* x) { s.createAdminCall({}, x, any); }},
        {"createMasterCall", [=](S& s, QObject* x) { s.createMasterCall({}, x, any); }},
        {"createUserCall", [=](S& s, QObject* x) { s.createUserCall({}, x, any); }},
        {"editAdminCall", [=](S& s, QObject* x) { s.editAdminCall({.userId = one}, x, any); }},
        {"editMasterCall", [=](S& s, QObject* x) { s.editMasterCall({.userId = one}, x, any); }},
        {"editUserCall", [=](S& s, QObject* x) { s.editUserCall({.userId = one}, x, any); }},
        {"userChangeStatusCall",
         [=](S& s, QObject* x) {
             s.userChangeStatusCall({{"userId", 1}, {"bet", true}, {"logStatus", "bet"}}, x, any);
         }},
        {"updateAccountLimitCall", [=](S& s, QObject* x) { s.updateAccountLimitCall("1", "1", one, x, any); }},
        {"updateLeverageCall", [=](S& s, QObject* x) { s.updateLeverageCall(5, one, x, any); }},
        {"shiftMasterCall", [=](S& s, QObject* x) { s.shiftMasterCall("2", one, x, any); }},
        {"exchangeWiseBrokerageListCall",
         [=](S& s, QObject* x) { s.exchangeWiseBrokerageListCall({}, "", one, x, any); }},
        {"symbolWiseBrokerageListCall",
         [=](S& s, QObject* x) { s.symbolWiseBrokerageListCall({}, "", "symbolwise", one, x, any); }},
        {"getExchangeListUserWiseCall", [=](S& s, QObject* x) { s.getExchangeListUserWiseCall(one, x, any); }},
        {"getGroupListCall", [=](S& s, QObject* x) { s.getGroupListCall({}, one, x, any); }},
        {"groupSettingListCall", [=](S& s, QObject* x) { s.groupSettingListCall(one, x, any); }},
        {"getScriptQuantityListCall", [=](S& s, QObject* x) { s.getScriptQuantityListCall("1", 1, one, x, any); }},
        {"quantitySettingListCall", [=](S& s, QObject* x) { s.quantitySettingListCall("1", "", one, x, any); }},
        {"userTradeMarginListCall", [=](S& s, QObject* x) { s.userTradeMarginListCall(one, 1, "", one, x, any); }},
        {"getCreditListCall", [=](S& s, QObject* x) { s.getCreditListCall(one, x, any); }},
        {"updateExchangeWiseBrkCall",
         [=](S& s, QObject* x) { s.updateExchangeWiseBrkCall({one}, "1", "1", one, x, any); }},
        {"updateSymbolWiseBrkCall",
         [=](S& s, QObject* x) { s.updateSymbolWiseBrkCall({one}, "1", "symbolwise", one, x, any); }},
        {"updateQuantityCall", [=](S& s, QObject* x) { s.updateQuantityCall({"1"}, "1", "1", "1", "1", one, x, any); }},
        {"updateTaradeMargin", [=](S& s, QObject* x) { s.updateTaradeMargin(1, {one}, one, one, one, x, any); }},
        {"addCreditCall", [=](S& s, QObject* x) { s.addCreditCall("1", "", "credit", one, x, any); }},
        {"accountSummaryNewListCall",
         [=](S& s, QObject* x) { s.accountSummaryNewListCall(1, "", "", {}, {}, "", {}, x, any); }},
        {"symbolWisePositionListCall",
         [=](S& s, QObject* x) { s.symbolWisePositionListCall(1, "", "", {}, {}, "", {}, x, any); }},
        {"userWiseProfitLossListCall", [=](S& s, QObject* x) { s.userWiseProfitLossListCall({}, x, any); }},
        {"userWiseProfitLossListCallNew", [=](S& s, QObject* x) { s.userWiseProfitLossListCallNew({}, x, any); }},
        {"userWiseProfitLossListCallNewWithDates",
         [=](S& s, QObject* x) { s.userWiseProfitLossListCallNewWithDates({}, "", "", x, any); }},
        {"settelementListCall", [=](S& s, QObject* x) { s.settelementListCall("", "", x, any); }},
        {"positionTrackingListCall", [=](S& s, QObject* x) { s.positionTrackingListCall(1, "", {}, {}, {}, x, any); }},
        {"backOfficeActivityReportListCall",
         [=](S& s, QObject* x) { s.backOfficeActivityReportListCall(1, "", "", "", {}, x, any); }},
        {"userLogsListCall", [=](S& s, QObject* x) { s.userLogsListCall(1, "", "", "", {}, x, any); }},
        {"tradeMarginListCall", [=](S& s, QObject* x) { s.tradeMarginListCall({}, 1, "", x, any); }},
        {"totalVolumeCall", [=](S& s, QObject* x) { s.totalVolumeCall({}, x, any); }},
        {"sameIPListCall", [=](S& s, QObject* x) { s.sameIPListCall("", {}, x, any); }},
        {"sameIPByTradeListCall", [=](S& s, QObject* x) { s.sameIPByTradeListCall("", {}, x, any); }},
        {"sameDeviceIdListCall", [=](S& s, QObject* x) { s.sameDeviceIdListCall("", {}, x, any); }},
        {"sameDeviceIdByTradeListCall", [=](S& s, QObject* x) { s.sameDeviceIdByTradeListCall("", {}, x, any); }},
    };
}

// Every call the API layer makes reaches the network with what its definition declares: a read (which
// may be sent again), this device's own session, or a write that names what it touches. A path is one
// kind wherever it is sent, a GET is a read, and the writes are the calls that change what the server
// holds.
TEST(CallKindsTest, EveryCallOfTheApiLayerIsSentWithItsDeclaredKind) {
    // Nothing listens here: every request fails at once, which does not matter to what was sent.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QTemporaryDir dir;
    Settings settings = testSettings(dir);
    settings.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    auto core = std::make_unique<AppCore>(settings);
    RecordingToasts toasts;
    // The calls that need the own profile send only with one.
    myUserListModelClass::UserData profile;
    profile.userId = Num::integer(1);
    profile.role = Num::integer(1);
    core->state().ownProfile = std::make_shared<myUserListModelClass::UserData>(profile);

    struct Sent {
        ApiService::Method method;
        Call call;
    };
    std::vector<Sent> sent;
    ApiService::shared().watchCalls([&](ApiService::Method m, const Call& c) { sent.push_back({m, c}); });
    S calls;
    QObject context;
    std::map<QString, Call> declared;
    for (const auto& [name, make] : everyCall()) {
        SCOPED_TRACE(name);
        sent.clear();
        make(calls, &context);
        ASSERT_EQ(sent.size(), 1u) << "each method sends one call";
        // Two walk entries write the same record (order 1): the second would be held back as busy.
        ASSERT_TRUE(waitUntil([] { return ApiService::shared().inFlight() == 0; }, 30000));
        const Call& call = sent[0].call;
        EXPECT_FALSE(call.path().isEmpty());
        EXPECT_FALSE(call.path().startsWith(QLatin1Char('/')));
        if (sent[0].method == ApiService::Method::Get) {
            EXPECT_EQ(call.kind(), Kind::Read) << "a GET reads";
        }
        if (call.kind() == Kind::Write) {
            EXPECT_FALSE(call.mayBeSentAgain());
            EXPECT_NE(call.touches(), callKinds::Touches()) << "a write names what it touches";
        } else {
            EXPECT_TRUE(call.mayBeSentAgain());
            EXPECT_EQ(call.touches(), callKinds::Touches());
        }
        const auto [at, first] = declared.emplace(call.path(), call);
        EXPECT_TRUE(first || at->second == call) << call.path().toStdString() << " declared two ways";
    }
    ApiService::shared().watchCalls({});
    EXPECT_TRUE(waitUntil([] { return ApiService::shared().inFlight() == 0; }, 30000));

    // Every write declared is sent by some method, as declared; every other call is a read, or signs
    // this device in or out.
    std::map<QString, Call> writes;
    for (const Call& write : writes::all()) {
        EXPECT_EQ(write.kind(), Kind::Write);
        EXPECT_FALSE(write.name().isEmpty()) << write.path().toStdString();
        EXPECT_TRUE(write.doneText().endsWith(QLatin1Char('.'))) << write.path().toStdString();
        EXPECT_TRUE(writes.emplace(write.path(), write).second) << write.path().toStdString() << " declared twice";
    }
    for (const auto& [path, call] : declared) {
        SCOPED_TRACE(path.toStdString());
        const auto write = writes.find(path);
        if (write == writes.end()) {
            EXPECT_TRUE(call.kind() == Kind::Read ||
                        (call.kind() == Kind::OwnSession && (path == "user/login" || path == "user/logout")));
        } else {
            EXPECT_EQ(call, write->second);
        }
    }
    for (const auto& [path, write] : writes) EXPECT_TRUE(declared.count(path)) << path.toStdString() << " is sent";
    // The declaration keeps the path as sent, without its leading slash.
    EXPECT_EQ(Call::read(QStringLiteral("/frequent-trades-by-ip/list")).path(), "frequent-trades-by-ip/list");
}

}  // namespace call_kinds_test

/*
 * Holds the methods of the API layer to the one table of declared calls, in both directions.
 * everyCall lists the methods with arguments that make them send, OfferedCalls notes what they
 * offer before anything goes out, and the fixture points the core at a closed local port, so no
 * real server is needed. The walk runs the methods one at a time, waiting for each request to end.
 * Further tests check that a download bypasses the layer, that undeclared calls are refused, and
 * that the table's own entries are consistent.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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
#include "net/calls/Reads.h"
#include "net/calls/Writes.h"
#include "support/RecordingToasts.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

namespace call_kinds_test {

using callKinds::Call;
using callKinds::Kind;
using callKinds::Touch;
using S = AllApiCallService;

// Every method of the API layer that sends a call (AllApiCallService), each made once with arguments
// that send it. downloadFilefromUrl is not one: it fetches an absolute address outside the API layer.
std::vector<std::pair<std::string, std::function<void(S&, QObject*)>>> everyCall() {
    // One id serves for every record the calls name, since the walk looks at what is sent and not
    // at what it would do. A new method of the API layer needs an entry here; if its call is new
    // to the table, the walk fails until it has one.
    const Num one = Num::integer(1);
    // Takes a result of whatever type and ignores it, so one callback fits all the methods, whose
    // completions differ in what they bring.
    const auto any = [](auto&&) {};
    // The lambdas capture by value because they run after this function has returned; a reference
    // to its locals would dangle. The string is the label a failure shows. A method whose
    // arguments choose between cases has an entry for each, as changePasswordCall does with -1 for
    // the own password and 5 for a user's.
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
        {"BulkBillGenerateCall", [=](S& s, QObject* x) { s.BulkBillGenerateCall(x, any); }},
        {"TradeExcelDownloadCall",
         [=](S& s, QObject* x) { s.TradeExcelDownloadCall("", {}, false, "", {}, {}, "", {}, x, any); }},
        {"createAdminCall", [=](S& s, QObject* x) { s.createAdminCall({}, x, any); }},
        {"createMasterCall", [=](S& s, QObject* x) { s.createMasterCall({}, x, any); }},
        {"createUserCall", [=](S& s, QObject* x) { s.createUserCall({}, x, any); }},
        {"editAdminCall", [=](S& s, QObject* x) { s.editAdminCall({.userId = one}, x, any); }},
        {"editMasterCall", [=](S& s, QObject* x) { s.editMasterCall({.userId = one}, x, any); }},
        {"editUserCall", [=](S& s, QObject* x) { s.editUserCall({.userId = one}, x, any); }},
        {"userChangeStatusCall",
         [=](S& s, QObject* x) {
             // This method takes its fields as one object. The logStatus names the flag that goes
             // with it, here "bet".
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

// Whether the table holds the call as it is declared there.
bool inTable(const Call& call) {
    // Compares whole calls and not paths alone: a declared path sent as another kind of call, or
    // touching something else, is not found.
    const std::vector<Call>& table = callKinds::declared();
    return std::find(table.begin(), table.end(), call) != table.end();
}

// In place of the tests' check while it lives: notes every call offered to the API layer, and lets
// through those of the table alone.
class OfferedCalls {
public:
    // Installing a check hands back the one that was in force, which is kept so that the
    // destructor can restore it.
    OfferedCalls()
        : previous_(ApiService::checkCalls([this](const Call& call) {
              // Noted before the answer is given, so a refused call is seen as well. A watcher set
              // with watchCalls hears only of those that go out.
              offered.push_back(call);
              return inTable(call);
          })) {}
    // The check holds a pointer to this object, so it has to be replaced before the members go;
    // putting the previous one back also returns the tests' usual refusal for whatever runs next.
    ~OfferedCalls() { ApiService::checkCalls(std::move(previous_)); }
    // The installed check points to this very object, so a copy would leave it noting calls in the
    // wrong place. Deleting the copy operations also keeps the object from being moved.
    OfferedCalls(const OfferedCalls&) = delete;
    OfferedCalls& operator=(const OfferedCalls&) = delete;

    // Declared before previous_, whose initializer installs the check, so the list already exists
    // by the time a call could be noted.
    std::vector<Call> offered;

private:
    ApiService::CallCheck previous_;
};

// A core whose server is a port nothing listens on: every request fails at once, which does not matter
// to what was sent.
class CallKindsTest : public testing::Test {
protected:
    // Builds the core with an address where connections are refused at once, then gives it an own
    // profile. The base address must be in the settings before the core is made from them.
    void SetUp() override {
        QTcpServer closed;
        // Listening without a port number lets the system choose a free one. Closing the server
        // right after reading the number leaves a port that was just free, which is less likely to
        // be in use than a fixed one. If listening fails, the ASSERT ends SetUp before there is a
        // core.
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
        closed.close();
        Settings settings = testSettings(dir);
        settings.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        core = std::make_unique<AppCore>(settings);
        // The calls that need the own profile send only with one.
        myUserListModelClass::UserData profile;
        profile.userId = Num::integer(1);
        profile.role = Num::integer(1);
        core->state().ownProfile = std::make_shared<myUserListModelClass::UserData>(profile);
    }
    // Undoes things in order: first the watcher, then the wait for open requests, and the core
    // last, so that no request is still under way when it goes.
    void TearDown() override {
        // There is no core when SetUp stopped at its ASSERT.
        if (!core) return;
        // The watcher a test sets captures that test's local variables by reference, and these are
        // gone by now. The API service is shared and outlives them, so an empty watcher takes its
        // place.
        ApiService::shared().watchCalls({});
        // Waits up to 30 seconds, which also covers a test that ended early on an ASSERT with its
        // request still out.
        EXPECT_TRUE(waitUntil([] { return ApiService::shared().inFlight() == 0; }, 30000));
        core.reset();
    }

    // Kept for the tests that build an absolute address to the same closed port.
    quint16 port = 0;
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    // Handed to each call as its context. It outlives the requests, since TearDown waits for them
    // before the members are destroyed.
    QObject context;
};

// The walk of every method against the one table: each method sends one call the table holds, a GET
// is a read, and every call of the table is sent by some method of the walk. A call made by hand in a
// method, or a method left out of the walk, fails it.
TEST_F(CallKindsTest, EveryMethodSendsACallOfTheTableAndEveryCallOfTheTableIsSent) {
    // Replaces the tests' usual check for the length of this test, so that an undeclared call is
    // reported below under the name of its method.
    OfferedCalls check;
    std::vector<ApiService::Method> methods;
    // The check sees the call but not its HTTP method, so the watcher supplies that. It runs only
    // for calls that are let through.
    ApiService::shared().watchCalls([&](ApiService::Method method, const Call&) { methods.push_back(method); });
    S calls;
    std::vector<Call> walked;
    for (const auto& [name, make] : everyCall()) {
        SCOPED_TRACE(name);
        // Emptied for each round, so that the count and the first element below belong to this
        // method alone.
        check.offered.clear();
        methods.clear();
        make(calls, &context);
        // ASSERT, because the first element is read next. It catches a method that sends nothing
        // with these arguments, for instance because it needs an own profile or a user id, as well
        // as one that sends two calls.
        ASSERT_EQ(check.offered.size(), 1u) << "each method sends one call";
        const Call& call = check.offered[0];
        EXPECT_TRUE(inTable(call)) << call.path().toStdString() << " is sent but not declared in the table";
        // The list is empty when the call was refused, and the check above has then failed
        // already. The rule goes one way only: a GET has to be a read, but a read may go out by
        // another method.
        if (!methods.empty() && methods[0] == ApiService::Method::Get) {
            EXPECT_EQ(call.kind(), Kind::Read) << "a GET reads";
        }
        // Stores a copy, since the reference points into the list that the next round empties.
        walked.push_back(call);
        // Two walk entries write the same record (order 1): the second would be held back as busy.
        ASSERT_TRUE(waitUntil([] { return ApiService::shared().inFlight() == 0; }, 30000));
    }
    // The other direction of the comparison: it finds an entry of the table that no method uses
    // any longer, and a method missing from everyCall when no other entry sends its call.
    for (const Call& call : callKinds::declared()) {
        EXPECT_TRUE(std::find(walked.begin(), walked.end(), call) != walked.end())
            << call.path().toStdString() << " is declared, but no method of the walk sends it";
    }
}

// The GETs of an absolute address a reply named stay outside the API layer on purpose: this download,
// and the bill's PDF (src/ui/reports/BillGenerateScreen.cpp). The API layer puts the session headers on
// every request it sends, and they must never go to another host.
TEST_F(CallKindsTest, ADownloadOfAnAbsoluteAddressGoesOutsideTheApiLayer) {
    // Here the check serves to show that nothing was offered to the API layer at all.
    OfferedCalls check;
    // Three states are told apart: empty until the callback has run, then false for no file and
    // true for a file. The wait ends on the first change, whatever the outcome.
    std::optional<bool> gotFile;
    // The service object is a temporary and is gone at the end of this statement, while the
    // download runs on; the context and the captured variables stay until the wait below is over.
    S().downloadFilefromUrl(QStringLiteral("http://127.0.0.1:%1/bills/all.zip").arg(port), QStringLiteral("zip"),
                            &context, [&](std::optional<QString> file) { gotFile = file.has_value(); });
    ASSERT_TRUE(waitUntil([&] { return gotFile.has_value(); }, 30000));
    EXPECT_FALSE(*gotFile) << "nothing listens there";
    EXPECT_TRUE(check.offered.empty());
}

// In tests the API layer sends the calls of the table and the tests' own (under test/) alone: a call
// made by hand that the table does not hold, by its path or by what it is, is refused unsent and fails
// the test that made it.
TEST_F(CallKindsTest, InTestsTheApiLayerRefusesACallTheTableDoesNotHold) {
    // A declared write, used as the pattern for the case that differs from it only in what it
    // touches. No OfferedCalls is made in this test, because the tests' usual check is the very
    // thing under test.
    const Call& credit = writes::addCredit();
    struct Case {
        const char* name;
        Call call;
        bool refused;
    };
    // Each refused case breaks the match in one way: an unknown path, a write declared as a read,
    // a read declared as a write, and a write with the right path, name and text but other
    // touches. The last three cases show what passes: two entries of the table, and a path under
    // test/ that the table does not need to hold.
    const Case cases[] = {
        {"a path no call declares", Call::read(QStringLiteral("reports/nowhere")), true},
        {"a write's path sent as a read", Call::read(writes::tradeCreate().path()), true},
        {"a read's path sent as a write",
         Call::write(reads::trades().path(), Touch::Orders, QStringLiteral("Trade list"), QStringLiteral("Listed.")),
         true},
        {"a write that touches other than declared",
         Call::write(credit.path(), Touch::Orders, credit.name(), credit.doneText()), true},
        {"a read of the table", reads::trades(), false},
        {"a write of the table", writes::chatMessage(), false},
        {"a test's own call", Call::read(QStringLiteral("test/echo")), false},
    };
    // Filled by the watcher, which hears of a call only when it goes out, so an empty list means
    // the call was refused unsent.
    std::vector<Call> sent;
    ApiService::shared().watchCalls([&](ApiService::Method, const Call& call) { sent.push_back(call); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        // Collects the failures the refusal raises, so that an expected one can be examined
        // instead of failing this test.
        testing::TestPartResultArray failures;
        {
            // Lives in a block of its own: the normal reporter is back when the block ends, so the
            // expectations after it count as usual. Only failures raised on this thread are
            // caught, which is enough because the refusal happens within send itself.
            const testing::ScopedFakeTestPartResultReporter intercept(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // All cases go as a POST, the reads too, so the outcome depends on the declared call
            // and not on the HTTP method.
            ApiService::shared().send(ApiService::Method::Post, c.call, std::nullopt, &context,
                                      [](const json::Object*) {});
        }
        EXPECT_EQ(sent.size(), c.refused ? 0u : 1u);
        // A refusal raises exactly one failure and an accepted call none. ASSERT, because the
        // first failure is read below.
        ASSERT_EQ(failures.size(), c.refused ? 1 : 0);
        if (c.refused) {
            // Looks for the reason in the message, so that a failure raised for something else
            // does not pass as the refusal.
            EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("not declared"), std::string::npos)
                << failures.GetTestPartResult(0).message();
        }
        // Lets an accepted request end before the next case, so that cases do not overlap.
        ASSERT_TRUE(waitUntil([] { return ApiService::shared().inFlight() == 0; }, 30000));
    }
}

// What the table declares each call to be: a write goes out once, names what it touches, and has its
// name and success text; every other call may go twice and touches nothing, and is a read unless it
// signs this device in or out. A path is one call wherever it is sent.
TEST(CallTableTest, EachPathIsDeclaredOnceAsWhatItIs) {
    // Collects the paths met so far; the check comes before the insert, so the second entry of a
    // path is the one that fails.
    QSet<QString> paths;
    for (const Call& call : callKinds::declared()) {
        SCOPED_TRACE(call.path().toStdString());
        EXPECT_FALSE(call.path().isEmpty());
        EXPECT_FALSE(paths.contains(call.path())) << "declared twice";
        paths.insert(call.path());
        if (call.kind() == Kind::Write) {
            // Sending a write again could carry it out twice, so it must not be marked as
            // repeatable.
            EXPECT_FALSE(call.mayBeSentAgain());
            // A default Touches is the empty set, so a write has to name at least one thing, while
            // the other branch demands exactly this empty value.
            EXPECT_NE(call.touches(), callKinds::Touches()) << "a write names what it touches";
            EXPECT_FALSE(call.name().isEmpty());
            EXPECT_TRUE(call.doneText().endsWith(QLatin1Char('.')));
        } else {
            EXPECT_TRUE(call.mayBeSentAgain());
            EXPECT_EQ(call.touches(), callKinds::Touches());
            // A call that is neither a write nor a read is allowed for these two paths alone, so
            // another entry of that kind fails here until it is added on purpose.
            EXPECT_TRUE(call.kind() == Kind::Read || call.path() == "user/login" || call.path() == "user/logout");
        }
    }
    // The declaration keeps the path as sent, without its leading slash.
    EXPECT_EQ(Call::read(QStringLiteral("/frequent-trades-by-ip/list")).path(), "frequent-trades-by-ip/list");
}

}  // namespace call_kinds_test

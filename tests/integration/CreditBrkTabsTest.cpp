/*
 * Drives the credit and brokerage controllers against the local test server and checks the request
 * bodies, the toasts and the state left after the reply. The fixture signs in, makes user 4 the
 * viewed user's parent and puts a new controller for user 8 in the registry on request. A test
 * sets the inputs, presses the action and waits for a busy flag to fall or for the service to have
 * nothing in flight before it reads the outcome. A special reply has to be queued before the
 * action that should receive it. The request log and the toast list grow through a test, so checks
 * on "nothing sent" or "one toast" depend on clearing them or on a count taken earlier.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "core/AppCore.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/SessionTest.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/UserDetailTabs.h"

namespace credit_brk_tabs_test {

using nlohmann::json;

constexpr const char* exchangeListPath = "/api/v1/exchange/user-wise-list";
constexpr const char* exchangeBrkPath = "/api/v1/user-wise-exchange/list";
constexpr const char* symbolBrkPath = "/api/v1/user-wise-brokerage/list";
constexpr const char* exchangeUpdatePath = "/api/v1/user-wise-exchange/create-edit";
constexpr const char* symbolUpdatePath = "/api/v1/user-wise-brokerage/create-edit";
constexpr const char* addCreditPath = "/api/v1/add-credit";
constexpr const char* creditListPath = "/api/v1/list-credit";

// client1 (8) under master1 (4), seen by the super admin unless a test signs in otherwise.
class CreditBrkTabsTest : public SessionTest {
protected:
    // The base set-up comes first, since the sign-in and the app state rest on it. Parent id 4 is
    // the value the manage rule compares with the signed-in user's own id.
    void SetUp() override {
        SessionTest::SetUp();
        signIn("superadmin");
        core->state().selectedUserForUserDetailPopupParentID = 4;
    }
    // The controllers go while the core that holds the registry still exists. Both types are
    // removed whichever the test used, so removing one that was never registered has to do
    // nothing.
    void TearDown() override {
        core->registry().remove<BrkPopUpController>();
        core->registry().remove<CreditPopUpController>();
        SessionTest::TearDown();
    }

    // The registry owns the controller; the pointer returned is borrowed and ends with the removal
    // in TearDown. The user id is set after registration, so loads that carry it must be started
    // after this call.
    BrkPopUpController* brk() {
        auto* c = core->registry().put<BrkPopUpController>(std::make_unique<BrkPopUpController>());
        c->userId = Num::integer(8);
        return c;
    }
    CreditPopUpController* credit() {
        auto* c = core->registry().put<CreditPopUpController>(std::make_unique<CreditPopUpController>());
        c->userId = Num::integer(8);
        return c;
    }

    // Looks at the whole service and not at one controller, so it also covers reloads that follow
    // a save. The result is false when the wait runs out, so assert it wherever later checks rely
    // on the replies having arrived.
    static bool settled() {
        return waitUntil([] { return ApiService::shared().inFlight() == 0; });
    }

    // Loads the first list of the tab as the window's loader does.
    void loadBrk(BrkPopUpController& c) {
        // The brokerage list starts in the exchange list's callback, so the two requests run one
        // after the other and done is set only when the second has ended.
        bool done = false;
        c.getExchangeListUserWise(c.userId, [&] { c.exchangeWiseBrkList(false, [&] { done = true; }); });
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on,
        // which is why callers check the rows again before they rely on them.
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    // Gives the newest body as the raw text that was sent, so a test can compare key order and
    // spelling too. With nothing logged it gives an empty string, and the comparison then fails
    // without reading past the log.
    static std::string lastBody(const char* path) {
        const json log = server().requests(path);
        return log.empty() ? std::string() : log.back()["body"].get<std::string>();
    }
    static json listReply(const json& rows) {
        return {{"meta", {{"message", "ok"}}}, {"data", rows}, {"statusCode", 200}};
    }
    // Without an id the key is still sent, with a null value, which makes a row that can be shown
    // and ticked but not saved. The two prices are strings, as in the update bodies.
    static json exchangeRow(std::optional<int> id, const char* exchange, const char* turnover, const char* amount) {
        json r = {
            {"exchangeName", exchange}, {"brokerageTurnoverwise", turnover}, {"brokerageSymbolwiseAmount", amount}};
        r["userWiseExchangeId"] = id ? json(*id) : json(nullptr);
        return r;
    }
    // The flag and the rows are set by separate calls; both are needed to stand for a press of the
    // select-all box.
    void tickAll(BrkPopUpController& c) {
        c.setIsAllSelected(true);
        c.isAllSelectedUpdate(true);
    }
    // Keeps the order in which the toasts were shown and leaves out their kind; comparing the
    // whole vector therefore also proves that no further toast appeared.
    std::vector<QString> toastTexts() const {
        std::vector<QString> texts;
        for (const ToastRequest& t : toasts.shown) texts.push_back(t.message);
        return texts;
    }
};

// One table is checked against both controllers, so the right to add credit and the right to edit
// brokerage cannot drift apart unnoticed.
TEST_F(CreditBrkTabsTest, TheManageRuleAsATable) {
    struct Case {
        int ownId;
        int ownRole;
        int viewedParent;
        bool manages;
    };
    // Roles 1 and 2 pass whatever their id. For the others only the id counts: 4 equals parent 4
    // and passes, 5 does not, and role 4 passes as well when its id 8 is the parent. With parent
    // -1 no real id matches.
    const Case cases[] = {
        {1, 1, 4, true},    // a Super Admin manages everyone
        {2, 2, 4, true},    // so does an Admin
        {4, 3, 4, true},    // the parent
        {5, 3, 4, false},   // another master
        {8, 4, 8, true},    // a client that is the parent
        {9, 4, 4, false},   // another client
        {4, 3, -1, false},  // the parent not known yet
    };
    for (const Case& k : cases) {
        // A new profile replaces the signed-in one for each case. Both checks are static and take
        // their input from the app state, so no controller has to be registered.
        auto own = std::make_shared<myUserListModelClass::UserData>();
        own->userId = Num::integer(k.ownId);
        own->role = Num::integer(k.ownRole);
        core->state().ownProfile = own;
        core->state().selectedUserForUserDetailPopupParentID = k.viewedParent;
        SCOPED_TRACE(testing::Message() << "own " << k.ownId << " role " << k.ownRole << " parent " << k.viewedParent);
        EXPECT_EQ(CreditPopUpController::canAddCredit(), k.manages);
        EXPECT_EQ(BrkPopUpController::canEdit(), k.manages);
    }
}

// ---- Credit

TEST_F(CreditBrkTabsTest, TheAmountCheckAndTheAddCreditBody) {
    CreditPopUpController* c = credit();
    // A null string and one of blanks only are refused alike, and the toast list below shows one
    // warning for each press.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        c->amountController.set(blank);
        c->callForAddAmount();
    }
    EXPECT_TRUE(server().requests(addCreditPath).empty());
    EXPECT_EQ(toastTexts(), (std::vector<QString>{"Please Enter Amount", "Please Enter Amount"}));

    // The blanks around both inputs must be gone in the body: " 250 " is sent as "250" and "  top
    // up " as "top up". The body is compared as text, so key order counts, and "type" stays
    // "credit" even for a debit; the direction is in "transactionType".
    c->amountController.set(" 250 ");
    c->commentController.set("  top up ");
    c->setTransType(TransType::Debit);
    c->callForAddAmount();
    // The saving state has to be set inside the call itself, before a reply can arrive, because
    // this line runs without any wait.
    EXPECT_TRUE(c->isSaving());
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    EXPECT_EQ(lastBody(addCreditPath),
              R"({"userId":8,"amount":"250","type":"credit","transactionType":"debit","comment":"top up"})");
    EXPECT_EQ(c->transactionType, TransType::Debit) << "the choice is kept";
}

// An amount is a whole number of digits, trimmed; anything else is refused before a request, for a
// credit and a debit alike.
TEST_F(CreditBrkTabsTest, OnlyAnAmountOfDigitsIsSent) {
    CreditPopUpController* c = credit();
    struct Case {
        const char* typed;
        TransType type;
        const char* sent;  // the amount in the body; none when refused
    };
    // The check looks at the characters and not at the value, so " 0 " passes as "0". Trimming
    // touches only the ends, so "1 000" is refused. "-20" is refused for a debit too, since the
    // direction comes from the transaction type and not from a sign.
    const Case cases[] = {
        {"-500", TransType::Credit, nullptr}, {"12a", TransType::Credit, nullptr},   {"+5", TransType::Credit, nullptr},
        {"1.5", TransType::Credit, nullptr},  {"1 000", TransType::Credit, nullptr}, {"-20", TransType::Debit, nullptr},
        {" 0 ", TransType::Credit, "0"},      {" 250 ", TransType::Credit, "250"},   {"40", TransType::Debit, "40"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        toasts.shown.clear();
        // The log is not cleared between cases, so the count taken here is what shows whether this
        // press sent nothing or exactly one request.
        const std::size_t before = server().requests(addCreditPath).size();
        c->amountController.set(QString::fromLatin1(k.typed));
        c->setTransType(k.type);
        c->callForAddAmount();
        // A refusal is decided before anything is sent, so its results can be read at once without
        // waiting.
        if (!k.sent) {
            EXPECT_FALSE(c->isSaving());
            EXPECT_EQ(toastTexts(), std::vector<QString>{"Please Enter Amount"});
            EXPECT_EQ(server().requests(addCreditPath).size(), before);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
        // The end of saving does not prove that the service is idle. Waiting here keeps requests
        // of this case from running into the next one.
        ASSERT_TRUE(settled());
        ASSERT_EQ(server().requests(addCreditPath).size(), before + 1);
        EXPECT_EQ(json::parse(lastBody(addCreditPath))["amount"], k.sent);
    }
}

TEST_F(CreditBrkTabsTest, RefusedAndUnansweredSubmitsKeepTheInputs) {
    CreditPopUpController* c = credit();
    // The refusal is the statusCode inside the body. Both messages are given with different words,
    // so the toast shows which one was taken.
    server().queue(
        {{"method", "POST"},
         {"path", addCreditPath},
         {"body", {{"meta", {{"message", "meta says"}}}, {"statusCode", 400}, {"message", "Refused here"}}}});
    c->amountController.set("12");
    c->commentController.set("c");
    c->callForAddAmount();
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    EXPECT_EQ(toastTexts(), std::vector<QString>{"Refused here"}) << "the top-level message";
    EXPECT_EQ(c->amountController(), "12");
    EXPECT_EQ(c->commentController(), "c");

    toasts.shown.clear();
    // A gateway answered: the credit may have been made, which the trader reads once.
    server().queue({{"method", "POST"}, {"path", addCreditPath}, {"status", 502}, {"body", "gateway"}});
    // Cleared before the second press, so the check on the history path below counts only what the
    // unanswered save led to.
    server().clearRequests();
    c->callForAddAmount();
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    // The expected words are built from the same write description the app uses, so a change of
    // wording needs no change here.
    EXPECT_EQ(toastTexts(), std::vector<QString>{ApiService::unknownOutcomeText(writes::addCredit())});
    EXPECT_EQ(c->amountController(), "12");
    EXPECT_TRUE(server().requests(creditListPath).empty()) << "the window adds no success reload of its own";
}

// A done save is never silence: without the server's words the trader reads the write's own.
TEST_F(CreditBrkTabsTest, ADoneSaveWithoutTheServersWordsSaysItWasDone) {
    // The save is kept as a function, so that two forms with different preparation share one loop.
    // The brokerage case has to load and tick rows first, as an update without a ticked row is
    // refused.
    struct Case {
        const char* name;
        const char* path;
        QString doneText;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"credit", addCreditPath, writes::addCredit().doneText(),
         [&] {
             CreditPopUpController* c = credit();
             c->amountController.set("5");
             c->callForAddAmount();
         }},
        {"exchange brokerage", exchangeUpdatePath, writes::exchangeBrokerage().doneText(),
         [&] {
             BrkPopUpController* c = brk();
             loadBrk(*c);
             tickAll(*c);
             c->firstPriceController.set("3");
             c->secondPriceController.set("25");
             c->onUpdate();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The meta object is present but empty and there is no top-level message, so the reply is
        // a success with no words to show.
        server().queue(
            {{"method", "POST"}, {"path", k.path}, {"body", {{"meta", json::object()}, {"statusCode", 200}}}});
        toasts.shown.clear();
        k.save();
        // Seeing the request in the log first means that a settled service stands for "sent and
        // answered" and not for "nothing was sent". The two cases use different paths, so the log
        // needs no clearing between them.
        ASSERT_TRUE(waitUntil([&] { return !server().requests(k.path).empty(); }));
        ASSERT_TRUE(settled());
        flushEvents();
        ASSERT_FALSE(toasts.shown.empty());
        EXPECT_EQ(toasts.shown.front().kind, ToastKind::Success);
        EXPECT_EQ(toasts.shown.front().message, k.doneText);
        // Exactly one: whatever is loaded after the save must not add a toast of its own.
        EXPECT_EQ(toasts.shown.size(), 1u);
    }
}

TEST_F(CreditBrkTabsTest, AFailedHistoryLoadEndsTheLoadingViewAndKeepsTheRows) {
    CreditPopUpController* c = credit();
    bool done = false;
    c->getCreditList([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const std::size_t seeded = c->creditList().size();
    ASSERT_GT(seeded, 0u) << "every demo user has a ledger";
    // The seeded ledger adds up to the user's credit: the last balance is the sum.
    double sum = 0;
    // Credits count up and debits down: a credit of 500 and a debit of 200 would leave 300. The
    // last row must hold that total, so the rows have to be in the order in which the balance was
    // built. The amount is dereferenced, so a seeded row without one would break this loop.
    for (const auto& row : c->creditList())
        sum += (row.transactionType == QLatin1String("credit") ? 1 : -1) * row.amount->toDouble();
    EXPECT_DOUBLE_EQ(c->creditList().back().runningBalance, sum);

    // Two ways to fail: an HTTP 500 whose body is not JSON, and a readable JSON body that refuses
    // with statusCode 400.
    for (const json& failure :
         {json{{"status", 500}, {"body", "down"}}, json{{"body", {{"statusCode", 400}, {"message", "no"}}}}}) {
        json q = failure;
        q["method"] = "POST";
        q["path"] = creditListPath;
        server().queue(q);
        done = false;
        // The callback has to run after a failure too. It is the only sign the caller gets, and
        // without it the wait below would run out.
        c->getCreditList([&] { done = true; });
        EXPECT_TRUE(c->isLoading());
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE(c->isLoading());
        EXPECT_EQ(c->creditList().size(), seeded);
    }
}

// ---- Brk

TEST_F(CreditBrkTabsTest, TheColumnTablePerModeAndRight) {
    // Writes a column as title/width, so that one comparison covers titles, widths and order
    // together.
    const auto titles = [](const BrkPopUpController& c) {
        QStringList t;
        for (const auto& item : c.columnList) t << *item.title + "/" + QString::number(*item.width);
        return t;
    };
    BrkPopUpController* c = brk();
    // The columns exist as soon as the controller is registered, before any list is loaded. Mode 1
    // then replaces the turnover column with the script column and keeps the rest.
    EXPECT_EQ(titles(*c), QStringList({"checkBox/65", "EXCHANGE/100", "TURNOVER WISE BRK(RS. PER 1/CR))/130",
                                       "SYMBOL WISE BRK(Rs.)/130"}));
    c->onMenuClick(1);
    EXPECT_EQ(titles(*c), QStringList({"checkBox/65", "EXCHANGE/100", "SCRIPT/180", "SYMBOL WISE BRK(Rs.)/130"}));
    // The right is read afresh at each build: another master sees no check column.
    auto own = std::make_shared<myUserListModelClass::UserData>();
    // User 5 with role 3 is neither an administrator nor parent 4, so the right to edit is lost.
    // Changing the profile alone rebuilds nothing here; the next menu click does.
    own->userId = Num::integer(5);
    own->role = Num::integer(3);
    core->state().ownProfile = own;
    c->onMenuClick(0);
    EXPECT_EQ(titles(*c),
              QStringList({"EXCHANGE/100", "TURNOVER WISE BRK(RS. PER 1/CR))/130", "SYMBOL WISE BRK(Rs.)/130"}));
    c->onMenuClick(1);
    EXPECT_EQ(titles(*c), QStringList({"EXCHANGE/100", "SCRIPT/180", "SYMBOL WISE BRK(Rs.)/130"}));
    // Only the check column takes no sort.
    for (const GridColumn& column : c->dynamicTitles()) EXPECT_TRUE(column.allowSorting) << column.name.toStdString();
    // The menu clicks can leave loads open, which should end before TearDown removes the
    // controller. Nothing is read afterwards, so the result is not checked.
    settled();
}

TEST_F(CreditBrkTabsTest, TheFourListAndUpdateBodies) {
    BrkPopUpController* c = brk();
    loadBrk(*c);
    EXPECT_EQ(lastBody(exchangeListPath), R"({"page":1,"limit":10000000,"search":"","sortKey":"createdAt",)"
                                          R"("sortBy":-1,"userId":8,"brokerageType":"turnoverwise"})");
    // In mode 0 the exchange id is sent as an empty string and not left out, which asks for the
    // rows of every exchange.
    EXPECT_EQ(lastBody(exchangeBrkPath), R"({"page":1,"limit":1000000,"search":"","userId":8,"exchangeId":""})");
    ASSERT_FALSE(c->rows.rows().empty());
    ASSERT_FALSE(c->exchanges.empty());

    tickAll(*c);
    // The grid marks the row last tapped as chosen.
    c->rows.selection().setKey(c->rows.keyAt(0));
    // Collected before the update, because a successful save clears the ids and reloads the rows.
    std::vector<qint64> ids;
    for (const BrkRow& r : c->rows.rows()) ids.push_back(*r.record.userWiseExchangeId);
    c->firstPriceController.set(" 3 ");
    c->secondPriceController.set("25");
    c->onUpdate();
    EXPECT_TRUE(c->isUpdateLoading());
    ASSERT_TRUE(waitUntil([&] { return !server().requests(exchangeBrkPath).empty() && !c->isUpdateLoading(); }));
    json expected = {{"userWiseExchangeId", ids},
                     {"userId", 8},
                     {"brokerageTurnoverwise", "3"},
                     {"brokerageSymbolwiseAmount", "25"}};
    // Parsed objects compare without regard to key order, so the raw text is searched as well:
    // position 1 is right after the opening brace, which puts the id list first.
    EXPECT_EQ(json::parse(lastBody(exchangeUpdatePath)), expected);
    EXPECT_EQ(lastBody(exchangeUpdatePath).find("\"userWiseExchangeId\""), 1u) << "in the server's key order";
    settled();
    EXPECT_EQ(toastTexts().back(), "Updated successfully");
    EXPECT_TRUE(c->firstPriceController().isEmpty());
    EXPECT_TRUE(c->secondPriceController().isEmpty());
    EXPECT_FALSE(c->isAllSelected());
    EXPECT_TRUE(c->ids.empty());
    for (const BrkRow& r : c->rows.rows()) EXPECT_FALSE(r.record.isRowSelected) << "the list reloaded";
    EXPECT_FALSE(c->rows.selection().hasKey()) << "no row is left marked chosen";
    // The " 3 " typed above has made the round trip: trimmed, sent, stored by the server and read
    // back by the reload.
    EXPECT_EQ(c->rows.rows().front().record.brokerageTurnoverwise, "3");

    // Symbol wise, for the first exchange offered.
    c->onMenuClick(1);
    ASSERT_TRUE(settled());
    // Only the tail is compared, from the brokerage type to the closing brace, as that is where
    // the mode changes this body.
    EXPECT_EQ(lastBody(exchangeListPath).substr(lastBody(exchangeListPath).find("\"brokerageType\"")),
              R"("brokerageType":"symbolwise"})");
    // The option is built by hand because the symbol mode offers this client no exchange, which
    // SymbolModeDropsCePeAndItsClearSendsNothing checks.
    exchangeListModelClass::ExchangeData options;
    options.exchangeId = Num::integer(3);
    options.name = QStringLiteral("CE/PE");
    c->selectedExchange.set(options);
    c->onExchangePicked();
    ASSERT_TRUE(settled());
    const qint64 exchangeId = 3;
    EXPECT_EQ(lastBody(symbolBrkPath),
              QStringLiteral(R"({"page":1,"limit":1000000,"search":"","sortKey":"createdAt",)"
                             R"("brokerageType":"symbolwise","sortBy":-1,"userId":8,"exchangeId":%1})")
                  .arg(exchangeId)
                  .toStdString());
    ASSERT_FALSE(c->rows.rows().empty());
    // Read before the update for the same reason as the ids above: the reload may replace the row.
    const qint64 first = *c->rows.rows().front().record.userWiseBrokerageId;
    c->handleImageClick("checkBox", c->rows.rows().front().place);
    // Mode 1 takes one price, sent as "brokeragePrice". The second input stays empty and must not
    // block the update.
    c->firstPriceController.set("40");
    c->onUpdate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastBody(symbolUpdatePath),
              QStringLiteral(R"({"userWiseBrokerageId":[%1],"userId":8,"brokerageType":"symbolwise",)"
                             R"("brokeragePrice":"40"})")
                  .arg(first)
                  .toStdString());
}

TEST_F(CreditBrkTabsTest, ValidationOrderAndIdsRebuiltAtEachPress) {
    BrkPopUpController* c = brk();
    // Three rows of which the last has a null id. It can be ticked, but it must neither satisfy
    // the check for a chosen row nor appear in an update.
    server().queue({{"method", "POST"},
                    {"path", exchangeBrkPath},
                    {"body", listReply(json::array({exchangeRow(31, "MCX", "1", "2"), exchangeRow(32, "NSE", "1", "2"),
                                                    exchangeRow(std::nullopt, "CDS", "1", "2")}))}});
    loadBrk(*c);
    ASSERT_EQ(c->rows.rowCount(), 3);
    // Dropping the first load from the log lets the last check of this test prove that neither
    // failed update reloaded the list.
    server().clearRequests();
    struct Case {
        const char* first;
        const char* second;
        const char* warning;
    };
    // Both prices are asked for before any row; a row without its id does not count as one.
    c->handleImageClick("checkBox", 2);
    // " 5 " with a blank second price still asks for a price, although no usable row is ticked
    // either. Only when both prices are there does the missing row come up.
    const Case cases[] = {
        {"", "", "Please Enter Price."}, {" 5 ", "  ", "Please Enter Price."}, {"5", "6", "Please select script"}};
    for (const Case& k : cases) {
        toasts.shown.clear();
        c->firstPriceController.set(k.first);
        c->secondPriceController.set(k.second);
        c->onUpdate();
        EXPECT_EQ(toastTexts(), std::vector<QString>{k.warning}) << k.first << "/" << k.second;
    }
    EXPECT_TRUE(server().requests(exchangeUpdatePath).empty());
    // Mode 1 asks for one price only.
    c->mode = 1;
    // The empty second price is passed over and the answer is already about the row. The mode is
    // set directly, without a menu click, so the rows and ticks stay as they are, and it is put
    // back before the updates below.
    c->secondPriceController.set("");
    EXPECT_EQ(c->validateField(), "Please select script");
    c->mode = 0;
    c->secondPriceController.set("6");

    // The ids come from the rows ticked at this press only, each once, without the id-less row.
    c->handleImageClick("checkBox", 1);
    // Rows 1 and 2 are ticked at this press, but row 2 has no id, so the body holds 32 alone. The
    // ids are emptied after the failure, or the next press could send them again.
    server().queue({{"method", "POST"}, {"path", exchangeUpdatePath}, {"body", "x"}, {"status", 500}});
    c->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return !c->isUpdateLoading(); }));
    EXPECT_EQ(json::parse(lastBody(exchangeUpdatePath))["userWiseExchangeId"], json::array({32}));
    EXPECT_TRUE(c->ids.empty());
    // The ticks outlive the failed save, so this click unticks row 1. With row 0 then ticked, the
    // next body must be 31 alone; a leftover 32 would show that the ids were carried over.
    c->handleImageClick("checkBox", 1);
    c->handleImageClick("checkBox", 0);
    server().queue({{"method", "POST"},
                    {"path", exchangeUpdatePath},
                    {"body", {{"statusCode", 400}, {"message", "Not allowed"}, {"meta", {{"message", "m"}}}}}});
    toasts.shown.clear();
    c->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return !c->isUpdateLoading(); }));
    EXPECT_EQ(json::parse(lastBody(exchangeUpdatePath))["userWiseExchangeId"], json::array({31}));
    EXPECT_EQ(toastTexts(), std::vector<QString>{"Not allowed"});
    EXPECT_EQ(c->firstPriceController(), "5") << "a refusal keeps the prices";
    EXPECT_TRUE(server().requests(exchangeBrkPath).empty()) << "and reloads nothing";
}

// The select-all flag follows the rows in both directions: with two rows it turns on at the second
// tick and off again when one of them is unticked. Setting the flag through its own calls changes
// the rows in turn.
TEST_F(CreditBrkTabsTest, SelectAllFollowsTheRows) {
    BrkPopUpController* c = brk();
    server().queue(
        {{"method", "POST"},
         {"path", exchangeBrkPath},
         {"body", listReply(json::array({exchangeRow(31, "MCX", "1", "2"), exchangeRow(32, "NSE", "1", "2")}))}});
    loadBrk(*c);
    c->handleImageClick("checkBox", 0);
    EXPECT_FALSE(c->isAllSelected());
    // The column name decides what a click does, so a click in another cell of the same row
    // changes no tick.
    c->handleImageClick("EXCHANGE", 1);
    EXPECT_FALSE(c->isAllSelected()) << "only the check column ticks";
    c->handleImageClick("checkBox", 1);
    EXPECT_TRUE(c->isAllSelected()) << "every row ticked one by one";
    c->handleImageClick("checkBox", 0);
    EXPECT_FALSE(c->isAllSelected());
    tickAll(*c);
    for (const BrkRow& r : c->rows.rows()) EXPECT_TRUE(r.record.isRowSelected);
    c->setIsAllSelected(false);
    c->isAllSelectedUpdate(false);
    for (const BrkRow& r : c->rows.rows()) EXPECT_FALSE(r.record.isRowSelected);
}

TEST_F(CreditBrkTabsTest, SymbolModeDropsCePeAndItsClearSendsNothing) {
    BrkPopUpController* c = brk();
    loadBrk(*c);
    c->onMenuClick(1);
    ASSERT_TRUE(settled());
    // client1 is charged per symbol on CE/PE alone, which the symbol mode never offers.
    EXPECT_TRUE(c->exchanges.empty());
    // The rows loaded in mode 0 must be gone after the switch, even though no new list arrives to
    // replace them.
    EXPECT_EQ(c->rows.rowCount(), 0);
    EXPECT_TRUE(server().requests(symbolBrkPath).empty()) << "mode 1 waits for an exchange";

    exchangeListModelClass::ExchangeData options;
    options.exchangeId = Num::integer(3);
    options.name = QStringLiteral("CE/PE");
    c->selectedExchange.set(options);
    c->onExchangePicked();
    ASSERT_TRUE(settled());
    // There have to be rows on show first, or the check that clearing empties the list would prove
    // nothing.
    ASSERT_GT(c->rows.rowCount(), 0);
    server().clearRequests();
    c->onClear();
    ASSERT_TRUE(settled());
    // The whole log is read here, not one path, so a request of another kind would be noticed too.
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(c->rows.rowCount(), 0);
    EXPECT_FALSE(c->selectedExchange().exchangeId.has_value());
    EXPECT_FALSE(c->isLoading());

    // Clear in mode 0 reloads every exchange with its busy state.
    c->onMenuClick(0);
    // The mode switch loads lists of its own. They have to end before the log is cleared, or they
    // would be counted with the single reload expected from the clear.
    ASSERT_TRUE(settled());
    server().clearRequests();
    c->onClear();
    EXPECT_TRUE(c->isLoading());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(c->isLoading());
    EXPECT_EQ(server().requests(exchangeBrkPath).size(), 1u);
}

TEST_F(CreditBrkTabsTest, AStaleListReplyAfterAModeSwitchIsDropped) {
    BrkPopUpController* c = brk();
    loadBrk(*c);
    // The reply is held under a name until the test releases it, which fixes the order: request,
    // mode switch, reply.
    server().queue({{"method", "POST"},
                    {"path", exchangeBrkPath},
                    {"body", listReply(json::array({exchangeRow(31, "MCX", "1", "2")}))},
                    {"hold", "late"}});
    c->exchangeWiseBrkList();
    // One request came from loadBrk and the second is the held one. Waiting until it is logged
    // makes sure it took the held reply before the mode changes.
    ASSERT_TRUE(waitUntil([&] { return server().requests(exchangeBrkPath).size() == 2; }));
    c->onMenuClick(1);
    server().release("late");
    ASSERT_TRUE(settled());
    // Handling pending events gives the late reply its chance to reach the controller, so that an
    // empty list means it was dropped and not merely still on its way.
    flushEvents();
    EXPECT_EQ(c->rows.rowCount(), 0) << "a mode-0 reply does not fill the symbol mode";
    // Dropping the reply must still leave the busy state off, since nothing else would end it.
    EXPECT_FALSE(c->isLoading());
}

TEST_F(CreditBrkTabsTest, AFailedListEndsTheBusyStates) {
    BrkPopUpController* c = brk();
    loadBrk(*c);
    const int shown = c->rows.rowCount();
    ASSERT_GT(shown, 0);
    // Queued after the first load has finished, so the failure falls on the reload that the clear
    // starts in mode 0.
    server().queue({{"method", "POST"}, {"path", exchangeBrkPath}, {"status", 500}, {"body", "down"}});
    c->onClear();
    EXPECT_TRUE(c->isLoading());
    ASSERT_TRUE(settled());
    flushEvents();
    EXPECT_FALSE(c->isLoading());
    EXPECT_FALSE(c->isUpdateLoading());
    EXPECT_EQ(c->rows.rowCount(), shown) << "the rows shown stay";
}

}  // namespace credit_brk_tabs_test

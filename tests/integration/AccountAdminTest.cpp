/*
 * Exercises account administration end to end: a case signs in as an administrator or master,
 * changes an account through the service calls, then reads the effect back from a profile, a list,
 * the order book or a fresh sign-in attempt. The session is shared state, so the order of the
 * signIn calls decides on whose behalf each later call is made. Replies arrive through callbacks
 * that await turns into optionals, which the cases check before looking inside. Refusals are
 * expected as ordinary replies with status 400 and an exact message, and several cases then check
 * that nothing was changed. The last case posts raw JSON instead, so that it can leave out keys.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cmath>

#include "model/commonModelClass.h"
#include "model/createUserModelClass.h"
#include "model/creditListModelClass.h"
#include "model/exchangeAllowModelClass.h"
#include "model/quantitySettingListMmodelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "model/userwiseBrokerageListModelClass.h"
#include "net/AllApiCallService.h"
#include "support/SessionTest.h"

namespace account_admin_test {

// User administration and per-user trading settings against the stand-in: what an account change
// does to signing in, to balances and to the order engine.

namespace {

using S = AllApiCallService;

// client1 (user 8) of master1 trades NSE in the default group; NIFTY26DECFUT has 75 units a lot.
constexpr std::int64_t kClient1 = 8;
// The exchange the desk accounts below are allowed; the brokerage list is expected to come back
// with this one alone.
const Num kNse = Num::integer(2);
const Num kNifty = Num::integer(2101);
constexpr std::int64_t kNiftyLot = 75;

// Holds the calls and sample accounts the cases share. The helpers take no session argument: they
// act for whoever signed in last.
class AccountAdminTest : public SessionTest {
protected:
    // The signed-in user's market buy of NIFTY26DECFUT.
    std::optional<S::TradeExecuteModel> buyNifty(double lots) {
        return await<S::TradeExecuteModel>([&](auto done) {
            // The size goes in twice, as lots and as units, and the two must agree: 2.0 lots are
            // sent with 150 units.
            calls.tradeCall(kNse, false, kNiftyLot, "market", "intraday", 0.0, 0.0, lots, 0.0, lots * kNiftyLot, kNifty,
                            "buy", &context, done);
        });
    }

    // Fixes the reply type to CommonModel, so a case can pass a lambda with an `auto` callback and
    // need not name the type.
    std::optional<S::CommonModel> command(const std::function<void(S::Done<S::CommonModel>)>& start) {
        return await<S::CommonModel>(start);
    }

    myUserListModelClass::UserData profileOf(std::int64_t userId) {
        const auto reply = await<S::ViewProfileModel>(
            [&](auto done) { calls.profileInfoByUserIdCall(Num::integer(userId), &context, done); });
        // Only an EXPECT can stand here, as the fatal assertions need a function returning void. A
        // failed read is therefore recorded, and the caller goes on with an empty profile whose
        // optional fields it must check.
        EXPECT_TRUE(reply && reply->isSuccess() && reply->data);
        return reply && reply->data ? *reply->data : myUserListModelClass::UserData{};
    }

    std::optional<S::LoginModel> tryToSignIn(const QString& userName) {
        // Hands back the reply whether or not the sign-in worked, so refusals can be examined. The
        // password is fixed: an account made by a case can sign in here only if it was created
        // with the same one.
        return await<S::LoginModel>([&](auto done) { calls.signInCall(userName, "Demo@123", "", &context, done); });
    }

    // The engine's own record of an order.
    nlohmann::json bookOrder(std::int64_t tradeId) {
        for (const auto& o : server().orders().value("orders", nlohmann::json::array())) {
            if (o.value("tradeId", 0) == tradeId) return o;
        }
        // A null JSON value stands for an order that is not in the book.
        return {};
    }

    // A master that admin1 may create as it stands; cases change single fields of the copy they
    // get. Both shares are 60, under the 80 that admin1 can hand on.
    static S::NewMaster deskMaster() {
        S::NewMaster m;
        m.name = "Desk Master";
        m.userName = "deskmaster";
        m.password = "Demo@123";
        m.phone = "9876500001";
        m.profitAndLossSharing = 60;
        m.brkSharing = 60;
        m.profitAndLossSharingDownLine = 50;
        m.brkSharingDownLine = 50;
        m.modifyOrder = true;
        m.leverage = Num::integer(6);
        m.credit = 2000000;
        m.role = Num::integer(3);
        m.marketOrder = true;
        m.exchangeAllow = {{Num::integer(2), {nlohmann::ordered_json(21)}}};
        m.allowedDevices = "2";
        m.maximumAllowedClients = "10";
        return m;
    }

    // A complete client used as the starting point for creations. It is allowed exchange 2 only,
    // which the brokerage case relies on when it expects a single rate row.
    static S::NewClient deskClient() {
        S::NewClient c;
        c.name = "Desk Client";
        c.userName = "deskclient";
        c.password = "Demo@123";
        c.phone = "9876500002";
        c.modifyOrder = true;
        c.autoSquareOff = true;
        c.leverage = Num::integer(5);  // 1:20
        c.cutOff = 90;
        c.credit = 500000;
        c.role = "4";
        c.exchangeAllow = {{Num::integer(2), true, false, {nlohmann::ordered_json(21)}}};
        c.allowedDevices = "1";
        return c;
    }
};

// Runs through three sessions in turn: admin1 creates the master, the master creates the client
// and sets its rate, and the client trades. Each step uses ids from the reply before it, so the
// steps cannot be reordered.
TEST_F(AccountAdminTest, AnAdminsNewMastersNewClientSignsInAndTradesAtItsOwnBrokerage) {
    signIn("admin1");
    const auto master =
        await<S::CreateUserModel>([&](auto done) { calls.createMasterCall(deskMaster(), &context, done); });
    ASSERT_TRUE(master && master->isSuccess() && master->data && master->data->userId)
        << (master ? master->message.value_or("").toStdString() : "");
    // The parent is the account that made the call, here admin1, expected as user 2.
    EXPECT_EQ(master->data->parentId, Num::integer(2));
    EXPECT_EQ(master->data->role, Num::integer(3));

    signIn("deskmaster");
    const auto client =
        await<S::CreateUserModel>([&](auto done) { calls.createUserCall(deskClient(), &context, done); });
    ASSERT_TRUE(client && client->isSuccess() && client->data && client->data->userId);
    const Num clientId = *client->data->userId;
    EXPECT_EQ(client->data->parentId, master->data->userId);

    // The master sets the new client's turnover brokerage on NSE, the one exchange it may trade.
    const auto rates = await<S::UserWiseBrokerageListModel>(
        [&](auto done) { calls.exchangeWiseBrokerageListCall(Num::integer(-1), "", clientId, &context, done); });
    ASSERT_TRUE(rates && rates->isSuccess());
    ASSERT_EQ(rates->data.size(), 1u);
    ASSERT_TRUE(rates->data[0].userWiseExchangeId);
    EXPECT_EQ(rates->data[0].exchangeId, 2);
    // The update is addressed by the id of the client's own rate row, not by the exchange id, so
    // the list has to be read first.
    const Num rateId = Num::integer(*rates->data[0].userWiseExchangeId);
    const auto changed = command(
        [&](auto done) { calls.updateExchangeWiseBrkCall({rateId}, "50", "0.0005", clientId, &context, done); });
    ASSERT_TRUE(changed && changed->isSuccess());

    signIn("deskclient");
    // The same parent link, now seen from the client's side in the profile held by its session.
    EXPECT_EQ(core->state().ownProfile->parentId, master->data->userId);
    const auto order = buyNifty(1.0);
    ASSERT_TRUE(order && order->isSuccess() && order->data && order->data->tradeId)
        << (order && order->message ? order->message->toStdString() : "");
    EXPECT_EQ(order->data->status, QString("executed"));
    EXPECT_EQ(order->data->userId, clientId);
    // Price, units and brokerage are read from the engine's record rather than the reply, so the
    // check covers what was really booked.
    const nlohmann::json booked = bookOrder(order->data->tradeId->toInt());
    const double value = booked.value("price", 0.0) * booked.value("units", 0.0);
    // A zero value would make the expected brokerage zero as well, and the next check would then
    // prove nothing about the rate.
    ASSERT_GT(value, 0.0) << booked.dump();
    // At a price of 20000, for example, 75 units are worth 1500000 and cost 750 at 0.0005, against
    // 300 at 0.0002. The tolerance allows for rounding to two decimals, and the default of -1
    // makes a missing brokerage fail.
    EXPECT_NEAR(booked.value("brokerage", -1.0), value * 0.0005, 0.005) << "the rate the master set, not NSE's 0.0002";
}

TEST_F(AccountAdminTest, ACreationTheStandInRefusesComesBackWithItsMessage) {
    struct Case {
        const char* name;
        const char* userName;
        const char* password;
        const char* message;
    };
    // The second case shows that user names are compared without regard to case: CLIENT1 collides
    // with client1.
    const Case cases[] = {
        {"a taken user name", "client1", "Demo@123", "User name already exists"},
        {"a taken user name in other letters", "CLIENT1", "Demo@123", "User name already exists"},
        {"no password", "brandnew", "", "Please enter name, user name and password"},
    };
    signIn("master1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S::NewClient client = deskClient();
        client.userName = c.userName;
        client.password = c.password;
        const auto reply = await<S::CreateUserModel>([&](auto done) { calls.createUserCall(client, &context, done); });
        // A refusal is still a reply: an empty optional here would mean that no answer came at
        // all.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 400);
        EXPECT_EQ(reply->message, QString(c.message));
        EXPECT_FALSE(reply->data);
    }
    // Nothing was stored: the refused name still signs in as nobody.
    const auto brandNew = tryToSignIn("brandnew");
    ASSERT_TRUE(brandNew);
    EXPECT_EQ(brandNew->message, QString("Invalid username or password"));
}

// The limit is inclusive: 81 is refused and 80 passes. Each refused case puts just one share over
// it, so the message shows which share was checked.
TEST_F(AccountAdminTest, ANewMastersSharesMustFitInTheCallersDownLine) {
    struct Case {
        const char* name;
        std::int64_t pl;
        std::int64_t brk;
        const char* message;  // empty: created
    };
    // admin1 hands on 80 of each.
    const Case cases[] = {
        {"profit and loss above the down-line", 81, 60, "Profit and Loss should be between 0 to 80"},
        {"brokerage above the down-line", 60, 81, "Brokerage sharing should be between 0 to 80"},
        {"both at the down-line", 80, 80, ""},
    };
    signIn("admin1");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S::NewMaster master = deskMaster();
        // Gives each case a name of its own, sharemaster1 to sharemaster3, so a name already taken
        // cannot be the reason for a refusal.
        master.userName = QString("sharemaster%1").arg(++n);
        master.profitAndLossSharing = c.pl;
        master.brkSharing = c.brk;
        const auto reply =
            await<S::CreateUserModel>([&](auto done) { calls.createMasterCall(master, &context, done); });
        ASSERT_TRUE(reply);
        // Looks at the first character because the message is a plain char pointer; comparing it
        // with "" would compare addresses.
        if (*c.message == '\0') {
            EXPECT_EQ(reply->statusCode, 200);
            EXPECT_TRUE(reply->data);
        } else {
            EXPECT_EQ(reply->statusCode, 400);
            EXPECT_EQ(reply->message, QString(c.message));
            EXPECT_FALSE(reply->data);
        }
    }
}

TEST_F(AccountAdminTest, AnInActiveUserCannotSignInUntilItIsActiveAgain) {
    signIn("master1");
    // Status 2 makes the account in-active and 1 makes it active again. The lambda runs in
    // master1's session both times.
    const auto setStatus = [&](int status) {
        const nlohmann::ordered_json body = {{"userId", kClient1}, {"status", status}, {"logStatus", "status"}};
        return command([&](auto done) { calls.userChangeStatusCall(body, &context, done); });
    };
    const auto off = setStatus(2);
    ASSERT_TRUE(off && off->isSuccess());
    // Confirms that the change was stored before the sign-in is tried, so a failure below points
    // at the sign-in check.
    EXPECT_EQ(profileOf(kClient1).status, 2);

    const auto refused = tryToSignIn("client1");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->statusCode, 400);
    EXPECT_EQ(refused->message, QString("Your account is in-active. Please contact your admin."));
    // A refused reply must not carry a token; one without any meta passes too.
    EXPECT_FALSE(refused->meta && refused->meta->token);

    // Sent without signing master1 in again, so it relies on the refused attempt having left that
    // session usable.
    const auto on = setStatus(1);
    ASSERT_TRUE(on && on->isSuccess());
    const auto again = tryToSignIn("client1");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isSuccess()) << again->message.value_or("").toStdString();
}

TEST_F(AccountAdminTest, CreditEntriesMoveTheBalanceTheProfileShows) {
    signIn("master1");
    const auto before = profileOf(kClient1);
    ASSERT_TRUE(before.credit && before.balance && before.marginBalance);

    struct Case {
        const char* name;
        const char* amount;
        const char* transactionType;
        // Signed, so that a debit is negative and one addition serves for every case.
        double creditMove;  // 0: refused
        const char* refusal;
    };
    const Case cases[] = {
        {"a credit adds", "25000", "credit", 25000, nullptr},
        {"a debit takes away", "10000.50", "debit", -10000.5, nullptr},
        {"a debit above the credit is refused", "99000000", "debit", 0, "Insufficient balance"},
    };
    // The expected figures start from what the profile shows, not from fixed amounts. After the
    // cases both have moved by 25000 - 10000.5 = 14999.5.
    double credit = before.credit->toDouble();
    double balance = before.balance->toDouble();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = command([&](auto done) {
            calls.addCreditCall(c.amount, "desk adjustment", c.transactionType, Num::integer(kClient1), &context, done);
        });
        ASSERT_TRUE(reply);
        if (c.refusal) {
            EXPECT_EQ(reply->statusCode, 400);
            EXPECT_EQ(reply->message, QString(c.refusal));
        } else {
            EXPECT_TRUE(reply->isSuccess());
        }
        // Runs for the refused case too, where the move is 0, so the checks below also prove that
        // a refusal leaves the figures alone.
        credit += c.creditMove;
        balance += c.creditMove;
        const auto now = profileOf(kClient1);
        ASSERT_TRUE(now.credit && now.balance && now.marginBalance);
        EXPECT_NEAR(now.credit->toDouble(), credit, 1e-6);
        EXPECT_NEAR(now.balance->toDouble(), balance, 1e-6);
        // Compared with the same running balance, so the case needs a client whose balance and
        // margin balance start out equal.
        EXPECT_NEAR(now.marginBalance->toDouble(), balance, 1e-6);
    }

    // The ledger ends with the two entries and still adds up to the credit.
    const auto ledger =
        await<S::CreditListModel>([&](auto done) { calls.getCreditListCall(Num::integer(kClient1), &context, done); });
    ASSERT_TRUE(ledger && ledger->isSuccess() && ledger->meta && ledger->meta->totalAmount);
    // The size is unsigned, so without two entries the `size() - 2` below would wrap round to a
    // huge index.
    ASSERT_GE(ledger->data.size(), 2u);
    // Entries are expected oldest first. The refused debit of 99000000 must have left none, or it
    // would be last here.
    const auto& last = ledger->data.back();
    EXPECT_EQ(last.transactionType, QString("debit"));
    // A debit is listed with a positive amount; its transaction type gives the direction.
    EXPECT_EQ(last.amount, Num::real(10000.5));
    EXPECT_EQ(ledger->data[ledger->data.size() - 2].amount, Num::integer(25000));
    EXPECT_NEAR(ledger->meta->totalAmount->toDouble(), credit, 1e-6);
}

TEST_F(AccountAdminTest, ATightenedLotLimitRefusesTheLargerOrder) {
    signIn("master1");
    const auto rows = await<S::QuantitySettingListModel>([&](auto done) {
        calls.quantitySettingListCall("21", "NIFTY26DECFUT", Num::integer(kClient1), &context, done);
    });
    ASSERT_TRUE(rows && rows->isSuccess());
    // Points into `rows->data`, so `rows` has to stay alive and unchanged for as long as this is
    // used.
    const quantitySettingListMmodelClass::QuantitySettingData* nifty = nullptr;
    for (const auto& r : rows->data) {
        if (r.symbolId == kNifty) nifty = &r;
    }
    ASSERT_TRUE(nifty && nifty->userWiseGroupDataAssociationId && nifty->lotMax);
    // Were the limit already 3 or lower, the refusal below could come from the old setting and
    // would not show that the update took effect.
    ASSERT_GT(nifty->lotMax->toInt(), 3) << "the default group allows more than the test's orders";
    const QString rowId = QString::number(nifty->userWiseGroupDataAssociationId->toInt());
    const auto tightened = command([&](auto done) {
        // The unit figures match the lots at 75 a lot: 75 units for 1 lot and 150 for 2. The new
        // ceiling is thus 2 lots, which the two orders below test from both sides.
        calls.updateQuantityCall({rowId}, "75", "1", "2", "150", Num::integer(kClient1), &context, done);
    });
    ASSERT_TRUE(tightened && tightened->isSuccess());

    signIn("client1");
    const auto tooMany = buyNifty(3.0);
    ASSERT_TRUE(tooMany);
    EXPECT_EQ(tooMany->statusCode, 400);
    EXPECT_EQ(tooMany->message, QString("Maximum lot limit exceeded"));
    // An order of exactly the limit still goes through: only what lies above it is refused.
    const auto atTheLimit = buyNifty(2.0);
    ASSERT_TRUE(atTheLimit);
    EXPECT_TRUE(atTheLimit->isSuccess()) << atTheLimit->message.value_or("").toStdString();
}

// The bodies the form sends for a new master and a new client, and for an edit of client1, as raw
// JSON so that a case can leave a key out.
nlohmann::json formBodyOf(const char* kind) {
    // Copied into a string so that the comparisons below are by content; on the char pointers `==`
    // would compare addresses.
    const std::string name(kind);
    if (name == "master") {
        return nlohmann::json::parse(
            R"({"name":"Key Master","userName":"keymaster","password":"Demo@123","phone":"9800000003",)"
            R"("profitAndLossSharing":20,"brkSharing":10,"profitAndLossSharingDownLine":10,"brkSharingDownLine":10,)"
            R"("role":3,"exchangeAllow":[{"exchangeId":1,"groupId":[11]}],"allowedDevices":3})");
    }
    if (name == "client") {
        return nlohmann::json::parse(
            R"({"name":"Key Client","userName":"keyclient","password":"Demo@123","phone":"9800000009","role":4,)"
            R"("credit":100000,"exchangeAllow":[{"exchangeId":"1","isTurnoverWise":true,"isSymbolWise":false,)"
            R"("groupId":[11]}],"allowedDevices":"2"})");
    }
    if (name == "broker") {
        return nlohmann::json::parse(
            R"({"name":"Key Broker","userName":"keybroker","password":"Demo@123","phone":"9800000005","role":"5",)"
            R"("cmpOrder":0,"allowedDevices":"1","onlyView":"1"})");
    }
    // Any other kind ends up here, "edit" included. User 8 is kClient1, and the new name is what
    // later tells an applied edit from a refused one.
    return nlohmann::json::parse(
        R"({"userId":8,"name":"Client One Renamed","phone":"9800000010","remark":"",)"
        R"("exchangeAllow":[{"exchangeId":"1","isTurnoverWise":true,"isSymbolWise":false,"groupId":[11]},)"
        R"({"exchangeId":"2","isTurnoverWise":true,"isSymbolWise":false,"groupId":[21]},)"
        R"({"exchangeId":"3","isTurnoverWise":false,"isSymbolWise":true,"groupId":[31]}],"allowedDevices":"1"})");
}

TEST_F(AccountAdminTest, ACreateOrEditBodyWithoutAKeyTheFormAlwaysSendsIsRefused) {
    struct Case {
        const char* name;
        const char* kind;     // a body of formBodyOf
        const char* dropped;  // the key left out; empty: none
        const char* message;  // empty: accepted
    };
    // The whole edit has to stay last: it renames client1, and each refused edit before it checks
    // that the old name is still there.
    const Case cases[] = {
        {"a master without its exchanges", "master", "exchangeAllow", "exchangeAllow is required"},
        {"a master without a name", "master", "name", "name is required"},
        {"a client without a role", "client", "role", "role is required"},
        {"a client without a password", "client", "password", "password is required"},
        {"a client without its exchanges", "client", "exchangeAllow", "exchangeAllow is required"},
        {"a broker, whose form has no exchanges", "broker", "", ""},
        {"an edit without the user", "edit", "userId", "userId is required"},
        {"an edit of a client without its exchanges", "edit", "exchangeAllow", "exchangeAllow is required"},
        {"an edit without the phone", "edit", "phone", "phone is required"},
        {"a whole edit", "edit", "", ""},
    };
    signIn("admin1");
    // The requests below bypass the service class and so must carry the token themselves. It is
    // read once, after the sign-in, and serves every case.
    const QByteArray bearer = "Bearer " + core->credentials().token().value_or("").toUtf8();
    QNetworkAccessManager network;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json body = formBodyOf(c.kind);
        // An empty `dropped` leaves the body whole, which makes it one of the accepted cases.
        if (*c.dropped != '\0') body.erase(c.dropped);
        const bool edit = std::string(c.kind) == "edit";
        QNetworkRequest request(server().url(edit ? "/api/v1/user/edit" : "/api/v1/user/create"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", bearer);
        QNetworkReply* reply = network.post(request, QByteArray::fromStdString(body.dump()));
        // If this gives up, the case returns before deleteLater; the reply is then deleted with
        // `network`, its parent.
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        const nlohmann::json answer = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
        // The body has been copied into `answer` by now. deleteLater leaves the deletion itself to
        // the event loop.
        reply->deleteLater();
        if (*c.message == '\0') {
            // This is the status code inside the JSON body, not the HTTP one; the default of 0
            // makes a missing code fail.
            EXPECT_EQ(answer.value("statusCode", 0), 200) << answer.dump();
            EXPECT_TRUE(answer.contains("data") && answer["data"].is_object());
        } else {
            EXPECT_EQ(answer.value("statusCode", 0), 400) << answer.dump();
            EXPECT_EQ(answer.value("message", ""), c.message);
            if (edit) {
                // Reads the profile again after each refused edit. The body without a phone still
                // carries the new name, so finding the old one shows that the edit was not applied
                // in part.
                EXPECT_EQ(profileOf(kClient1).name, QString("Amit Kumar"));
            }
        }
    }
    // The refused creations stored nobody; the whole edit was applied.
    EXPECT_EQ(tryToSignIn("keymaster")->message, QString("Invalid username or password"));
    // Both names occur only in refused creations. The broker's name is left out here because that
    // creation is accepted.
    EXPECT_EQ(tryToSignIn("keyclient")->message, QString("Invalid username or password"));
    EXPECT_EQ(profileOf(kClient1).name, QString("Client One Renamed"));
}

}  // namespace

}  // namespace account_admin_test

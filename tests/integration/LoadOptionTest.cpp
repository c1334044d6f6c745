#include <QDateTime>
#include <QNetworkRequest>
#include <QWebSocket>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/constantModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/positionModelClass.h"
#include "model/tabListModelClass.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "net/SocketIOService.h"
#include "support/SessionTest.h"

namespace load_option_test {

// The stand-in's load option (a benchmark's busy desk): its data as admin1's calls see it, and its
// quote and event pumps as a quote connection and admin1's event channel receive them.

namespace {

using nlohmann::json;
using S = AllApiCallService;

constexpr int kQuotesPerSecond = 2000;
// Another rate than the start's, so a pump that kept the start's shows.
constexpr int kSetQuotesPerSecond = 1500;
constexpr int kEventsPerSecond = 20;
constexpr int kNetworkWaitMs = 15000;
constexpr std::size_t kLoadSymbols = 500;
constexpr std::size_t kTabSymbols = 200;
constexpr double kTick = 0.05;

// A quote connection of the test's own. Messages are only kept on arrival and read afterwards, so
// reading never holds the socket back while the pump runs.
class QuoteFeed {
public:
    struct Arrival {
        QString text;
        qint64 atMs = 0;
    };

    QuoteFeed() {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            arrivals.push_back({text, QDateTime::currentMSecsSinceEpoch()});
        });
    }

    // Connection ids follow the order the handshakes complete: one connection at a time.
    bool open(int port, const QString& token) {
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/data").arg(port)));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        socket.open(request);
        return waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kNetworkWaitMs);
    }
    void subscribe(const std::vector<std::string>& names) {
        socket.sendTextMessage(QString::fromStdString(json{{"symbols", names}}.dump()));
    }

    QWebSocket socket;
    std::vector<Arrival> arrivals;
};

// What one connection got, per symbol, read from its messages in arrival order.
struct Received {
    struct PerSymbol {
        long long count = 0;
        std::vector<double> ltps;
        double open = 0;
    };
    std::map<std::string, PerSymbol> bySymbol;
    long long unreadable = 0;    // not a quote message
    long long wrongShape = 0;    // keys other than the walk's, or in another order
    long long outOfTime = 0;     // an ltt missing, or not within seconds of the arrival
    long long withoutDepth = 0;  // no depth, or no five-level sell side
};

const std::vector<std::string> kQuoteKeys = {"bid",
                                             "ask",
                                             "ch",
                                             "chp",
                                             "ltp",
                                             "open",
                                             "high",
                                             "low",
                                             "close",
                                             "volume",
                                             "oi",
                                             "tbq",
                                             "tsq",
                                             "ts",
                                             "ls",
                                             "lc",
                                             "uc",
                                             "strikePrice",
                                             "expiry",
                                             "exchange",
                                             "name",
                                             "masterName",
                                             "instrumentType",
                                             "symbol",
                                             "depth",
                                             "ltt"};

Received readAll(const std::vector<QuoteFeed::Arrival>& arrivals) {
    Received out;
    for (const auto& a : arrivals) {
        const auto m = nlohmann::ordered_json::parse(a.text.toStdString(), nullptr, false);
        if (!m.is_object() || m.value("status", false) != true || !m.contains("data") || !m["data"].is_object()) {
            ++out.unreadable;
            continue;
        }
        const auto& d = m["data"];
        std::vector<std::string> keys;
        for (const auto& item : d.items()) keys.push_back(item.key());
        if (keys != kQuoteKeys) ++out.wrongShape;
        const auto& depth = d.contains("depth") ? d["depth"] : nlohmann::ordered_json();
        if (!depth.is_object() || !depth.contains("sell") || depth["sell"].size() != 5) ++out.withoutDepth;
        const QDateTime ltt = QDateTime::fromString(QString::fromStdString(d.value("ltt", "")), Qt::ISODateWithMs);
        if (!ltt.isValid() || std::llabs(a.atMs - ltt.toMSecsSinceEpoch()) > 5000) ++out.outOfTime;
        auto& s = out.bySymbol[d.value("symbol", "")];
        ++s.count;
        s.ltps.push_back(d.value("ltp", 0.0));
        s.open = d.value("open", 0.0);
    }
    return out;
}

class LoadOptionTest : public SessionTest {
public:
    static void SetUpTestSuite() {
        startServer({QStringLiteral("--load"), QStringLiteral("--load-quotes"), QString::number(kQuotesPerSecond),
                     QStringLiteral("--load-events"), QString::number(kEventsPerSecond)});
    }

protected:
    json load() { return server().send("GET", QStringLiteral("/__control/load")).json(); }
    TestServer::Reply setRates(const json& rates) {
        return server().send("POST", QStringLiteral("/__control/load"), QByteArray::fromStdString(rates.dump()));
    }
    std::vector<std::string> loadSymbols() { return load().value("symbols", std::vector<std::string>()); }
    json connection(int id) {
        for (const json& c : load().value("connections", json::array()))
            if (c.value("id", 0) == id) return c;
        return json::object();
    }

    // admin1's session with the server's constants, which the event channel needs.
    void signInAdmin() {
        signIn(QStringLiteral("admin1"));
        if (HasFatalFailure()) return;
        const auto constants = await<S::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
        ASSERT_TRUE(constants && constants->data);
        core->state().constants = std::make_shared<constantModelClass::ConstantData>(std::move(*constants->data));
    }
};

TEST_F(LoadOptionTest, AdminOneOpensOnTheLoadTabWithAThousandPendingOrdersAndFiveHundredPositions) {
    // The rates are checked and survive a reset, which builds the load data again.
    EXPECT_EQ(setRates({{"quotesPerSecond", -1}}).status, 400);
    EXPECT_EQ(setRates({{"eventsPerSecond", 1.5}}).status, 400);
    const TestServer::Reply set = setRates({{"quotesPerSecond", 1234}, {"eventsPerSecond", 0}});
    ASSERT_EQ(set.status, 200);
    EXPECT_EQ(set.json(), json({{"ok", true}, {"quotesPerSecond", 1234}, {"eventsPerSecond", 0}}));
    server().reset();
    const json status = load();
    EXPECT_EQ(status.value("enabled", false), true);
    EXPECT_EQ(status.value("quotesPerSecond", 0), 1234);
    EXPECT_EQ(status.value("eventsPerSecond", -1), 0);
    EXPECT_EQ(status.value("sent", -1), 0);
    const std::vector<std::string> symbols = status.value("symbols", std::vector<std::string>());
    ASSERT_EQ(symbols.size(), kLoadSymbols);
    const std::set<QString> loadNames = [&] {
        std::set<QString> names;
        for (const auto& s : symbols) names.insert(QString::fromStdString(s));
        return names;
    }();

    signInAdmin();
    ASSERT_FALSE(HasFatalFailure());

    // The watch opens on the first tab: the load tab, with the first 200 load symbols in order.
    const auto tabs = await<S::TabListModel>([&](auto done) { calls.getUserTabListCall(&context, done); });
    ASSERT_TRUE(tabs && tabs->isSuccess() && !tabs->data.empty());
    EXPECT_EQ(tabs->data.front().title, QStringLiteral("Load"));
    EXPECT_EQ(tabs->data.size(), 4u) << "admin1's usual three tabs follow";
    ASSERT_TRUE(tabs->data.front().userTabId);
    const auto tab = await<S::TabWiseSymbolListModel>(
        [&](auto done) { calls.getAllSymbolTabWiseListCall(*tabs->data.front().userTabId, &context, done); });
    ASSERT_TRUE(tab && tab->isSuccess());
    ASSERT_EQ(tab->data.size(), kTabSymbols);
    for (std::size_t i = 0; i < kTabSymbols; ++i)
        EXPECT_EQ(tab->data[i].symbolName, QString::fromStdString(symbols[i])) << "row " << i;

    // The pending-order list, page by page as the window asks for it.
    long long listed = 0;
    long long loadPending = 0;
    std::int64_t totalCount = -1;
    std::int64_t totalPage = 1;
    for (std::int64_t page = 1; page <= totalPage; ++page) {
        const auto reply = await<S::MyTradeListModel>([&](auto done) {
            calls.getMyTradeListCall(QString(), std::nullopt, page, QString(), QStringLiteral("pending"), std::nullopt,
                                     QString(), std::nullopt, &context, done);
        });
        ASSERT_TRUE(reply && reply->isSuccess() && reply->meta && reply->meta->totalCount && reply->meta->totalPage)
            << "page " << page;
        totalCount = *reply->meta->totalCount;
        totalPage = *reply->meta->totalPage;
        for (const auto& row : reply->data) {
            ++listed;
            if (!row.symbolName || !loadNames.count(*row.symbolName)) continue;
            ++loadPending;
            EXPECT_EQ(row.status, QStringLiteral("pending"));
            EXPECT_EQ(row.orderType, QStringLiteral("limit"));
        }
    }
    EXPECT_EQ(loadPending, 1000);
    EXPECT_EQ(listed, totalCount);

    // The net positions: one open position per load symbol.
    const auto positions = await<S::PositionModel>(
        [&](auto done) { calls.positionListCall(1, std::nullopt, std::nullopt, std::nullopt, &context, done); });
    ASSERT_TRUE(positions && positions->isSuccess());
    std::set<QString> held;
    for (const auto& row : positions->data) {
        if (!row.symbolName || !loadNames.count(*row.symbolName)) continue;
        held.insert(*row.symbolName);
        ASSERT_TRUE(row.totalQuantity);
        EXPECT_NE(row.totalQuantity->toDouble(), 0.0) << row.symbolName->toStdString();
    }
    EXPECT_EQ(held.size(), kLoadSymbols);
}

TEST_F(LoadOptionTest, QuotesAndTradeEventsStreamAtTheSetRatesAndTheCountersMatchWhatArrived) {
    ASSERT_EQ(setRates({{"quotesPerSecond", kSetQuotesPerSecond}, {"eventsPerSecond", kEventsPerSecond}}).status, 200);
    const std::vector<std::string> symbols = loadSymbols();
    ASSERT_EQ(symbols.size(), kLoadSymbols);
    signInAdmin();
    ASSERT_FALSE(HasFatalFailure());

    // admin1's event channel, counting the "trade" events it hands over.
    std::vector<json> events;
    SocketIOService::installSessionHooks(*core);
    SocketIOService::of(*core).setTradeHandler(
        [&events](const QByteArray& text) { events.push_back(json::parse(text.toStdString(), nullptr, false)); });
    core->sessionHooks().startEventChannel();
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const json& s :
                 server().send("GET", QStringLiteral("/__control/sockets")).json().value("sockets", json::array()))
                if (s.value("user", json()) == "admin1") return true;
            return false;
        },
        kNetworkWaitMs));

    // One connection takes every load symbol, the other the first 100 and a symbol of the fixtures.
    const QString token = core->credentials().token().value_or(QString());
    QuoteFeed all;
    QuoteFeed some;
    ASSERT_TRUE(all.open(server().quotePort(), token));
    ASSERT_TRUE(some.open(server().quotePort(), token));
    all.subscribe(symbols);
    std::vector<std::string> few(symbols.begin(), symbols.begin() + 100);
    few.push_back("NIFTY26DECFUT");
    some.subscribe(few);
    ASSERT_TRUE(waitUntil(
        [&] {
            return connection(1).value("subscribedLoadSymbols", 0) == 500 &&
                   connection(2).value("subscribedLoadSymbols", 0) == 100;
        },
        kNetworkWaitMs));

    // Enough for every subscribed symbol to come round a few times, whatever the machine's speed.
    ASSERT_TRUE(waitUntil([&] { return all.arrivals.size() >= 2000 && some.arrivals.size() >= 2000; }, kNetworkWaitMs))
        << "received " << all.arrivals.size() << " / " << some.arrivals.size();

    // Stopped, everything sent arrives.
    ASSERT_EQ(setRates({{"quotesPerSecond", 0}, {"eventsPerSecond", 0}}).status, 200);
    json status;
    ASSERT_TRUE(waitUntil(
        [&] {
            status = load();
            const json& c = status["connections"];
            return c.size() == 2 && c[0].value("sent", -1LL) == static_cast<long long>(all.arrivals.size()) &&
                   c[1].value("sent", -1LL) == static_cast<long long>(some.arrivals.size()) &&
                   status["events"].value("toAdmin1Sockets", -1LL) == static_cast<long long>(events.size());
        },
        kNetworkWaitMs))
        << status.dump().substr(0, 2000) << " received " << all.arrivals.size() << " / " << some.arrivals.size()
        << ", events " << events.size();
    EXPECT_EQ(status.value("sent", 0LL), static_cast<long long>(all.arrivals.size() + some.arrivals.size()));
    // The pump owed each connection the set rate over the time it ran for it, and every quote owed
    // was made due (then sent or held back) or let go; none is still owed once it stopped.
    for (const json& c : status["connections"]) {
        const double pumpMs = c.value("pumpMs", 0.0);
        const double owed = c.value("owedByRate", 0.0);
        const long long scheduled = c.value("scheduled", -1LL);
        EXPECT_GT(pumpMs, 0.0) << c.dump();
        EXPECT_NEAR(owed, kSetQuotesPerSecond * pumpMs / 1000.0, 1e-6 * owed + 1e-6) << c.dump();
        EXPECT_NEAR(static_cast<double>(scheduled) + c.value("dropped", -1.0), owed, 1e-6 * owed + 1e-6) << c.dump();
        EXPECT_EQ(c.value("sent", -1LL) + c.value("held", -1LL), scheduled) << c.dump();
    }

    const Received gotAll = readAll(all.arrivals);
    const Received gotSome = readAll(some.arrivals);
    for (const Received* got : {&gotAll, &gotSome}) {
        EXPECT_EQ(got->unreadable, 0);
        EXPECT_EQ(got->wrongShape, 0);
        EXPECT_EQ(got->withoutDepth, 0);
        EXPECT_EQ(got->outOfTime, 0);
    }
    // Only subscribed load symbols, every one of them in turn; no quote for the fixture symbol.
    EXPECT_EQ(gotAll.bySymbol.size(), kLoadSymbols);
    EXPECT_EQ(gotSome.bySymbol.size(), 100u);
    for (const auto& [name, got] : gotSome.bySymbol)
        EXPECT_TRUE(std::find(symbols.begin(), symbols.begin() + 100, name) != symbols.begin() + 100) << name;

    const json& sentBySymbol = status["sentBySymbol"];
    const json& lastLtp = status["lastLtp"];
    for (std::size_t i = 0; i < kLoadSymbols; ++i) {
        const std::string& name = symbols[i];
        const auto a = gotAll.bySymbol.find(name);
        ASSERT_NE(a, gotAll.bySymbol.end()) << name;
        const auto b = gotSome.bySymbol.find(name);
        const long long both = a->second.count + (b == gotSome.bySymbol.end() ? 0 : b->second.count);
        EXPECT_EQ(sentBySymbol.value(name, -1LL), both) << name;
        if (i < 100) continue;
        // Only this connection moved it: one tick a quote, within 5 % of its start, the last one as counted.
        const std::vector<double>& ltps = a->second.ltps;
        for (std::size_t k = 1; k < ltps.size(); ++k)
            ASSERT_NEAR(std::abs(ltps[k] - ltps[k - 1]), kTick, 1e-6) << name << " quote " << k;
        for (double ltp : ltps) EXPECT_LE(std::abs(ltp - a->second.open), a->second.open * 0.05 + kTick) << name;
        EXPECT_DOUBLE_EQ(lastLtp.value(name, 0.0), ltps.back()) << name;
    }

    // The event pump: each action a trade of a load client, whose copy reached admin1's terminal.
    const json& counted = status["events"];
    EXPECT_GT(counted.value("actions", 0LL), 0);
    EXPECT_EQ(counted.value("refused", -1LL), 0);
    EXPECT_EQ(counted.value("toAdmin1Room", -1LL), counted.value("actions", 0LL));
    ASSERT_FALSE(events.empty());
    for (const json& e : events) {
        ASSERT_TRUE(e.is_object() && e.contains("trade") && e.contains("position")) << e.dump().substr(0, 300);
        const std::string name = e["trade"].value("symbolName", "");
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), name), symbols.end()) << name;
        EXPECT_EQ(e["trade"].value("status", ""), "executed");
    }

    // The positions went one lot up or down and stayed open.
    const auto positions = await<S::PositionModel>(
        [&](auto done) { calls.positionListCall(1, std::nullopt, std::nullopt, std::nullopt, &context, done); });
    ASSERT_TRUE(positions && positions->isSuccess());
    std::size_t open = 0;
    for (const auto& row : positions->data) {
        const std::string name = row.symbolName.value_or(QString()).toStdString();
        if (std::find(symbols.begin(), symbols.end(), name) == symbols.end()) continue;
        ++open;
        ASSERT_TRUE(row.quantity);
        const double lots = std::abs(row.quantity->toDouble());
        EXPECT_TRUE(lots == 1.0 || lots == 2.0) << name << " " << lots;
    }
    EXPECT_EQ(open, kLoadSymbols);
}

// A long day's lists: trades and pending orders from earlier in the day, in the lists' first page.
constexpr int kDayRows = 3000;

class LoadDayRowsTest : public LoadOptionTest {
public:
    static void SetUpTestSuite() {
        startServer({QStringLiteral("--load"), QStringLiteral("--load-quotes"), QStringLiteral("0"),
                     QStringLiteral("--load-events"), QStringLiteral("0"), QStringLiteral("--load-day-rows"),
                     QString::number(kDayRows)});
    }
};

TEST_F(LoadDayRowsTest, TheTradesAndPendingOrdersOfTheDayComeInTheFirstPageAndLeaveEveryPositionAsItWas) {
    // The lists' pages are asked to hold the day's rows.
    ASSERT_EQ(server()
                  .send("POST", QStringLiteral("/__control/state"),
                        QByteArray::fromStdString(json{{"tradeListPageRows", kDayRows}}.dump()))
                  .status,
              200);
    const std::vector<std::string> symbols = loadSymbols();
    ASSERT_EQ(symbols.size(), kLoadSymbols);
    std::set<QString> loadNames;
    for (const std::string& name : symbols) loadNames.insert(QString::fromStdString(name));
    signInAdmin();
    ASSERT_FALSE(HasFatalFailure());

    struct Case {
        const char* status;
        // The load book's own rows of that status: the positions' opening trades, two orders a symbol.
        long long loadRows;
    };
    for (const Case& c : {Case{"executed", 500}, Case{"pending", 1000}}) {
        SCOPED_TRACE(c.status);
        long long onLoadSymbols = 0;
        std::int64_t totalPage = 1;
        std::size_t firstPage = 0;
        for (std::int64_t page = 1; page <= totalPage; ++page) {
            const auto reply = await<S::MyTradeListModel>([&](auto done) {
                calls.getMyTradeListCall(QString(), std::nullopt, page, QString(), QString::fromLatin1(c.status),
                                         std::nullopt, QString(), std::nullopt, &context, done);
            });
            ASSERT_TRUE(reply && reply->isSuccess() && reply->meta && reply->meta->totalPage) << "page " << page;
            totalPage = *reply->meta->totalPage;
            if (page == 1) firstPage = reply->data.size();
            for (const auto& row : reply->data) {
                EXPECT_EQ(row.status, QString::fromLatin1(c.status));
                if (row.symbolName && loadNames.count(*row.symbolName)) ++onLoadSymbols;
            }
        }
        EXPECT_EQ(firstPage, static_cast<std::size_t>(kDayRows)) << "the day's list comes in its first page";
        EXPECT_LE(totalPage, 2);
        EXPECT_EQ(onLoadSymbols, c.loadRows + kDayRows);
    }

    // The day's trades open and close their positions: each load position holds its one lot still.
    const auto positions = await<S::PositionModel>(
        [&](auto done) { calls.positionListCall(1, std::nullopt, std::nullopt, std::nullopt, &context, done); });
    ASSERT_TRUE(positions && positions->isSuccess());
    std::size_t open = 0;
    for (const auto& row : positions->data) {
        if (!row.symbolName || !loadNames.count(*row.symbolName)) continue;
        ++open;
        ASSERT_TRUE(row.quantity);
        EXPECT_EQ(std::abs(row.quantity->toDouble()), 1.0) << row.symbolName->toStdString();
    }
    EXPECT_EQ(open, kLoadSymbols);
}

// Without the option the stand-in is the usual one.
class LoadOptionOffTest : public SessionTest {};

TEST_F(LoadOptionOffTest, TheLoadControlAnswers409AndAdminOneKeepsItsUsualTabs) {
    const TestServer::Reply set =
        server().send("POST", QStringLiteral("/__control/load"), R"({"quotesPerSecond":100})");
    EXPECT_EQ(set.status, 409);
    EXPECT_EQ(set.json(), json({{"error", "load option not enabled"}}));
    EXPECT_EQ(server().send("POST", QStringLiteral("/__control/load/reset-counters"), "{}").status, 409);
    const TestServer::Reply status = server().send("GET", QStringLiteral("/__control/load"));
    ASSERT_EQ(status.status, 200);
    EXPECT_EQ(status.json().value("enabled", true), false);
    EXPECT_TRUE(status.json().value("symbols", json::array()).empty());

    signIn(QStringLiteral("admin1"));
    ASSERT_FALSE(HasFatalFailure());
    const auto tabs = await<S::TabListModel>([&](auto done) { calls.getUserTabListCall(&context, done); });
    ASSERT_TRUE(tabs && tabs->isSuccess() && !tabs->data.empty());
    EXPECT_EQ(tabs->data.front().title, QStringLiteral("Market Watch"));
    EXPECT_EQ(tabs->data.size(), 3u);
}

}  // namespace

}  // namespace load_option_test

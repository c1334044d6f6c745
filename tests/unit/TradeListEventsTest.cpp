#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "model/NumText.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"

namespace trade_list_events_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;
using tradeEventTargets::RowKey;

namespace {

// A row as the tests tell it: its id as received ("-" for none) and a tag in its price.
struct Shown {
    std::optional<Num> id;
    int tag = 0;
    const char* symbol = "GOLD";
};

// What the lists did before their rows were indexed, kept as plain rules on a vector: a row matches
// an id by value (5 and 5.0 alike, two absent ids alike); removing an id removes every row whose id
// has the whole number of the first row that matches, or, for no id, every row without one.
class Reference {
public:
    explicit Reference(std::vector<Shown> rows) : rows_(std::move(rows)) {}

    bool has(const std::optional<Num>& id) const {
        for (const Shown& r : rows_)
            if (RowKey(r.id) == RowKey(id)) return true;
        return false;
    }
    void remove(const std::optional<Num>& id) {
        const RowKey key(id);
        const Shown* first = nullptr;
        for (const Shown& r : rows_)
            if (RowKey(r.id) == key) {
                first = &r;
                break;
            }
        if (!first) return;
        if (key.isAbsent()) {
            std::erase_if(rows_, [](const Shown& r) { return !r.id; });
            return;
        }
        const std::int64_t whole = first->id->toInt();
        std::erase_if(rows_, [&](const Shown& r) { return r.id && r.id->toInt() == whole; });
    }
    void insertTop(Shown row) { rows_.insert(rows_.begin(), row); }

    // The pending orders: an executed order's row goes on "tradeStatus" 1; any other order's row is
    // replaced where it stands on 1 or 0, and otherwise an order with an id comes in at the top, in
    // place of its rows shown.
    void pending(const std::optional<Num>& id, const std::string& status, std::optional<int> tradeStatus, int tag) {
        if (status == "deleted") return;
        const bool replaces = tradeStatus == 1 || tradeStatus == 0;
        if (status == "executed") {
            if (tradeStatus == 1) remove(id);
            return;
        }
        if (replaces && id) {
            for (Shown& r : rows_) {
                if (RowKey(r.id) != RowKey(id)) continue;
                r = {id, tag};
                return;
            }
        }
        if (replaces || (id && has(id))) remove(id);
        if (id) insertTop({id, tag});
    }
    // The trades: an executed trade comes in at the top unless its id is there; a deleted one goes.
    void trades(const std::optional<Num>& id, const std::string& status, int tag) {
        if (status == "executed") {
            if (!has(id)) insertTop({id, tag});
        } else if (status == "deleted") {
            remove(id);
        }
    }

    std::vector<std::string> shown() const { return describe(rows_); }
    static std::vector<std::string> describe(const std::vector<Shown>& rows) {
        std::vector<std::string> out;
        for (const Shown& r : rows)
            out.push_back((r.id ? numText::asReceived(*r.id).toStdString() : std::string("-")) + ":" +
                          std::to_string(r.tag));
        return out;
    }

private:
    std::vector<Shown> rows_;
};

TradeData row(const Shown& s) {
    return TradeData{.tradeId = s.id,
                     .symbolName = QString(s.symbol),
                     .price = Num::integer(s.tag),
                     .tradeType = QString("buy"),
                     .status = QString("pending")};
}

template <class Controller>
std::vector<std::string> shownBy(const Controller& list) {
    std::vector<std::string> out;
    for (const TradeData& r : list.arrTradeList())
        out.push_back((r.tradeId ? numText::asReceived(*r.tradeId).toStdString() : std::string("-")) + ":" +
                      std::to_string(r.price->toInt()));
    return out;
}

struct Event {
    std::optional<Js> id;  // none: no "tradeId"
    const char* status;
    std::optional<int> tradeStatus;
};

std::optional<Num> idOf(const std::optional<Js>& id) {
    if (!id) return std::nullopt;
    if (id->is_number_integer()) return Num::integer(id->get<std::int64_t>());
    return Num::real(id->get<double>());
}

class TradeListEventsTest : public testing::Test {
protected:
    void SetUp() override {
        tradeEventTargets::clear();
        core = std::make_unique<AppCore>(testSettings(dir));
        dispatcher = std::make_unique<TradeEventDispatcher>(*core);
        dispatcher->setSubscribeAll([] {});
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        tradeEventTargets::add<tradeEventTargets::Kind::Trades, SuccessTradeListController>();
        pending = core->registry().put(std::make_unique<TradeListController>(clock));
        trades = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
        trades->isFirstLoadSkipped = true;
        ASSERT_TRUE(waitUntil([&] { return !pending->isClearLoading(); }));
    }
    void TearDown() override {
        dispatcher.reset();
        core.reset();
        tradeEventTargets::clear();
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TradeEventDispatcher> dispatcher;
    TradeListController* pending = nullptr;
    SuccessTradeListController* trades = nullptr;
};

// Sequences of events on lists that hold repeated ids, rows without an id and ids that share a whole
// number, each event checked against the plain rules: the rows' order, and a quote reaching exactly
// the rows of its symbol afterwards.
TEST_F(TradeListEventsTest, EventSequencesLeaveTheRowsThePlainRulesGive) {
    // Top to bottom: 5 at the top and at the bottom, a row without an id in the middle, 7 and 7.5
    // (whole number 7), 8.0 (the id 8).
    const std::vector<Shown> loaded{{Num::integer(5), 1}, {Num::integer(3), 2}, {std::nullopt, 3},
                                    {Num::integer(7), 4}, {Num::real(7.5), 5},  {Num::real(8.0), 6},
                                    {Num::integer(4), 7}, {std::nullopt, 8},    {Num::integer(5), 9}};
    struct Sequence {
        const char* name;
        std::vector<Event> events;
    };
    const std::vector<Sequence> sequences{
        {"new orders at the top, then one executed",
         {{Js(20), "pending", {}}, {Js(21), "pending", {}}, {Js(20), "executed", 1}}},
        {"modify and cancel at the top, the middle and the bottom",
         {{Js(3), "pending", 1}, {Js(4), "pending", 0}, {Js(5), "pending", 1}, {Js(4), "cancelled", 1}}},
        {"an executed order whose id has two rows, and one of 8 given as 8",
         {{Js(5), "executed", 1}, {Js(8), "executed", 1}, {Js(5), "executed", 1}}},
        {"ids that share a whole number", {{Js(7.5), "executed", 1}, {Js(7), "pending", 1}, {Js(7.5), "deleted", {}}}},
        {"rows without an id",
         {{std::nullopt, "pending", 1}, {std::nullopt, "executed", 1}, {std::nullopt, "deleted", {}}}},
        {"executed trades come once; deleted ones go from anywhere",
         {{Js(30), "executed", {}},
          {Js(30), "executed", {}},
          {Js(3), "deleted", {}},
          {Js(5), "deleted", {}},
          {Js(4), "deleted", {}},
          {Js(31), "executed", 0},
          {Js(8.0), "deleted", {}}}},
        {"orders placed again that the list shows, one of them twice",
         {{Js(3), "pending", {}}, {Js(5), "pending", {}}, {Js(8), "pending", {}}, {Js(3), "pending", {}}}},
        {"an order placed, modified twice and executed",
         {{Js(40), "pending", {}},
          {Js(40), "pending", 1},
          {Js(40), "pending", 0},
          {Js(40), "executed", 1},
          {Js(40), "executed", {}}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        std::vector<TradeData> rows;
        for (const Shown& s : loaded) rows.push_back(row(s));
        pending->rows.setRows(rows);
        trades->rows.setRows(rows);
        pending->refresh();
        trades->refresh();
        Reference pendingRef(loaded);
        Reference tradesRef(loaded);
        int tag = 100;
        for (const Event& e : sequence.events) {
            ++tag;
            Js trade{{"symbolName", "SILVER"}, {"price", tag}, {"tradeType", "buy"}, {"status", e.status}};
            if (e.id) trade["tradeId"] = *e.id;
            Js event{{"trade", trade}};
            if (e.tradeStatus) event["tradeStatus"] = *e.tradeStatus;
            dispatcher->handle(QByteArray::fromStdString(event.dump()));
            pendingRef.pending(idOf(e.id), e.status, e.tradeStatus, tag);
            tradesRef.trades(idOf(e.id), e.status, tag);
            const std::string what = event.dump();
            ASSERT_EQ(shownBy(*pending), pendingRef.shown()) << "pending orders after " << what;
            ASSERT_EQ(shownBy(*trades), tradesRef.shown()) << "trades after " << what;
        }
        // The symbol index followed the edits: a quote reaches every GOLD order and no other.
        json::Parser parser;
        const QByteArray quote = QByteArray::fromStdString(
            Js{{"status", true}, {"data", {{"symbol", "GOLD"}, {"bid", 11}, {"ask", 12}, {"ltp", 11.5}}}}.dump());
        pending->listenTradeScriptFromSocket(SocketService::Message::fromJson(*parser.parseObject(quote)));
        const auto check = [](const auto& shownRows, const char* list) {
            for (const TradeData& r : shownRows) {
                const bool gold = r.symbolName == QLatin1String("GOLD");
                EXPECT_EQ(r.currentPrice() != 0.0, gold) << list << " row tagged " << r.price->toInt();
            }
        };
        check(pending->arrTradeList(), "pending");
    }
}

// A long run of orders placed and executed, as a busy day brings them, keeps the pending orders as
// the plain rules do while the rows' store packs itself on the way.
TEST_F(TradeListEventsTest, ALongRunOfPlacedAndExecutedOrdersKeepsTheRows) {
    std::vector<Shown> loaded;
    for (int i = 0; i < 200; ++i) loaded.push_back({Num::integer(i), i});
    std::vector<TradeData> rows;
    for (const Shown& s : loaded) rows.push_back(row(s));
    pending->rows.setRows(rows);
    pending->refresh();
    pending->selectTrade(150);
    Reference reference(loaded);
    std::uint32_t seed = 11;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    std::vector<int> open;
    for (int i = 0; i < 200; ++i) open.push_back(i);
    for (int i = 0; i < 1500; ++i) {
        const bool place = open.size() < 50 || next() % 2 == 0;
        int id = 0;
        if (place) {
            id = 1000 + i;
            open.push_back(id);
        } else {
            const std::size_t at = (next() >> 8) % open.size();
            id = open[at];
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
        }
        Js event{{"trade", {{"tradeId", id}, {"price", i}, {"status", place ? "pending" : "executed"}}}};
        if (!place) event["tradeStatus"] = 1;
        dispatcher->handle(QByteArray::fromStdString(event.dump()));
        reference.pending(Num::integer(id), place ? "pending" : "executed", place ? std::nullopt : std::optional(1), i);
    }
    EXPECT_EQ(shownBy(*pending), reference.shown());
    const bool selectedOpen = std::find(open.begin(), open.end(), 150) != open.end();
    ASSERT_EQ(pending->selectedTrade() != nullptr, selectedOpen);
    if (selectedOpen) {
        EXPECT_EQ(pending->selectedTrade()->tradeId, Num::integer(150));
    }
    EXPECT_EQ(pending->selectedTradeId(), 150) << "the selection is the record id, kept while it is gone";
}

}  // namespace

}  // namespace trade_list_events_test

// One event-channel "trade" event with a trade and a position part, decoded and applied to open
// pending-order, trade and net-position windows of 2,000 rows each, against the bare parse of it.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "net/SocketService.h"
#include "net/TradeEventDispatcher.h"
#include "ui/orders/PositionController.h"

namespace {

using myTradeListModelClass::TradeData;
using positionModelClass::positionListData;
using tradeEventTargets::Kind;
using tradeEventTargets::RowKey;
using tradeEventTargets::RowKeyHash;

using benchSupport::fastest;

constexpr int rowCount = 2000;
constexpr int symbolCount = 400;
// The row the event replaces in each window.
constexpr int eventRow = 1234;

QString symbolName(int row) { return QStringLiteral("SYM%1APRFUT").arg(row % symbolCount); }

// An order modified while pending: its row is replaced at the top of the pending orders ("tradeStatus"
// 1), and its symbol's net position changes. The shape the server sends.
const QByteArray& tradeEvent() {
    static const QByteArray text = [] {
        const std::string id = std::to_string(eventRow);
        const std::string symbol = symbolName(eventRow).toStdString();
        std::string out =
            R"({"trade":{"tradeId":)" + id +
            R"(,"userId":12,"naOfUser":"Client One","sequence":88123,)"
            R"("userName":"c1","symbolId":)" +
            id + R"(,"symbolName":")" + symbol +
            R"(","symbolTitle":"SYM APR","price":62450.5,"quantity":2,"parentUserName":"m1","lotSize":100,)"
            R"("totalQuantity":200,"stopLoss":0,"total":12490100.0,"orderType":"limit","orderTypeValue":"Limit",)"
            R"("tradeType":"buy","tradeTypeValue":"Buy","exchangeId":4,"exchangeName":"MCX",)"
            R"("productTypeMain":"future","productType":"intraday","productTypeValue":"Intraday",)"
            R"("brokerageAmount":12.5,"ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1",)"
            R"("status":"pending","createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T09:16:10.250Z",)"
            R"("executionDateTime":"","profitLoss":0,"oddLotTrade":0,"referencePrice":62440},"tradeStatus":1,)"
            R"("position":{"data":{"positionData":[{"_id":9001,"userId":12,"symbolId":)" +
            id + R"(,"symbolName":")" + symbol +
            R"(","buyQuantity":2,"buyPrice":62450.5,"buyLotSize":100,"buyTotalQuantity":200,"buyTotal":12490100.0,)"
            R"("buyStopLoss":0,"sellQuantity":1,"sellPrice":62500,"sellLotSize":100,"sellTotalQuantity":100,)"
            R"("sellTotal":6250000,"sellStopLoss":0,"quantity":1,"price":62450.5,"lotSize":100,"totalQuantity":100,)"
            R"("totalSLQuantity":0,"slQuantity":0,"totalLimitQuantity":0,"limitQuantity":0,"total":6245050.0,)"
            R"("stopLoss":0,"productType":"intraday","tradeType":"buy","tradeMargin":10,"tradeMarginPrice":5.25,)"
            R"("tradeMarginTotal":624505.0,"profitLoss":-125.5,"brokerageTotal":12.5,"isRunCarryForward":false,)"
            R"("exchangeId":4,"createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250Z",)"
            R"("__v":0,"profitAndLossSharing":20}],"tradeId":50001,"userId":12,"parentId":3,"role":4,)"
            R"("naOfUser":"Client One","userName":"c1","symbolId":)" +
            id + R"(,"buyQuantity":2,"sellQuantity":1,"symbolName":")" + symbol +
            R"(","symbolTitle":"SYM APR","price":"62450.50","clientCount":1,"quantity":1,"lotSize":100,)"
            R"("totalQuantity":100,"stopLoss":0,"total":6245050.0,"buyTotalQuantity":200,"buyTotal":12490100.0,)"
            R"("buyPrice":62450.5,"ask":62455,"bid":62450.0,"ltp":62452.5,"sellTotalQuantity":100,)"
            R"("sellTotal":6250000,"sellPrice":62500,"orderType":"market","orderTypeValue":"Market",)"
            R"("tradeType":"buy","tradeTypeValue":"Buy","exchangeId":4,"exchangeName":"MCX",)"
            R"("productType":"intraday","productTypeValue":"Intraday","brokerageAmount":37.5,)"
            R"("ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1","status":"open",)"
            R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250Z","oddLotTrade":0,)"
            R"("parentUserName":"m1","profitAndLossSharing":20,"tradeSecond":40,"positionDays":"2",)"
            R"("positionUsers":1}}})";
        return QByteArray::fromStdString(out);
    }();
    return text;
}

// A list window as a screen keeps it: rows top first, and an index from id to row, so an event finds
// its rows without a scan.
template <class Row>
class IndexedRows {
public:
    using Iterator = typename std::list<Row>::iterator;

    bool has(const RowKey& id) const { return index_.count(id) != 0; }
    Iterator find(const RowKey& id) {
        const auto it = index_.find(id);
        return it == index_.end() ? rows_.end() : it->second;
    }
    void removeAll(const RowKey& id) {
        const auto [first, last] = index_.equal_range(id);
        for (auto it = first; it != last; ++it) rows_.erase(it->second);
        index_.erase(first, last);
    }
    void insertAtTop(const RowKey& id, Row row) {
        rows_.push_front(std::move(row));
        index_.emplace(id, rows_.begin());
    }
    std::size_t size() const { return rows_.size(); }

private:
    std::list<Row> rows_;
    std::unordered_multimap<RowKey, Iterator, RowKeyHash> index_;
};

class BenchTradeRows : public BaseController, public tradeEventTargets::TradeRowsTarget {
public:
    BenchTradeRows() {
        for (int row = rowCount - 1; row >= 0; --row) {
            TradeData t{.tradeId = Num::integer(row), .symbolName = symbolName(row)};
            rows.insertAtTop(RowKey(t.tradeId), std::move(t));
        }
    }
    bool isFiltered() const override { return false; }
    bool hasTrade(const RowKey& id) const override { return rows.has(id); }
    void removeTrades(const RowKey& id) override { rows.removeAll(id); }
    void insertTradeAtTop(TradeData&& trade) override {
        const RowKey id(trade.tradeId);
        rows.insertAtTop(id, std::move(trade));
    }
    // A grid model tells its view of the rows that changed; here only counted.
    void refresh() override { ++refreshes; }
    void addSymbolInSocket(const QString& name) override { SocketService::shared().addSymbolInSocket(name); }

    IndexedRows<TradeData> rows;
    std::size_t refreshes = 0;
};
class BenchPending : public BenchTradeRows {};
class BenchTrades : public BenchTradeRows {};

// A run of the core with the three windows open and their symbols subscribed; no channel is opened.
class EventRun {
public:
    EventRun() : core_(benchSupport::offlineSettings(dir_)), dispatcher_(core_) {
        tradeEventTargets::add<Kind::PendingOrders, BenchPending>();
        tradeEventTargets::add<Kind::Trades, BenchTrades>();
        tradeEventTargets::add<Kind::NetPositions, PositionController>();
        pending = core_.registry().put(std::make_unique<BenchPending>());
        trades = core_.registry().put(std::make_unique<BenchTrades>());
        // The real net-position list with its rows; its first load fails against no server.
        positions = core_.registry().put(std::make_unique<PositionController>());
        std::vector<positionListData> rows;
        for (int row = 0; row < rowCount; ++row)
            rows.push_back({.symbolId = Num::integer(row), .symbolName = symbolName(row)});
        positions->dataSource.setRows(std::move(rows));
        QObject::connect(positions, &BaseController::rebuildRequested, positions, [this] { ++positionRefreshes; });
        // Most recent first, as the windows' loads left it.
        for (int s = 0; s < symbolCount; ++s) core_.state().arrSymbolNames.prepend(symbolName(s));
    }
    ~EventRun() {
        core_.registry().clear();
        tradeEventTargets::clear();
    }

    TradeEventDispatcher& dispatcher() { return dispatcher_; }
    BenchPending* pending = nullptr;
    BenchTrades* trades = nullptr;
    PositionController* positions = nullptr;
    std::size_t positionRefreshes = 0;

private:
    QTemporaryDir dir_;
    AppCore core_;
    TradeEventDispatcher dispatcher_;
};

using benchSupport::countBytes;

// The baseline: simdjson's DOM parse of the event alone.
void BM_trade_event_parse_bare(benchmark::State& state) {
    const QByteArray& text = tradeEvent();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text.constData(), static_cast<std::size_t>(text.size())).get(root)) {
            state.SkipWithError("the event does not parse");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    countBytes(state, text);
}
BENCHMARK(BM_trade_event_parse_bare)->ComputeStatistics("min", fastest);

// The handler: parse, read both parts, replace the pending row at the top, subscribe its symbol (known
// already, so nothing is sent) and replace the net position.
void BM_trade_event_parse_and_apply(benchmark::State& state) {
    const QByteArray& text = tradeEvent();
    EventRun run;
    for (auto _ : state) run.dispatcher().handle(text);
    const auto iterations = static_cast<std::size_t>(state.iterations());
    if (run.pending->refreshes != iterations || run.positionRefreshes != iterations ||
        run.pending->rows.size() != rowCount || run.positions->arrPosition().size() != rowCount)
        state.SkipWithError("the event was not applied");
    countBytes(state, text);
    state.counters["event_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_trade_event_parse_and_apply)->ComputeStatistics("min", fastest);

}  // namespace

// One event-channel "trade" event decoded and applied to the open list windows.
// - The real Pending Orders, Trades and Net Position controllers, each alone in a core, through the
//   real dispatcher at 1,000, 10,000 and 100,000 rows, without views: each list's own cost of an event
//   should not grow with its rows: at most 20 us an event at 100,000 rows on the median (a ratio of
//   events of a few microseconds swings with the machine's noise). Each reports the median and the
//   fastest event beside the library's mean, and the run ends with each list's 100k median and, for
//   reference, its 100k/1k ratio.
// - The three windows open at once with their views shown (offscreen, unsorted), 100,000 rows each:
//   one executed trade (its pending row goes, the trade comes in at the top, its net position
//   changes), at most 1 ms.
// - A long day: 20,000 executed trades coming in at the top of Trades, on lists of 1,000 and 100,000
//   rows: the worst event's CPU time in each repetition, at most 3 ms on the median of the repetitions
//   (the rows held must not all move when the list outgrows its store); the worst of all beside it,
//   which one hiccup of a busy machine in ten repetitions sets.
// - A second line kept for comparison: stand-in windows on std::list against the bare parse.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "core/WritesInFlight.h"
#include "net/SocketService.h"
#include "net/TradeEventDispatcher.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/SuccessTradeListScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/widgets/Fonts.h"

namespace trade_event_bench {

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

// An order modified while pending: its row is replaced where it stands in the pending orders ("tradeStatus"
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
    bool replace(const RowKey& id, Row row) {
        const Iterator at = find(id);
        if (at == rows_.end()) return false;
        *at = std::move(row);
        return true;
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

template <class Target>
class BenchTradeRows : public BaseController, public Target {
public:
    BenchTradeRows() {
        for (int row = rowCount - 1; row >= 0; --row) {
            TradeData t{.tradeId = Num::integer(row), .symbolName = symbolName(row)};
            rows.insertAtTop(RowKey(t.tradeId), std::move(t));
        }
    }
    bool isFiltered() const override { return false; }
    bool replaceTrade(TradeData&& trade) override {
        const RowKey id(trade.tradeId);
        return !id.isAbsent() && rows.replace(id, std::move(trade));
    }
    bool hasTrade(const RowKey& id) const override { return rows.has(id); }
    void removeTrades(const RowKey& id) override { rows.removeAll(id); }
    void insertTradeAtTop(TradeData&& trade) override {
        const RowKey id(trade.tradeId);
        rows.insertAtTop(id, std::move(trade));
    }
    // A grid model tells its view of the rows that changed; here only counted.
    void refresh() override { ++refreshes; }

    IndexedRows<TradeData> rows;
    std::size_t refreshes = 0;
};
class BenchPending : public BenchTradeRows<tradeEventTargets::PendingRowsTarget> {
public:
    void addSymbolInSocket(const QString& name) override { SocketService::shared().addSymbolInSocket(name); }
};
class BenchTrades : public BenchTradeRows<tradeEventTargets::TradeRowsTarget> {};

// A run of the core with the three windows open and their symbols subscribed; no channel is opened.
class EventRun {
public:
    EventRun() : core_(benchSupport::offlineSettings(dir_)), dispatcher_(core_) {
        tradeEventTargets::add<Kind::PendingOrders, BenchPending>();
        tradeEventTargets::add<Kind::Trades, BenchTrades>();
        tradeEventTargets::add<Kind::NetPositions, PositionController>();
        pending = core_.registry().put(std::make_unique<BenchPending>());
        trades = core_.registry().put(std::make_unique<BenchTrades>());
        // The real net-position list with its rows; its first load fails against no server, and its end
        // is waited for (5 s at the most): while it is out, every event is also kept for the list to come.
        positions = core_.registry().put(std::make_unique<PositionController>());
        QElapsedTimer waited;
        waited.start();
        while (positions->isLoadingList() && waited.elapsed() < 5000) QApplication::processEvents();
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
void BM_trade_event_parse_bare(benchmark::State& state) { benchSupport::bareParse(state, tradeEvent()); }
BENCHMARK(BM_trade_event_parse_bare)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_trade_event_parse_bare");

// The handler: parse, read both parts, replace the pending row where it stands, subscribe its symbol (known
// already, so nothing is sent) and replace the net position.
void BM_trade_event_parse_and_apply(benchmark::State& state) {
    const QByteArray& text = tradeEvent();
    EventRun run;
    if (run.positions->isLoadingList()) {
        state.SkipWithError("the net positions' first load did not end");
        return;
    }
    const benchSupport::SlowDown slow(&text);
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
        run.dispatcher().handle(text);
    }
    const auto iterations = static_cast<std::size_t>(state.iterations());
    if (run.pending->refreshes != iterations || run.positionRefreshes != iterations ||
        run.pending->rows.size() != rowCount || run.positions->arrPosition().size() != rowCount)
        state.SkipWithError("the event was not applied");
    countBytes(state, text);
    state.counters["event_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_trade_event_parse_and_apply)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_trade_event_parse_and_apply");

// ---- the real windows

// Rows of a list, the i-th with id i; the windows' symbols repeat every `symbolCount` rows.
TradeData realTrade(std::int64_t id, const char* status) {
    const int symbol = static_cast<int>(id % symbolCount);
    TradeData t;
    t.tradeId = Num::integer(id);
    t.userId = Num::integer(12);
    t.naOfUser = QStringLiteral("Client One");
    t.userName = QStringLiteral("client%1").arg(id % 40);
    t.parentUserName = QStringLiteral("master%1").arg(id % 7);
    t.symbolId = Num::integer(symbol);
    t.symbolName = symbolName(symbol);
    t.symbolTitle = QStringLiteral("SYM APR");
    t.price = Num::real(62450.5);
    t.quantity = Num::integer(2);
    t.lotSize = Num::integer(100);
    t.totalQuantity = Num::integer(200);
    t.orderTypeValue = QStringLiteral("Limit");
    t.tradeType = id % 2 ? QStringLiteral("sell") : QStringLiteral("buy");
    t.tradeTypeValue = id % 2 ? QStringLiteral("Sell") : QStringLiteral("Buy");
    t.exchangeName = QStringLiteral("MCX");
    t.productTypeValue = QStringLiteral("Intraday");
    t.status = QString::fromLatin1(status);
    return t;
}

positionListData realPosition(std::int64_t symbolId) {
    positionListData p;
    p.symbolId = Num::integer(symbolId);
    p.symbolName = symbolName(static_cast<int>(symbolId));
    p.exchangeName = QStringLiteral("MCX");
    p.totalQuantity = Num::integer(100);
    p.price = Num::real(62450.5);
    p.bid = Num::real(62450.0);
    p.ask = Num::integer(62455);
    p.profitAndLossSharing = Num::integer(20);
    return p;
}

std::string tradePart(std::int64_t id, const char* status) {
    const std::string symbol = symbolName(static_cast<int>(id % symbolCount)).toStdString();
    return R"({"tradeId":)" + std::to_string(id) +
           R"(,"userId":12,"naOfUser":"Client One","userName":"c1","symbolId":)" + std::to_string(id % symbolCount) +
           R"(,"symbolName":")" + symbol +
           R"(","symbolTitle":"SYM APR","price":62450.5,"quantity":2,"parentUserName":"m1","lotSize":100,)"
           R"("totalQuantity":200,"orderType":"limit","orderTypeValue":"Limit","tradeType":"buy",)"
           R"("tradeTypeValue":"Buy","exchangeId":4,"exchangeName":"MCX","productTypeValue":"Intraday",)"
           R"("status":")" +
           status + R"(","createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T09:16:10.250Z"})";
}

std::string positionData(std::int64_t symbolId, double bid) {
    const std::string symbol = symbolName(static_cast<int>(symbolId)).toStdString();
    return R"({"symbolId":)" + std::to_string(symbolId) + R"(,"symbolName":")" + symbol +
           R"(","exchangeName":"MCX","totalQuantity":100,"price":62450.5,"bid":)" + std::to_string(bid) +
           R"(,"ask":62455,"ltp":62452.5,"profitAndLossSharing":20,"status":"open"})";
}

QByteArray eventText(const std::string& members) { return QByteArray::fromStdString("{" + members + "}"); }

enum class List { PendingOrders, Trades, NetPosition };

const char* listName(List list) {
    switch (list) {
        case List::PendingOrders:
            return "Pending Orders";
        case List::Trades:
            return "Trades";
        case List::NetPosition:
            return "Net Position";
    }
    return "";
}

// The ids of the rows a run's events take out: at first the loaded rows in a random order, then the
// rows the run's own events put in, oldest first. Each is taken out once, so it is always there.
class Victims {
public:
    explicit Victims(int rows) : rows_(rows), order_(static_cast<std::size_t>(rows)) {
        for (int i = 0; i < rows; ++i) order_[static_cast<std::size_t>(i)] = i;
        std::mt19937 random(48);
        std::shuffle(order_.begin(), order_.end(), random);
    }
    // For the i-th event pair; the pair's new row has id rows + i.
    std::int64_t at(std::int64_t i) const { return i < rows_ ? order_[static_cast<std::size_t>(i)] : i; }

private:
    std::int64_t rows_;
    std::vector<std::int64_t> order_;
};

// The real windows in a core that reaches no server, their first loads ended, each holding `rows`
// rows; their symbols are subscribed already, so nothing is sent.
class RealWindows {
public:
    // The trades' ids start at `tradeIds`, so an executed pending order is not among them.
    RealWindows(int rows, std::initializer_list<List> open, bool withViews, std::int64_t tradeIds = 0)
        : core_(benchSupport::offlineSettings(dir_)), dispatcher_(core_) {
        fonts::loadBundledFonts();
        dispatcher_.setSubscribeAll([] {});
        for (int s = 0; s < symbolCount; ++s) core_.state().arrSymbolNames.prepend(symbolName(s));
        tradeEventTargets::add<Kind::PendingOrders, TradeListController>();
        tradeEventTargets::add<Kind::Trades, SuccessTradeListController>();
        tradeEventTargets::add<Kind::NetPositions, PositionController>();
        for (List list : open) {
            if (list == List::PendingOrders) {
                pending = core_.registry().put(std::make_unique<TradeListController>());
                settle([this] { return pending->isClearLoading(); });
                std::vector<TradeData> loaded;
                loaded.reserve(static_cast<std::size_t>(rows));
                for (int i = 0; i < rows; ++i) loaded.push_back(realTrade(i, "pending"));
                pending->rows.setRows(std::move(loaded));
                pending->refresh();
                if (withViews) pendingView = show<TradeListScreen>();
            } else if (list == List::Trades) {
                trades = core_.registry().put(std::make_unique<SuccessTradeListController>());
                trades->isFirstLoadSkipped = true;
                std::vector<TradeData> loaded;
                loaded.reserve(static_cast<std::size_t>(rows));
                for (int i = 0; i < rows; ++i) loaded.push_back(realTrade(tradeIds + i, "executed"));
                trades->rows.setRows(std::move(loaded));
                trades->refresh();
                if (withViews) tradesView = show<SuccessTradeListScreen>();
            } else {
                positions = core_.registry().put(std::make_unique<PositionController>());
                settle([this] { return positions->isApplyLoading(); });
                std::vector<positionListData> loaded;
                loaded.reserve(static_cast<std::size_t>(rows));
                for (int i = 0; i < rows; ++i) loaded.push_back(realPosition(i));
                positions->takeRows(std::move(loaded));
                if (withViews) positionsView = show<PositionScreen>();
            }
        }
        if (withViews) settleViews();
    }
    ~RealWindows() {
        pendingView.reset();
        tradesView.reset();
        positionsView.reset();
        core_.registry().clear();
        tradeEventTargets::clear();
    }

    TradeEventDispatcher& dispatcher() { return dispatcher_; }
    // Lets the views lay out and paint what the events changed.
    static void settleViews() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    bool sorted() const {
        return (pendingView && pendingView->grid()->isSorted()) || (tradesView && tradesView->grid()->isSorted()) ||
               (positionsView && positionsView->grid()->isSorted());
    }

    TradeListController* pending = nullptr;
    SuccessTradeListController* trades = nullptr;
    PositionController* positions = nullptr;
    std::unique_ptr<TradeListScreen> pendingView;
    std::unique_ptr<SuccessTradeListScreen> tradesView;
    std::unique_ptr<PositionScreen> positionsView;

private:
    // The first load fails against no server; its end is waited for (5 s at the most).
    template <class Busy>
    static void settle(Busy busy) {
        QElapsedTimer waited;
        waited.start();
        while (busy() && waited.elapsed() < 5000) QApplication::processEvents();
    }
    template <class Screen>
    static std::unique_ptr<Screen> show() {
        auto screen = std::make_unique<Screen>();
        screen->build();
        screen->resize(1600, 860);
        screen->show();
        return screen;
    }

    QTemporaryDir dir_;
    AppCore core_;
    TradeEventDispatcher dispatcher_;
};

// Each event's time, for the median and the fastest beside the library's mean.
class EventTimes {
public:
    // The seconds `apply` took.
    template <class Apply>
    double time(Apply apply) {
        const auto start = std::chrono::steady_clock::now();
        apply();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        times_.push_back(seconds * 1e6);
        return seconds;
    }
    double median() {
        if (times_.empty()) return 0;
        std::nth_element(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(times_.size() / 2), times_.end());
        return times_[times_.size() / 2];
    }
    double fastest() const { return times_.empty() ? 0 : *std::min_element(times_.begin(), times_.end()); }
    void report(benchmark::State& state) {
        state.counters["median_us"] = median();
        state.counters["fastest_us"] = fastest();
    }

private:
    std::vector<double> times_;
};

// Each list's median and fastest event by row count, and the three windows' median event, judged when
// the run ends (printed to stderr, so that a machine-readable report on stdout stays as it is). A
// benchmark repeated keeps each repetition's figures: the median of the medians is judged, beside the
// fastest event of all.
struct ListFigures {
    static constexpr double largeBudgetUs = 20;
    static constexpr double threeWindowsBudgetUs = 1000;
    struct Runs {
        std::vector<double> medians;
        double fastest = 0;
        void add(double median, double fast) {
            fastest = medians.empty() ? fast : std::min(fastest, fast);
            medians.push_back(median);
        }
        double median() const {
            std::vector<double> sorted = medians;
            std::sort(sorted.begin(), sorted.end());
            return sorted[sorted.size() / 2];
        }
    };
    std::map<List, std::map<int, Runs>> byList;
    Runs threeWindows;
    // The worst event's CPU time of each repetition while 20,000 trades came in, by the rows Trades
    // started with; the budget is for their median.
    static constexpr double worstEventBudgetUs = 3000;
    std::map<int, std::vector<double>> worstAsTradesGrow;
};
ListFigures& listFigures() {
    static ListFigures figures;
    return figures;
}

bool judgeListFigures(std::FILE* out) {
    const ListFigures& figures = listFigures();
    bool within = true;
    if (!figures.byList.empty()) {
        std::fprintf(out,
                     "\nA trade event on a list of 100,000 rows (budget %.0f us, median) and against one of "
                     "1,000 (for reference)\n",
                     ListFigures::largeBudgetUs);
        std::fprintf(out, "  %-16s %10s %10s %10s %10s %10s\n", "", "1k median", "100k med.", "ratio", "1k fast.",
                     "ratio");
        for (const auto& [list, bySize] : figures.byList) {
            const auto small = bySize.find(1000);
            const auto large = bySize.find(100000);
            if (small == bySize.end() || large == bySize.end()) continue;
            const double smallMedian = small->second.median();
            const double largeMedian = large->second.median();
            const bool listWithin = largeMedian <= ListFigures::largeBudgetUs;
            within = within && listWithin;
            std::fprintf(out, "  %-16s %8.2fus %8.2fus %9.2fx %8.2fus %9.2fx  %s\n", listName(list), smallMedian,
                         largeMedian, largeMedian / smallMedian, small->second.fastest,
                         large->second.fastest / small->second.fastest, listWithin ? "within" : "OVER");
        }
    }
    if (!figures.threeWindows.medians.empty()) {
        const double median = figures.threeWindows.median();
        const bool viewsWithin = median <= ListFigures::threeWindowsBudgetUs;
        within = within && viewsWithin;
        std::fprintf(out,
                     "\nAn executed trade on the three windows shown, 100,000 rows each: median %.1f us  "
                     "budget %.0f us: %s\n",
                     median, ListFigures::threeWindowsBudgetUs, viewsWithin ? "within" : "OVER");
    }
    if (!figures.worstAsTradesGrow.empty()) {
        std::fprintf(out,
                     "\nThe worst of 20,000 executed trades coming in at the top of Trades, in CPU time: the median "
                     "of the repetitions' worst (budget %.0f us) and the worst of all\n",
                     ListFigures::worstEventBudgetUs);
        std::fprintf(out, "  %-16s %10s %10s %12s\n", "", "median", "worst", "repetitions");
        for (const auto& [rows, worsts] : figures.worstAsTradesGrow) {
            std::vector<double> sorted = worsts;
            std::sort(sorted.begin(), sorted.end());
            const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                                    : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
            const bool medianWithin = median <= ListFigures::worstEventBudgetUs;
            within = within && medianWithin;
            std::fprintf(out, "  from %6d rows %8.0fus %8.0fus %12zu  %s\n", rows, median, sorted.back(), sorted.size(),
                         medianWithin ? "within" : "OVER");
        }
    }
    return within;
}
[[maybe_unused]] const bool listFiguresJudged = benchSupport::addFinalTable(judgeListFigures);

// Per iteration one row comes in at the top of the list and one goes from anywhere in it, so the list
// keeps its size:
// - Pending Orders: an order placed, and another executed (its row goes);
// - Trades: a trade executed, and another deleted;
// - Net Position: a new symbol's position, and another's gone (a third event changes one in place).
// The library's time is per iteration (its two or three events), the median and the fastest per
// event; the event texts are made beforehand.
void BM_trade_event_real_list(benchmark::State& state, List list) {
    const int rows = static_cast<int>(state.range(0));
    RealWindows windows(rows, {list}, false);
    const Victims victims(rows);
    const auto iterations = static_cast<std::int64_t>(state.max_iterations);
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(iterations) * 3);
    for (std::int64_t i = 0; i < iterations; ++i) {
        const std::int64_t fresh = rows + i;
        const std::int64_t old = victims.at(i);
        switch (list) {
            case List::PendingOrders:
                texts.push_back(eventText(R"("trade":)" + tradePart(fresh, "pending")));
                texts.push_back(eventText(R"("trade":)" + tradePart(old, "executed") + R"(,"tradeStatus":1)"));
                break;
            case List::Trades:
                texts.push_back(eventText(R"("trade":)" + tradePart(fresh, "executed")));
                texts.push_back(eventText(R"("trade":)" + tradePart(old, "deleted")));
                break;
            case List::NetPosition: {
                const std::string trade = R"("trade":)" + tradePart(fresh, "executed");
                texts.push_back(eventText(trade + R"(,"position":{"data":)" + positionData(fresh, 62451.25) + "}"));
                texts.push_back(eventText(trade + R"(,"position":{"symbolId":)" + std::to_string(old) + "}"));
                const std::int64_t changed = victims.at(i + 1);
                texts.push_back(eventText(trade + R"(,"position":{"data":)" +
                                          positionData(changed, 62440.0 + static_cast<double>(i % 20)) + "}"));
                break;
            }
        }
    }
    EventTimes times;
    std::size_t next = 0;
    const std::size_t perIteration = list == List::NetPosition ? 3 : 2;
    for (auto _ : state) {
        double seconds = 0;
        for (std::size_t e = 0; e < perIteration; ++e) {
            const QByteArray& text = texts[next++];
            seconds += times.time([&] {
                const benchSupport::CountedPart counted;
                windows.dispatcher().handle(text);
            });
        }
        state.SetIterationTime(seconds);
    }
    const std::size_t held = list == List::PendingOrders ? windows.pending->rows.rows().size()
                             : list == List::Trades      ? windows.trades->rows.rows().size()
                                                         : windows.positions->arrPosition().size();
    if (held != static_cast<std::size_t>(rows)) state.SkipWithError("the events were not applied as planned");
    times.report(state);
    state.SetItemsProcessed(static_cast<std::int64_t>(next));
    listFigures().byList[list][rows].add(times.median(), times.fastest());
}
BENCHMARK_CAPTURE(BM_trade_event_real_list, pending_orders, List::PendingOrders)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ZOLIQ_COUNTED("BM_trade_event_real_list/pending_orders");
BENCHMARK_CAPTURE(BM_trade_event_real_list, trades, List::Trades)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ZOLIQ_COUNTED("BM_trade_event_real_list/trades");
BENCHMARK_CAPTURE(BM_trade_event_real_list, net_position, List::NetPosition)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ZOLIQ_COUNTED("BM_trade_event_real_list/net_position");

// The three windows open with their views shown (offscreen, unsorted) and 100,000 rows each: one
// executed trade per iteration (its pending row goes, the trade comes in at the top of Trades, its
// symbol's net position changes). The event alone is timed; the views' paint runs between events.
void BM_trade_event_executed_with_views(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    RealWindows windows(rows, {List::PendingOrders, List::Trades, List::NetPosition}, true, 100'000'000);
    if (windows.sorted()) {
        state.SkipWithError("a view is sorted");
        return;
    }
    const Victims victims(rows);
    const auto iterations = static_cast<std::int64_t>(state.max_iterations);
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(iterations));
    for (std::int64_t i = 0; i < iterations; ++i) {
        const std::int64_t id = victims.at(i);
        texts.push_back(eventText(R"("trade":)" + tradePart(id, "executed") +
                                  R"(,"tradeStatus":1,"position":{"data":)" +
                                  positionData(id % symbolCount, 62440.0 + static_cast<double>(i % 20)) + "}"));
    }
    EventTimes times;
    std::size_t next = 0;
    for (auto _ : state) {
        const QByteArray& text = texts[next++];
        state.SetIterationTime(times.time([&] { windows.dispatcher().handle(text); }));
        // The rows' changes are announced and painted before the next event, as on screen.
        QApplication::processEvents();
    }
    if (windows.pending->rows.rowCount() != rows - static_cast<int>(next) ||
        windows.trades->rows.rowCount() != rows + static_cast<int>(next))
        state.SkipWithError("the events were not applied as planned");
    times.report(state);
    state.counters["budget_us"] = ListFigures::threeWindowsBudgetUs;
    listFigures().threeWindows.add(times.median(), times.fastest());
}
BENCHMARK(BM_trade_event_executed_with_views)
    ->Arg(100000)
    ->Iterations(1500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The UI thread's CPU time so far, in microseconds: a busy machine that takes the core away between
// two readings adds nothing to it.
double threadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// A long day in the three windows: Trades starts with `rows` rows and 20,000 executed trades come in
// at its top, one event each. The worst event's CPU time must not grow with what the events added.
void BM_trade_event_worst_as_trades_grow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    constexpr int events = 20000;
    RealWindows windows(rows, {List::PendingOrders, List::Trades, List::NetPosition}, false, 100'000'000);
    std::vector<QByteArray> texts;
    texts.reserve(events);
    for (int i = 0; i < events; ++i) {
        const std::int64_t id = 300'000'000 + i;
        texts.push_back(eventText(R"("trade":)" + tradePart(id, "executed") + R"(,"position":{"data":)" +
                                  positionData(id % symbolCount, 62440.0 + static_cast<double>(i % 20)) + "}"));
    }
    double worstUs = 0;
    int worstAt = -1;
    for (auto _ : state) {
        for (int i = 0; i < events; ++i) {
            const double before = threadCpuUs();
            windows.dispatcher().handle(texts[static_cast<std::size_t>(i)]);
            const double spent = threadCpuUs() - before;
            if (spent > worstUs) {
                worstUs = spent;
                worstAt = i;
            }
            // The changes the event left are announced before the next one, as on screen.
            QApplication::processEvents();
        }
        state.SetIterationTime(worstUs / 1e6);
    }
    if (windows.trades->rows.rowCount() != rows + events) state.SkipWithError("the events were not applied as planned");
    state.counters["worst_event_us"] = worstUs;
    state.counters["worst_event_at"] = worstAt;
    listFigures().worstAsTradesGrow[rows].push_back(worstUs);
}
BENCHMARK(BM_trade_event_worst_as_trades_grow)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Trades asks whether a ticked row's order has a write on its way at every rebuild of its window and at
// every start and end of any write while one is out. A day's 100,000 rows, all ticked by the select-all
// box, with one write out on an order not among them (so no early answer): each call within 1 ms.
struct BusyCheckFigures {
    static constexpr double budgetUs = 1000;
    // Each repetition's mean per call.
    std::vector<double> meansUs;
};
BusyCheckFigures& busyCheckFigures() {
    static BusyCheckFigures figures;
    return figures;
}

bool judgeBusyCheck(std::FILE* out) {
    std::vector<double> means = busyCheckFigures().meansUs;
    if (means.empty()) return true;
    std::sort(means.begin(), means.end());
    const double median = means[means.size() / 2];
    const bool within = median <= BusyCheckFigures::budgetUs;
    std::fprintf(out,
                 "\nTrades' busy check at 100,000 ticked rows with a write on its way: median %.3f us, fastest %.3f "
                 "us  budget %.0f us: %s\n",
                 median, means.front(), BusyCheckFigures::budgetUs, within ? "within" : "OVER");
    return within;
}
[[maybe_unused]] const bool busyCheckJudged = benchSupport::addFinalTable(judgeBusyCheck);

void BM_trades_busy_check_all_ticked(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    RealWindows windows(rows, {List::Trades}, false);
    windows.trades->isAllSelectedUpdate(true);
    WritesInFlight& writes = WritesInFlight::shared();
    const std::uint64_t ticket = writes.enter({writeRecords::order(Num::integer(std::int64_t{rows} + 12345))});
    bool busy = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const benchSupport::CountedPart counted;
        busy = windows.trades->isTickedBusy();
        benchmark::DoNotOptimize(busy);
    }
    const double spentUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    writes.leave(ticket);
    if (state.iterations() > 0) busyCheckFigures().meansUs.push_back(spentUs / static_cast<double>(state.iterations()));
    if (busy) state.SkipWithError("no ticked row's order is on its way");
    std::size_t ticked = 0;
    for (const TradeData& row : windows.trades->rows.rows()) ticked += row.isSelected ? 1 : 0;
    if (ticked != static_cast<std::size_t>(rows)) state.SkipWithError("the select-all box did not tick every row");
}
BENCHMARK(BM_trades_busy_check_all_ticked)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->ZOLIQ_COUNTED("BM_trades_busy_check_all_ticked");

}  // namespace

}  // namespace trade_event_bench

// What one quote costs on its way from the stream to the grids, against the bare parse of it.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "QuoteBook.h"
#include "ReportRows.h"
#include "WatchTab.h"
#include "core/AppCore.h"
#include "core/BaseController.h"
#include "model/Json.h"
#include "model/getScriptFromSocket.h"
#include "net/ApiService.h"
#include "net/SocketService.h"
#include "ui/grid/GridTableModel.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/TradeListController.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/UserWiseProfitAndLossController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"

namespace quote_bench {

namespace {

using bench::QuoteBook;
using Message = getScriptFromSocket::GetScriptFromSocket;

using benchSupport::fastest;

using benchSupport::countBytes;

// Each book must have been notified once per iteration, or the loop measured something else.
void checkChanges(benchmark::State& state, std::size_t before, std::size_t after) {
    if (after - before != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote was not applied");
}

// The baseline: simdjson's DOM parse alone, called as the reading kit calls it (unpadded input).
void BM_parse_simdjson_dom(benchmark::State& state) { benchSupport::bareParse(state, bench::quoteMessage()); }
BENCHMARK(BM_parse_simdjson_dom)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_parse_simdjson_dom");

// The same parse from an already padded buffer, which skips the copy into the parser's own.
void BM_parse_simdjson_dom_padded(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    const simdjson::padded_string padded(message.constData(), static_cast<std::size_t>(message.size()));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    countBytes(state, message);
}
BENCHMARK(BM_parse_simdjson_dom_padded)->ComputeStatistics("min", fastest);

// The reading kit's parse alone: its cost over the baseline.
void BM_parse_kit_object(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(message);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    countBytes(state, message);
}
BENCHMARK(BM_parse_kit_object)->ComputeStatistics("min", fastest);

// Parse and find every field the record reads, as its reader does (one walk an object), converting
// nothing: what finding the fields costs apart from turning them into values.
void BM_parse_and_find_every_key(benchmark::State& state) {
    using namespace getScriptFromSocket;
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(message);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        const json::Fields top(*root, GetScriptFromSocket::keys);
        benchmark::DoNotOptimize(&top);
        const json::Object data = *root->object("data");
        const json::Fields quote(data, ScriptData::keys);
        benchmark::DoNotOptimize(&quote);
        const json::Object depth = *data.object("depth");
        const json::Fields sides(depth, Depth::keys);
        benchmark::DoNotOptimize(&sides);
        for (std::string_view side : {std::string_view("buy"), std::string_view("sell")}) {
            json::Fields level(*depth.array(side), Buy::keys);
            while (level.next()) benchmark::DoNotOptimize(&level);
        }
    }
    countBytes(state, message);
}
BENCHMARK(BM_parse_and_find_every_key)->ComputeStatistics("min", fastest);

// Parse and read the whole record, as every receiver's input is made.
void BM_parse_and_read_quote(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(message);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        Message quote = Message::fromJson(*root);
        benchmark::DoNotOptimize(quote);
    }
    countBytes(state, message);
}
BENCHMARK(BM_parse_and_read_quote)->ComputeStatistics("min", fastest);

// Reading the record from a document parsed once: the decode's own cost.
void BM_read_parsed_quote(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    const std::optional<json::Object> root = parser.parseObject(message);
    for (auto _ : state) {
        Message quote = Message::fromJson(*root);
        benchmark::DoNotOptimize(quote);
    }
    countBytes(state, message);
}
BENCHMARK(BM_read_parsed_quote)->ComputeStatistics("min", fastest);

// A decoded quote taken into the market watch (a 200-row tab, a 500-symbol last-price log): its own
// copy, as the dispatch hands it, then every step of the watch and the announced row change.
void BM_watch_apply_decoded(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    const Message quote = Message::fromJson(*parser.parseObject(message));
    MarketWatchController watch(bench::benchClock());
    const std::shared_ptr<std::size_t> changes = bench::fillWatchTab(watch);
    const std::size_t before = *changes;
    for (auto _ : state) {
        watch.listenScriptFromSocket(quote);
        benchmark::ClobberMemory();
    }
    checkChanges(state, before, *changes);
    countBytes(state, message);
}
BENCHMARK(BM_watch_apply_decoded)->ComputeStatistics("min", fastest);

// The market watch doing all of it with one quote: parse, decode, and its listen operation.
void BM_watch_quote(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    MarketWatchController watch(bench::benchClock());
    const std::shared_ptr<std::size_t> changes = bench::fillWatchTab(watch);
    const std::size_t before = *changes;
    const benchSupport::SlowDown slow(&message);
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
        std::optional<json::Object> root = parser.parseObject(message);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        try {
            watch.listenScriptFromSocket(Message::fromJson(*root));
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    checkChanges(state, before, *changes);
    countBytes(state, message);
}
BENCHMARK(BM_watch_quote)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_watch_quote");

// A quote screen: a controller that takes every quote into its own book. Only the pop-up slots hold
// one: the app's pop-ups take their quotes through callbacks, so no screen of it fills these slots.
template <QuoteReceiver Slot>
class QuoteScreen : public BaseController {
public:
    void listen(SocketService::Message message) { book_.take(message); }
    const QuoteBook& book() const { return book_; }

private:
    QuoteBook book_;
};

// 1,000 trades, one a symbol, the quoted symbol's at the book's quote row, buys and sells by turns.
std::vector<myTradeListModelClass::TradeData> qbPopUpTrades() {
    std::vector<myTradeListModelClass::TradeData> trades;
    for (int i = 0; i < bench::bookRows; ++i) {
        trades.push_back({.tradeId = Num::integer(i + 1),
                          .symbolName = i == bench::quoteRow ? bench::quoteSymbol()
                                                             : QStringLiteral("SYM%1FUT").arg(i, 4, 10, QLatin1Char('0')),
                          .price = Num::real(100.5),
                          .tradeType = i % 2 == 0 ? QStringLiteral("buy") : QStringLiteral("sell")});
    }
    return trades;
}

// A run of the core with the quote stream service; no channel is ever opened.
class StreamRun {
public:
    StreamRun() : core_(benchSupport::offlineSettings(dir_)), service_(core_) {}

    // Each slot a screen of the app fills takes that screen's real controller, opened as the app opens
    // it: the market watch with a full tab, the pending orders and net positions with 1,000 rows, the
    // five live reports with the rows their own benchmarks load (1,000 each), and the user window's
    // Position and Pending Orders tabs with 1,000 rows.
    template <QuoteReceiver Slot>
    void attach() {
        if constexpr (Slot == QuoteReceiver::MarketWatch) {
            auto* watch = open(std::make_unique<MarketWatchController>(bench::benchClock()));
            service_.attachReceiver(Slot, &MarketWatchController::listenScriptFromSocket);
            counters_.push_back([changes = bench::fillWatchTab(*watch)] { return *changes; });
        } else if constexpr (Slot == QuoteReceiver::TradeList) {
            // The real pending-orders list: 1,000 orders over 250 symbols, four a symbol, the quoted
            // symbol's first order selected (its window follows it, so each quote is counted).
            auto* list = open(std::make_unique<TradeListController>(bench::benchClock()));
            std::vector<myTradeListModelClass::TradeData> orders;
            for (int i = 0; i < 1000; ++i) {
                const int symbol = i / 4;
                orders.push_back({.tradeId = Num::integer(i + 1),
                                  .symbolName = symbol == 0
                                                    ? bench::quoteSymbol()
                                                    : QStringLiteral("SYM%1FUT").arg(symbol, 4, 10, QLatin1Char('0')),
                                  .price = Num::real(100.5),
                                  .tradeType = i % 2 == 0 ? QStringLiteral("buy") : QStringLiteral("sell")});
            }
            list->rows.setRows(std::move(orders));
            list->refresh();
            list->selectTrade(1);
            service_.attachReceiver(Slot, &TradeListController::listenTradeScriptFromSocket);
            auto changes = std::make_shared<std::size_t>(0);
            QObject::connect(list, &TradeListController::selectedOrderChanged, list, [changes] { ++*changes; });
            counters_.push_back([changes] { return *changes; });
        } else if constexpr (Slot == QuoteReceiver::Position) {
            // The real net-position list: 1,000 rows, one a symbol, the quoted symbol's at the book's
            // quote row; each quote revalues that row, and both totals are summed again once per turn.
            auto* list = open(std::make_unique<PositionController>(bench::benchClock()));
            std::vector<positionModelClass::positionListData> rows;
            for (int i = 0; i < bench::bookRows; ++i) {
                positionModelClass::positionListData p{
                    .symbolId = Num::integer(i + 1),
                    .symbolName = i == bench::quoteRow ? bench::quoteSymbol()
                                                       : QStringLiteral("SYM%1FUT").arg(i, 4, 10, QLatin1Char('0')),
                    .price = Num::real(100.5),
                    .totalQuantity = Num::integer(i % 2 == 0 ? 100 : -100),
                    .ask = Num::real(101),
                    .bid = Num::real(100),
                    .profitAndLossSharing = Num::integer(30)};
                rows.push_back(std::move(p));
            }
            list->takeRows(std::move(rows));
            service_.attachReceiver(Slot, &PositionController::listenPositionScriptFromSocket);
            auto changes = std::make_shared<std::size_t>(0);
            const auto& quoted = list->arrPosition()[bench::quoteRow];
            quoted.scriptData.observable()->listen(list, [changes](const auto&) { ++*changes; });
            counters_.push_back([changes] { return *changes; });
        } else if constexpr (Slot == QuoteReceiver::ClientAccountReport) {
            auto* report = open(std::make_unique<ClientAccountReportController>());
            report->takeRows(bench::accountReportRows());
            service_.attachReceiver(Slot, &ClientAccountReportController::listenClientAccountScriptFromSocket);
            countChangedCells(report->rows);
        } else if constexpr (Slot == QuoteReceiver::SymbolWisePositionReport) {
            auto* report = open(std::make_unique<SymbolWisePositionReportController>());
            report->takeRows(bench::symbolWiseRows());
            service_.attachReceiver(Slot,
                                    &SymbolWisePositionReportController::listenSymbolWisePositionScriptFromSocket);
            countChangedCells(report->rows);
        } else if constexpr (Slot == QuoteReceiver::SymbolWisePL) {
            auto* report = open(std::make_unique<SymbolWisePLController>());
            report->takeRows(bench::symbolWiseRows());
            service_.attachReceiver(Slot, &SymbolWisePLController::listenSymbolWisePLScriptFromSocket);
            countChangedCells(report->rows);
        } else if constexpr (Slot == QuoteReceiver::ProfitAndLoss) {
            auto* report = open(std::make_unique<ProfitAndLossController>());
            report->takeRows(bench::profitLossRows());
            service_.attachReceiver(Slot, &ProfitAndLossController::listenUserWiseProfitLossScriptFromSocket);
            countChangedCells(report->dataSource);
        } else if constexpr (Slot == QuoteReceiver::UserWiseProfitAndLoss) {
            auto* report = open(std::make_unique<userWiseProfitAndLossController>());
            report->takeRows(bench::userWiseRows());
            service_.attachReceiver(Slot, &userWiseProfitAndLossController::listenUserWiseProfitLossScriptFromSocket);
            countChangedCells(report->dataSource);
        } else if constexpr (Slot == QuoteReceiver::PositionPopUp) {
            // The user window's Position tab: 1,000 positions, one a symbol, the quoted one at the
            // book's quote row.
            auto* tab = open(std::make_unique<PositionPopUpController>());
            std::vector<positionModelClass::positionListData> rows;
            for (int i = 0; i < bench::bookRows; ++i) {
                rows.push_back({.symbolId = Num::integer(i + 1),
                                .symbolName = i == bench::quoteRow
                                                  ? bench::quoteSymbol()
                                                  : QStringLiteral("SYM%1FUT").arg(i, 4, 10, QLatin1Char('0')),
                                .price = Num::real(100.5),
                                .totalQuantity = Num::integer(i % 2 == 0 ? 100 : -100),
                                .ask = Num::real(101),
                                .bid = Num::real(100)});
            }
            tab->takeRows(std::move(rows));
            service_.attachReceiver(Slot, &PositionPopUpController::listenPositionPopUpScriptFromSocket);
            countChangedCells(tab->rows);
        } else if constexpr (Slot == QuoteReceiver::OrderListPopUp) {
            // The user window's Pending Orders tab: 1,000 orders, one a symbol; a quote moves CMP.
            auto* tab = open(std::make_unique<OrderListPopUpController>(bench::benchClock()));
            tab->rows.setRows(qbPopUpTrades());
            service_.attachReceiver(Slot, &OrderListPopUpController::listenTradePopUpScriptFromSocket);
            // Its rows read the quote when drawn; the changed cells are marked at the flush.
            counters_.push_back([tab] {
                tab->rows.flushChanges();
                return tab->rows.lastFlushedRows().empty() ? std::size_t(0) : SIZE_MAX;
            });
        } else {
            auto* screen = core_.registry().put(std::make_unique<QuoteScreen<Slot>>());
            service_.attachReceiver(Slot, &QuoteScreen<Slot>::listen);
            counters_.push_back([screen] { return screen->book().changes(); });
        }
    }

    template <std::size_t... I>
    void attachAll(std::index_sequence<I...>) {
        (attach<static_cast<QuoteReceiver>(I)>(), ...);
    }

    SocketService& service() { return service_; }

    std::size_t changes() const {
        std::size_t least = SIZE_MAX;
        for (const auto& count : counters_) least = std::min(least, count());
        return least;
    }
    std::size_t receivers() const { return counters_.size(); }

private:
    // Registers the controller (its onInit runs: the window's columns, its first load) and lets that
    // load, which fails against no server, end before its rows are given (5 s at the most), so a late
    // failure never empties them.
    template <class Controller>
    Controller* open(std::unique_ptr<Controller> controller) {
        Controller* opened = core_.registry().put(std::move(controller));
        QElapsedTimer waited;
        waited.start();
        while (ApiService::shared().inFlight() > 0 && waited.elapsed() < 5000) QApplication::processEvents();
        QApplication::processEvents();
        return opened;
    }

    // A report announces its changed cells at most once a frame, which the loop never reaches: the
    // receiver is left out of the count once a quote has changed cells of its grid.
    void countChangedCells(GridTableModel& model) {
        model.flushChanges();
        counters_.push_back([&model] { return model.pendingChangeCount() > 0 ? SIZE_MAX : std::size_t(0); });
    }

    QTemporaryDir dir_;
    AppCore core_;
    SocketService service_;
    std::vector<std::function<std::size_t()>> counters_;
};

template <class Input>
void runDispatch(benchmark::State& state, StreamRun& run, const Input& input, const QByteArray& message) {
    const std::size_t before = run.changes();
    const benchSupport::SlowDown slow(&message);
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
        run.service().dispatch(input);
    }
    checkChanges(state, before, run.changes());
    state.counters["receivers"] = static_cast<double>(run.receivers());
    countBytes(state, message);
}

void BM_dispatch_every_receiver(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    StreamRun run;
    run.attachAll(std::make_index_sequence<quoteReceiverCount>());
    runDispatch(state, run, message, message);
}
BENCHMARK(BM_dispatch_every_receiver)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_dispatch_every_receiver");

void BM_dispatch_watch_only(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    StreamRun run;
    run.attach<QuoteReceiver::MarketWatch>();
    runDispatch(state, run, message, message);
}
BENCHMARK(BM_dispatch_watch_only)->ComputeStatistics("min", fastest);

// As the socket delivers it: text, turned back into UTF-8 before the parse.
void BM_dispatch_every_receiver_from_text(benchmark::State& state) {
    const QByteArray message = bench::quoteMessage();
    const QString text = QString::fromUtf8(message);
    StreamRun run;
    run.attachAll(std::make_index_sequence<quoteReceiverCount>());
    runDispatch(state, run, text, message);
}
BENCHMARK(BM_dispatch_every_receiver_from_text)->ComputeStatistics("min", fastest);

// A second of the full market waiting after a stall: 20,000 quotes over 500 symbols, as the socket
// hands them over (text), taken into the backlog and handed out, one merged message a symbol. No
// receiver is attached: this is the cost of reading the backlog, which grows with the stall.
std::vector<QString> marketSecond() {
    const QByteArray message = bench::quoteMessage();
    const QByteArray symbol = '"' + bench::quoteSymbol().toUtf8() + '"';
    std::vector<QString> frames;
    for (int i = 0; i < 20000; ++i) {
        QByteArray frame = message;
        frame.replace(symbol, QByteArray("\"LD") + QByteArray::number(100 + i % 500) + "26DECFUT\"");
        frame.replace("\"ltp\":2450.75", "\"ltp\":" + QByteArray::number(2450 + (i / 500) % 7) + ".75");
        frames.push_back(QString::fromUtf8(frame));
    }
    return frames;
}

void BM_backlog_one_second_of_market(benchmark::State& state) {
    const std::vector<QString> frames = marketSecond();
    StreamRun run;
    SocketService& service = run.service();
    const std::uint64_t before = service.backlogCounts().taken;
    std::int64_t bytes = 0;
    for (const QString& f : frames) bytes += f.size();
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < frames.size(); ++i) service.receive(frames[i]);
        // The last one hands out everything that waits.
        service.dispatch(frames.back());
    }
    const auto taken = service.backlogCounts().taken - before;
    if (taken != frames.size() * static_cast<std::size_t>(state.iterations()) || service.backlogCounts().merged == 0)
        state.SkipWithError("the backlog did not take every quote");
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
    state.counters["quotes"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_backlog_one_second_of_market)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

}  // namespace quote_bench

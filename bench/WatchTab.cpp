/*
 * Prepares a market watch for benchmarks to send quotes to, putting in the rows, then the tab's
 * symbols, then the last-price log and finally a counting listener, and supplies a clock that
 * ignores delayed steps.
 */
#include "WatchTab.h"

#include <QString>

#include "QuoteBook.h"
#include "model/Json.h"

namespace bench {

namespace {

// The program's clock, whose delayed steps never come here (no event loop runs).
class BenchClock : public TimeSource {
public:
    DateTime now() const override { return clock_->now(); }
    // The callback is dropped, neither run nor kept, so work put off through this clock does not
    // happen.
    void singleShot(int, QObject*, std::function<void()>) override {}

private:
    std::shared_ptr<TimeSource> clock_ = TimeSource::system();
};

MarketWatchController::SymbolData benchTabSymbol(const QString& symbol, int id) {
    json::Parser parser;
    const std::string text = R"({"userTabSymbolId":)" + std::to_string(id) + R"(,"symbolName":")" +
                             symbol.toStdString() + R"(","exchange":"MCX","strikePrice":0,"instrumentType":"FUT"})";
    return MarketWatchController::SymbolData::fromJson(*parser.parseObject(text));
}

}  // namespace

std::shared_ptr<TimeSource> benchClock() { return std::make_shared<BenchClock>(); }

std::shared_ptr<std::size_t> fillWatchTab(MarketWatchController& watch) {
    std::vector<watchRows::WatchRow> rows;
    std::vector<MarketWatchController::SymbolData> tab;
    for (int i = 0; i < watchRows; ++i) {
        watchRows::WatchRow row = watchRows::blankRow();
        // With 200 rows and 20 separators this is i % 10, so rows 5, 15 and on to 195 stay blank
        // and get no tab symbol. Row 100, which takes the quoted symbol, is not one of them.
        if (i % (watchRows / watchSeparators) != 5) {
            const QString symbol =
                i == watchRows / 2 ? quoteSymbol() : QStringLiteral("SYM%1FUT").arg(i, 4, 10, QLatin1Char('0'));
            row.script->symbol = row.previous->symbol = symbol;
            row.script->exchange = row.previous->exchange = QStringLiteral("MCX");
            tab.push_back(benchTabSymbol(symbol, i + 1));
        }
        rows.push_back(std::move(row));
    }
    watch.rows.insert(0, std::move(rows));
    watch.setTabSymbols(std::move(tab));

    // Symbols quoted since the watch opened, most of them no longer shown.
    const DateTime now = DateTime::now();
    // These 499 entries and the quoted symbol noted after them make up the 500.
    for (int i = 0; i < watchLogEntries - 1; ++i)
        watch.arrLtpUpdate.note(QStringLiteral("LOG%1").arg(i), Num::real(100 + i), now, -1);
    watch.arrLtpUpdate.note(quoteSymbol(), Num::real(1), now, -1);

    auto changes = std::make_shared<std::size_t>(0);
    // Listening starts once the rows are in, so filling them is not counted. The lambda shares
    // ownership of the counter, which stays valid even if the caller drops the returned pointer.
    watch.rows.listenQuotes(&watch.rows, [changes](int) { ++*changes; });
    return changes;
}

}  // namespace bench

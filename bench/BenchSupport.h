#pragma once

// What the benchmarks share: the statistic they report beside the median, the frame benchmarks' budget
// and the bare parse every ratio budget is measured against.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/Settings.h"
#include "model/Json.h"

namespace benchSupport {

// On a shared machine the fastest repetition is the one least disturbed by others: the ratio budgets
// are judged on it, as a busy machine lengthens a repetition and never shortens one.
inline double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// The counter of a frame benchmark: the share of each second the UI thread spends on a second's quotes
// or updates, in percent, and its budget.
inline constexpr const char* uiBusyCounter = "ui_busy_pct";
inline constexpr double uiBusyBudgetPct = 25;

// A table a benchmark file prints once every benchmark has run, with its figures' verdicts: it returns
// false when one is over its budget, which fails the run (main.cpp).
using FinalTable = bool (*)(std::FILE* out);
inline std::vector<FinalTable>& finalTables() {
    static std::vector<FinalTable> tables;
    return tables;
}
inline bool addFinalTable(FinalTable table) {
    finalTables().push_back(table);
    return true;
}

// A grid given a large list frees the one it replaces on a worker, while the program waits for its next
// reply, seconds away. An iteration that hands a list over waits for that outside its time: freeing it
// under the next iteration's read would time the two threads fighting over the allocator (twice the
// time of a same-IP reply on two cores).
inline void settleReplacedRows(benchmark::State& state) {
    state.PauseTiming();
    QThreadPool::globalInstance()->waitForDone();
    state.ResumeTiming();
}

inline void countBytes(benchmark::State& state, const QByteArray& text) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}

// A core that reaches no server (port 9 on loopback) and keeps its store in `dir`.
inline Settings offlineSettings(const QTemporaryDir& dir) {
    Settings s;
    s.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9/"));
    s.quoteUrl = QUrl(QStringLiteral("ws://127.0.0.1:9/data"));
    s.eventUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    s.chartBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9/chart"));
    s.publicIpUrl = QUrl(QStringLiteral("http://127.0.0.1:9/ip"));
    s.probeHost = QStringLiteral("localhost");
    s.useKeychain = false;
    s.keyValueFile = dir.filePath(QStringLiteral("store.ini"));
    return s;
}

// The baseline: simdjson's DOM parse alone, called as the reading kit calls it.
inline void bareParse(benchmark::State& state, const QByteArray& text) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text.constData(), static_cast<std::size_t>(text.size())).get(root)) {
            state.SkipWithError("the text does not parse");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    countBytes(state, text);
}

// Parse and read a whole reply into its records, as the REST layer hands it to a screen, and let
// them go again, as the next reply does.
template <class Reply>
void readReply(benchmark::State& state, const QByteArray& reply, std::size_t rows) {
    json::Parser parser;
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(reply);
        if (!root) {
            state.SkipWithError("the reply does not parse");
            break;
        }
        try {
            Reply read = Reply::fromJson(*root);
            if (read.data.size() != rows) {
                state.SkipWithError("rows went missing");
                break;
            }
            benchmark::DoNotOptimize(read);
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    countBytes(state, reply);
}

}  // namespace benchSupport

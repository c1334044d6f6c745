#pragma once

// What the benchmarks share: the statistic they report beside the median, the frame benchmarks' budget
// and the bare parse every ratio budget is measured against.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "model/Json.h"

// The counted run (Counted.cpp) needs valgrind's client requests; without them the benchmarks build
// and time as before, and the counted run says it cannot count.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZOLIQ_BENCH_COUNTS 1
#endif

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

// The counted run: this process runs one judged path under callgrind, which collects nothing but the
// parts of its iterations (CountedPart), the first one left out as it fills what later ones reuse.
struct Counting {
    bool asked = false;
    long long begun = 0;    // parts begun in the benchmark running
    long long counted = 0;  // of them, those collected
};
inline Counting& counting() {
    static Counting state;
    return state;
}

// The part of one iteration the counted run collects: the project's own part of a judged path, or the
// bare parse taken off it. Collection is toggled, not instrumentation, which would throw the translated
// code away at every iteration.
class CountedPart {
public:
    CountedPart() {
        Counting& c = counting();
        if (!c.asked || ++c.begun == 1) return;
        toggle();
        collecting_ = true;
    }
    ~CountedPart() { end(); }
    void end() {
        if (!collecting_) return;
        toggle();
        ++counting().counted;
        collecting_ = false;
    }
    CountedPart(const CountedPart&) = delete;
    CountedPart& operator=(const CountedPart&) = delete;

private:
    static void toggle() {
#ifdef ZOLIQ_BENCH_COUNTS
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
    bool collecting_ = false;
};

// The benchmarks the counted run may run, by their registered names, so that it can fix their iterations:
// `BENCHMARK(BM_x)->ZOLIQ_COUNTED("BM_x")`.
inline std::map<std::string, benchmark::internal::Benchmark*>& countedBenchmarks() {
    static std::map<std::string, benchmark::internal::Benchmark*> registered;
    return registered;
}
#define ZOLIQ_COUNTED(name) \
    Apply([](::benchmark::internal::Benchmark* b) { ::benchSupport::countedBenchmarks()[name] = b; })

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
        const CountedPart counted;
        simdjson::dom::element root;
        if (parser.parse(text.constData(), static_cast<std::size_t>(text.size())).get(root)) {
            state.SkipWithError("the text does not parse");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    countBytes(state, text);
}

// `--slow-down=PERCENT` (main.cpp): every path judged against a ratio budget spins at the end of each
// iteration for that share of the time the project's own code took in it, so a run shows which budgets
// a slowdown of that code fails. 0, the default, leaves the paths as they are.
inline double& slowDownPct() {
    static double pct = 0;
    return pct;
}

// The slowdown of one path. The project's own part of an iteration is its time less the bare parse of
// the input it parses (timed here once, as the bare parse benchmark times it: the fastest mean of a
// batch), or all of it for a path that parses nothing; the clock reads it costs are taken off the spin.
class SlowDown {
public:
    explicit SlowDown(const QByteArray* parsed = nullptr) {
        if (slowDownPct() <= 0) return;
        share_ = slowDownPct() / 100;
        clockNs_ = fastestMeanNs(10000, 20, [] { benchmark::DoNotOptimize(Clock::now()); }) * 2;
        if (!parsed) return;
        simdjson::dom::parser parser;
        const auto batch = static_cast<int>(std::max<qsizetype>(1, 2'000'000 / std::max<qsizetype>(1, parsed->size())));
        bareNs_ = fastestMeanNs(batch, 10, [&] {
            simdjson::dom::element root;
            if (parser.parse(parsed->constData(), static_cast<std::size_t>(parsed->size())).get(root)) return;
            benchmark::DoNotOptimize(root);
        });
    }

    // Held for the timed part of one iteration, which the counted run collects; spins when it ends.
    class Iteration {
    public:
        explicit Iteration(const SlowDown& slow) : slow_(slow) {
            if (slow_.share_ > 0) start_ = Clock::now();
        }
        ~Iteration() { end(); }
        // Ends the timed part early, before an iteration's untimed tail (settleReplacedRows).
        void end() {
            counted_.end();
            if (slow_.share_ > 0 && !ended_) slow_.spinAfter(start_);
            ended_ = true;
        }
        Iteration(const Iteration&) = delete;
        Iteration& operator=(const Iteration&) = delete;

    private:
        const SlowDown& slow_;
        CountedPart counted_;
        std::chrono::steady_clock::time_point start_;
        bool ended_ = false;
    };

private:
    using Clock = std::chrono::steady_clock;

    template <class Step>
    static double fastestMeanNs(int batch, int batches, Step step) {
        double best = 0;
        for (int b = 0; b < batches; ++b) {
            const auto start = Clock::now();
            for (int i = 0; i < batch; ++i) step();
            const double mean = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch;
            best = b == 0 ? mean : std::min(best, mean);
        }
        return best;
    }

    void spinAfter(Clock::time_point start) const {
        const auto end = Clock::now();
        const double own = std::chrono::duration<double, std::nano>(end - start).count() - bareNs_;
        const double spin = own * share_ - clockNs_;
        if (spin <= 0) return;
        const auto until = end + std::chrono::nanoseconds(static_cast<long long>(spin));
        while (Clock::now() < until) {
        }
    }

    double share_ = 0;
    double bareNs_ = 0;
    double clockNs_ = 0;
};

// Parse and read a whole reply into its records, as the REST layer hands it to a screen, and let
// them go again, as the next reply does.
template <class Reply>
void readReply(benchmark::State& state, const QByteArray& reply, std::size_t rows) {
    json::Parser parser;
    const SlowDown slow(&reply);
    for (auto _ : state) {
        const SlowDown::Iteration slowed(slow);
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

// Runs the benchmarks with a Qt application alive (models, signals and the network manager need one)
// and ends with each measured path as a multiple of the bare parse and each frame benchmark's busy
// share, the median of the repetitions beside the fastest, the ratio budgets judged on the fastest
// repetition of each against the fastest of its bare parse (a busy machine lengthens a repetition, never
// shortens it) and the busy shares on the median, then the
// benchmark files' own tables (benchSupport::addFinalTable). A budget missed, or a benchmark stopped by
// an error, makes the run exit 2. `--slow-down=PERCENT` slows the project's part of every judged path by that much.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "QuoteBook.h"

namespace {

// The quote the budgets are set for is about 900 bytes.
constexpr qsizetype smallestQuote = 800;
constexpr qsizetype largestQuote = 1000;

constexpr const char* baseline = "BM_parse_simdjson_dom";

struct Budget {
    const char* name;
    double most;                  // times the baseline; 0 when only shown
    const char* base = baseline;  // the bare parse of the same input
};
const std::vector<Budget> budgets = {
    {"BM_parse_simdjson_dom_padded", 0},
    {"BM_parse_kit_object", 0},
    {"BM_parse_and_find_every_key", 0},
    {"BM_parse_and_read_quote", 0},
    {"BM_read_parsed_quote", 0},
    {"BM_watch_apply_decoded", 0},
    // The quote read into its record and the watch row's change: 1.56x the parse in instructions, 1.92x
    // at best in time on a quiet machine, where 2x left no room.
    {"BM_watch_quote", 2.5},
    {"BM_dispatch_watch_only", 0},
    {"BM_dispatch_twelve_receivers", 8},
    {"BM_dispatch_twelve_receivers_from_text", 0},
    {"BM_PositionsParseRecords", 4, "BM_PositionsParseBare"},
    {"BM_activity_log_parse_records", 4, "BM_activity_log_parse_bare"},
    {"BM_activity_log_window_first_screen", 1, "BM_activity_log_window_parse_bare"},
    {"BM_activity_log_window_resize", 1, "BM_activity_log_window_parse_bare"},
    {"BM_profit_loss_parse_records", 4, "BM_profit_loss_parse_bare"},
    {"BM_trade_event_parse_and_apply", 3, "BM_trade_event_parse_bare"},
    {"BM_pl_quote_profit_and_loss", 6, "BM_pl_quote_bare_parse"},
    {"BM_pl_quote_user_wise", 6, "BM_pl_quote_bare_parse"},
    {"BM_account_report_quote", 6, "BM_account_report_bare_parse"},
    // Each quote here ends in its own announcement of the changed cells (the grid's flush timer started
    // and stopped, about a third of the parse), which the program makes once a frame for all of that
    // frame's quotes: measured 2.26x and 2.35x on a quiet machine, a quote's way to its cell is 3x.
    {"BM_popup_position_quote", 3, "BM_popup_position_bare_parse"},
    {"BM_brk_list_reply", 5, "BM_brk_list_bare_parse"},
    {"BM_popup_orders_quote", 3, "BM_popup_orders_bare_parse"},
    {"BM_popup_trades_quote", 2, "BM_popup_trades_bare_parse"},
    // The largest same-IP reply (20,000 rows, 60,000 users of 17 fields, 25 MB) read into its records,
    // as the worker does, and handed to the grid, which takes them and makes the first screenful on the
    // UI thread; the list they replace is freed on a worker thread, outside the time. Measured 4.6x
    // alone and 6.1x among the other benchmarks, interleaved, on a quiet machine.
    {"BM_same_ip_records_and_cells", 7, "BM_same_ip_parse_bare"},
};

// Hands every report on to the reporter of the format asked for, keeping each benchmark's median and
// fastest repetition (or its single run) for the ratios and the busy shares judged at the end.
class JudgingReporter : public benchmark::BenchmarkReporter {
public:
    explicit JudgingReporter(std::unique_ptr<BenchmarkReporter> shown) : shown_(std::move(shown)) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        shown_->ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed_.push_back(run.benchmark_name());
                continue;
            }
            const std::string& name = run.run_name.function_name;
            keep(times_[name], run, run.GetAdjustedRealTime());
            const auto busy = run.counters.find(benchSupport::uiBusyCounter);
            if (busy == run.counters.end()) continue;
            if (!shares_.count(name)) shareOrder_.push_back(name);
            keep(shares_[name], run, busy->second.value);
        }
    }

    void Finalize() override { shown_->Finalize(); }

    // Prints the ratios and the busy shares with their verdicts; false when a budget is missed or a
    // benchmark stopped with an error.
    bool judge(std::FILE* out) const {
        const bool ratios = printRatios(out);
        const bool shares = printShares(out);
        for (const std::string& name : failed_) std::fprintf(out, "\n%s stopped with an error\n", name.c_str());
        return ratios && shares && failed_.empty();
    }

private:
    struct Times {
        double median = 0;
        double fastest = 0;
        bool single = false;  // one run, which stands for both
    };

    // The "min" statistic of a counter is its least value over the repetitions.
    static void keep(Times& t, const Run& run, double value) {
        if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
            t.median = t.fastest = value;
            t.single = true;
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            t.median = value;
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
            t.fastest = value;
        }
    }

    // A run once shows the same figure in both columns.
    static void noteSingle(std::FILE* out, bool single) {
        if (single)
            std::fprintf(out,
                         "  (a benchmark run once shows that run in both; --benchmark_repetitions=N repeats it)\n");
    }

    bool printRatios(std::FILE* out) const {
        if (times_.size() < 2) return true;
        // A run filtered to other inputs (a large reply) still gets its ratios.
        const auto base = times_.find(baseline);
        if (base != times_.end() && base->second.median > 0) {
            std::fprintf(out, "\nTimes the baseline (%s: median %.1f ns, fastest %.1f ns)\n", baseline,
                         base->second.median, base->second.fastest);
        } else {
            std::fprintf(out, "\nTimes the bare parse of the same input\n");
        }
        std::fprintf(out, "  %-40s %8s %8s\n", "", "median", "fastest");
        bool single = false;
        bool within = true;
        for (const Budget& budget : budgets) {
            const auto t = times_.find(budget.name);
            const auto own = times_.find(budget.base);
            if (t == times_.end() || t->second.median <= 0 || own == times_.end() || own->second.median <= 0) continue;
            const Times& ob = own->second;
            single = single || t->second.single || ob.single;
            const double median = t->second.median / ob.median;
            const double fastest = ob.fastest > 0 ? t->second.fastest / ob.fastest : 0;
            std::fprintf(out, "  %-40s %7.2fx %7.2fx", budget.name, median, fastest);
            if (budget.base != baseline) std::fprintf(out, "  (of %s)", budget.base);
            if (budget.most > 0) {
                // A busy machine lengthens a repetition and never shortens one: the fastest of each is the
                // nearest to the path's own cost, where the medians' ratio flips with the load.
                const bool ratioWithin = fastest > 0 && fastest <= budget.most;
                std::fprintf(out, "  budget %gx (fastest): %s", budget.most, ratioWithin ? "within" : "OVER");
                within = within && ratioWithin;
            }
            std::fprintf(out, "\n");
        }
        noteSingle(out, single);
        return within;
    }

    // The frame benchmarks' busy shares, in the order they ran.
    bool printShares(std::FILE* out) const {
        if (shareOrder_.empty()) return true;
        std::fprintf(out, "\nShare of each second the UI thread is busy (%s)\n", benchSupport::uiBusyCounter);
        std::fprintf(out, "  %-56s %8s %8s\n", "", "median", "fastest");
        bool single = false;
        bool within = true;
        for (const std::string& name : shareOrder_) {
            const Times& share = shares_.at(name);
            single = single || share.single;
            const bool shareWithin = share.median <= benchSupport::uiBusyBudgetPct;
            within = within && shareWithin;
            std::fprintf(out, "  %-56s %7.1f%% %7.1f%%  budget %.0f%%: %s\n", name.c_str(), share.median, share.fastest,
                         benchSupport::uiBusyBudgetPct, shareWithin ? "within" : "OVER");
        }
        noteSingle(out, single);
        return within;
    }

    std::unique_ptr<BenchmarkReporter> shown_;
    std::vector<std::string> failed_;
    std::map<std::string, Times> times_;
    std::map<std::string, Times> shares_;
    std::vector<std::string> shareOrder_;  // as they ran
};

// The output format asked for (the library's flag, console by default).
std::string outputFormat(int argc, char** argv) {
    std::string format = "console";
    const char* flag = "--benchmark_format=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) format = argv[i] + std::strlen(flag);
    return format;
}

// Takes every `--name` and `--name=value` out of the arguments and gives the last one's value ("" for
// none), or nothing when the flag is not there.
std::optional<std::string> takeFlag(int& argc, char** argv, const std::string& name) {
    std::optional<std::string> value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == name) {
            value = "";
        } else if (arg.rfind(name + "=", 0) == 0) {
            value = arg.substr(name.size() + 1);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return value;
}

// `--slow-down=PERCENT`; false when its value is not a number from 0 to 1000.
bool readSlowDown(const std::optional<std::string>& value) {
    if (!value) return true;
    char* end = nullptr;
    const double pct = std::strtod(value->c_str(), &end);
    if (value->empty() || *end != '\0' || !(pct >= 0 && pct <= 1000)) return false;
    benchSupport::slowDownPct() = pct;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt sees no arguments, so it cannot take any of the benchmark's.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // The grid benchmark shows widgets; without a display they go to the offscreen platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(qtArgc, qtArgv);

    const std::string format = outputFormat(argc, argv);
    if (!readSlowDown(takeFlag(argc, argv, "--slow-down"))) {
        std::fprintf(stderr, "zoliq_bench: --slow-down takes a percentage from 0 to 1000\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const qsizetype quoteBytes = bench::quoteMessage().size();
    if (quoteBytes < smallestQuote || quoteBytes > largestQuote) {
        std::fprintf(stderr, "the bench quote is %lld bytes, not about 900\n", static_cast<long long>(quoteBytes));
        return 1;
    }
    benchmark::AddCustomContext("quote_bytes", std::to_string(quoteBytes));
    // The parse speed depends on which of simdjson's kernels this machine runs.
    benchmark::AddCustomContext("simdjson_kernel", simdjson::get_active_implementation()->name());
    if (benchSupport::slowDownPct() > 0)
        benchmark::AddCustomContext("slow_down_pct", std::to_string(benchSupport::slowDownPct()));

    std::unique_ptr<benchmark::BenchmarkReporter> shown;
    if (format == "console") {
        shown = std::make_unique<benchmark::ConsoleReporter>(
            isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None);
    } else if (format == "json") {
        shown = std::make_unique<benchmark::JSONReporter>();
    } else {
        std::fprintf(stderr, "zoliq_bench: --benchmark_format=%s is not offered; console or json, whose budgets are judged\n",
                     format.c_str());
        return 1;
    }
    JudgingReporter reporter(std::move(shown));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The verdicts follow the console table; beside a machine-readable report they go to stderr.
    std::FILE* verdicts = format == "console" ? stdout : stderr;
    bool within = reporter.judge(verdicts);
    for (const benchSupport::FinalTable table : benchSupport::finalTables()) within = table(stderr) && within;
    if (!within) std::fprintf(stderr, "\nzoliq_bench: a budget was missed (OVER above)\n");
    return within ? 0 : 2;
}

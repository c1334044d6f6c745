// Runs the benchmarks with a Qt application alive (models, signals and the network manager need one)
// and ends with each measured path as a multiple of the bare parse and each frame benchmark's busy
// share, the median of the repetitions beside the fastest; the ratio budgets judge the project's own
// part of a path, its fastest repetition less the fastest of its bare parse (a busy machine lengthens a
// repetition, never shortens it), and the busy shares are judged on the median; then the benchmark
// files' own tables (benchSupport::addFinalTable). A budget missed, or a benchmark stopped by an error,
// makes the run exit 2. `--slow-down=PERCENT` slows the project's part of every judged path by that much.
// `--counted` judges the same paths in instructions counted by callgrind instead (Counted.h), which a
// loaded machine does not move.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Budgets.h"
#include "Counted.h"
#include "QuoteBook.h"

namespace {

// The quote the budgets are set for is about 900 bytes.
constexpr qsizetype smallestQuote = 800;
constexpr qsizetype largestQuote = 1000;

constexpr const char* baseline = budgets::quoteParse;

// Paths shown as a multiple of the bare parse of their input, not judged.
struct Shown {
    const char* name;
    const char* base = baseline;
};
const std::vector<Shown> shownOnly = {
    {"BM_parse_simdjson_dom_padded"}, {"BM_parse_kit_object"},
    {"BM_parse_and_find_every_key"},  {"BM_parse_and_read_quote"},
    {"BM_read_parsed_quote"},         {"BM_watch_apply_decoded"},
    {"BM_dispatch_watch_only"},       {"BM_dispatch_every_receiver_from_text"},
};

// The ratio budgets are set in Budgets.h.
using budgets::RatioBudget;
using budgets::ratioBudgets;

// ---------------------------------------------------------------------------------------------------
// A repetition of a bare parse slower than this many times the median of its repetitions is set aside.
constexpr double bareOutOfLine = 1.5;
// An own part under this share of its figure is not judged: the bare parse ran out of line with the
// path (once it read 10x its usual time, leaving the path nothing of its own), or the path got faster
// and its figure is to be set again.
constexpr double ownBelowFigure = 0.5;
// ---------------------------------------------------------------------------------------------------

// Hands every report on to the reporter of the format asked for (the aggregates alone when asked),
// keeping each benchmark's repetitions, median and fastest (or its single run) for the ratios and the
// busy shares judged at the end.
class JudgingReporter : public benchmark::BenchmarkReporter {
public:
    JudgingReporter(std::unique_ptr<BenchmarkReporter> shown, bool aggregatesOnly)
        : shown_(std::move(shown)), aggregatesOnly_(aggregatesOnly) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> passed;
        for (const Run& run : runs)
            if (!aggregatesOnly_ || run.run_type == Run::RT_Aggregate || run.repetitions <= 1) passed.push_back(run);
        if (!passed.empty()) shown_->ReportRuns(passed);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed_.push_back(run.benchmark_name());
                continue;
            }
            const std::string& name = run.run_name.function_name;
            // In ns whatever the benchmark's unit: a path in ms may be judged in times a parse in ns.
            keep(times_[name], run, run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit));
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
        bool single = false;              // one run, which stands for both
        std::vector<double> repetitions;  // each one's figure, as they came
    };

    // The "min" statistic of a counter is its least value over the repetitions.
    static void keep(Times& t, const Run& run, double value) {
        if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
            t.median = t.fastest = value;
            t.single = true;
        } else if (run.run_type == Run::RT_Iteration) {
            t.repetitions.push_back(value);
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

    // The fastest repetition of a bare parse, those out of line with the others set aside; 0 when none
    // is left.
    static double usableFastest(const Times& bare, int& setAside) {
        setAside = 0;
        if (bare.repetitions.size() < 2) return bare.fastest;
        std::vector<double> sorted = bare.repetitions;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        double fastest = 0;
        for (const double t : bare.repetitions) {
            if (t > bareOutOfLine * median) {
                ++setAside;
            } else if (fastest == 0 || t < fastest) {
                fastest = t;
            }
        }
        return fastest;
    }

    // A multiple, in three figures.
    static std::string times(double x) {
        char text[32];
        std::snprintf(text, sizeof text, x >= 100 ? "%.0fx" : "%.3gx", x);
        return text;
    }

    // How far the path's third fastest repetition is from its fastest: the noise the fastest carries.
    static double spreadOfFastest(const Times& path) {
        constexpr std::size_t fastestKept = 3;
        if (path.repetitions.size() < fastestKept) return 0;
        std::vector<double> sorted = path.repetitions;
        std::sort(sorted.begin(), sorted.end());
        return sorted[fastestKept - 1] - sorted[0];
    }

    // The path's median and fastest against its bare parse's; false when either did not run.
    bool printRatio(std::FILE* out, const char* name, const char* base, bool& single) const {
        const auto t = times_.find(name);
        const auto own = times_.find(base);
        if (t == times_.end() || t->second.median <= 0 || own == times_.end() || own->second.median <= 0) return false;
        const Times& ob = own->second;
        single = single || t->second.single || ob.single;
        const double median = t->second.median / ob.median;
        const double fastest = ob.fastest > 0 ? t->second.fastest / ob.fastest : 0;
        std::fprintf(out, "  %-40s %7.2fx %7.2fx", name, median, fastest);
        if (base != baseline) std::fprintf(out, "  (of %s)", base);
        return true;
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
        for (const Shown& path : shownOnly)
            if (printRatio(out, path.name, path.base, single)) std::fprintf(out, "\n");
        // A run filtered to other benchmarks has no judged path to show.
        if (std::none_of(std::begin(ratioBudgets), std::end(ratioBudgets),
                         [&](const RatioBudget& b) { return times_.count(b.name) && times_.count(b.base); }))
            return true;
        std::fprintf(out,
                     "\nThe project's own part of each judged path: its fastest less the fastest of its bare parse\n"
                     "(all of it where the path parses nothing, in times the quote's), times that bare parse;\n"
                     "budget = figure + margin\n");
        std::fprintf(out, "  %-40s %8s %8s\n", "", "median", "fastest");
        bool within = true;
        int notJudged = 0;
        std::map<std::string, std::string> setAsideNotes;  // by bare parse, once each
        for (const RatioBudget& budget : ratioBudgets) {
            if (!printRatio(out, budget.name, budget.base, single)) continue;
            int setAside = 0;
            const double bare = usableFastest(times_.at(budget.base), setAside);
            if (setAside > 0)
                setAsideNotes[budget.base] =
                    std::to_string(setAside) + " of " + std::to_string(times_.at(budget.base).repetitions.size());
            const Times& path = times_.at(budget.name);
            const double own = bare > 0 ? (budget.parses ? path.fastest - bare : path.fastest) / bare : 0;
            std::fprintf(out, "\n      own part %s", times(own).c_str());
            if (bare > 0 && path.repetitions.size() >= 3)
                std::fprintf(out, " (its 3 fastest within %s)", times(spreadOfFastest(path) / bare).c_str());
            std::fprintf(out, "; budget %s = figure %s + margin %s: ", times(budget.most()).c_str(),
                         times(budget.figure).c_str(), times(budget.margin).c_str());
            if (own < ownBelowFigure * budget.figure) {
                // Neither a pass nor a failure: the bare parse of this process ran out of line with the path
                // (seen on a quiet machine, every repetition of one run's parse 1.5x its usual), so the
                // path is not measured against it; run again to judge it.
                std::fprintf(out,
                             "NOT JUDGED (under %.0f %% of its figure: its bare parse ran out of line, or the "
                             "path got faster and its figure is to be set again)\n",
                             100 * ownBelowFigure);
                ++notJudged;
                continue;
            }
            const bool ownWithin = own <= budget.most();
            std::fprintf(out, "%s", ownWithin ? "within" : "OVER");
            if (budget.margin * 4 >= budget.figure)
                std::fprintf(out, " (its margin is a quarter of its figure or more: a 25 %% slowdown may pass)");
            std::fprintf(out, "\n");
            within = within && ownWithin;
        }
        for (const auto& [bareName, note] : setAsideNotes)
            std::fprintf(out, "  (%s: %s repetitions set aside, over %.1fx the median of its repetitions)\n",
                         bareName.c_str(), note.c_str(), bareOutOfLine);
        if (notJudged > 0)
            std::fprintf(out, "  %d budget(s) NOT JUDGED in this run: run it again to judge them\n", notJudged);
        if (benchSupport::slowDownPct() > 0)
            std::fprintf(out, "  (--slow-down=%g: each judged path spun for that share of its own part)\n",
                         benchSupport::slowDownPct());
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
    bool aggregatesOnly_;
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

// The library's reading of a flag's value: a flag alone is true.
bool truthy(const std::optional<std::string>& value) {
    if (!value) return false;
    return !(*value == "false" || *value == "0" || *value == "no" || *value == "f" || *value == "n");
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
    if (takeFlag(argc, argv, "--counted")) {
        if (benchSupport::slowDownPct() > 0 || argc > 1) {
            std::fprintf(stderr, "zoliq_bench: --counted takes no other argument; it counts every judged path\n");
            return 1;
        }
        return counted::run(QCoreApplication::applicationFilePath().toStdString());
    }
    // One path of the counted run, in a process of its own under callgrind.
    const std::optional<std::string> countedPath = takeFlag(argc, argv, "--counted-path");
    // The library would hand the reporter the aggregates alone, where the judge needs every repetition
    // of a bare parse: the reporter passes on the aggregates alone instead.
    const bool reportAggregates = truthy(takeFlag(argc, argv, "--benchmark_report_aggregates_only"));
    const bool displayAggregates = truthy(takeFlag(argc, argv, "--benchmark_display_aggregates_only"));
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

    if (countedPath) {
        if (!counted::prepare(*countedPath)) return 1;
        benchmark::RunSpecifiedBenchmarks(counted::reporter(std::make_unique<benchmark::ConsoleReporter>()).get());
        benchmark::Shutdown();
        return counted::failed() ? 1 : 0;
    }

    std::unique_ptr<benchmark::BenchmarkReporter> shown;
    if (format == "console") {
        shown = std::make_unique<benchmark::ConsoleReporter>(
            isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None);
    } else if (format == "json") {
        shown = std::make_unique<benchmark::JSONReporter>();
    } else {
        std::fprintf(stderr,
                     "zoliq_bench: --benchmark_format=%s is not offered; console or json, whose budgets are judged\n",
                     format.c_str());
        return 1;
    }
    JudgingReporter reporter(std::move(shown), reportAggregates || displayAggregates);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The verdicts follow the console table; beside a machine-readable report they go to stderr.
    std::FILE* verdicts = format == "console" ? stdout : stderr;
    bool within = reporter.judge(verdicts);
    for (const benchSupport::FinalTable table : benchSupport::finalTables()) within = table(stderr) && within;
    // Only a quiet machine judges times: on a loaded one they are information, and --counted judges.
    if (!within)
        std::fprintf(stderr,
                     "\nzoliq_bench: a budget was missed (OVER above); times are judged on a quiet machine only: "
                     "on a loaded one, judge with --counted\n");
    return within ? 0 : 2;
}

// The counted run (Counted.h). Each judged path runs in a process of its own under callgrind, which
// collects nothing but the parts its iterations mark (benchSupport::CountedPart), so a count does not
// depend on the other benchmarks or their order; three such processes at a time.

#include "LoadAverage.h"
#include "Counted.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

#include "BenchSupport.h"
#include "Budgets.h"

namespace counted {

namespace {

using budgets::InstructionBudget;
using budgets::instructionBudgets;

// What each dump starts with, before the benchmark's name and the parts it counted.
constexpr const char* dumpMark = "zoliq-part ";
constexpr int processesAtOnce = 3;

// One flag for the whole process: ReportRuns() sets it, failed() reads it, and nothing clears it,
// so a single errored run marks the process as failed.
bool& anyFailed() {
    static bool failed = false;
    return failed;
}

// Matches the whole path, arguments included. The pointer leads into the instructionBudgets table,
// so the caller owns nothing; it is null for a path without a budget.
const InstructionBudget* budgetOf(const std::string& path) {
    for (const InstructionBudget& budget : instructionBudgets)
        if (path == budget.path) return &budget;
    return nullptr;
}

// The registered benchmark a path runs: the one whose name it is, or the longest that its name
// continues with an argument.
benchmark::internal::Benchmark* benchmarkOf(const std::string& path) {
    benchmark::internal::Benchmark* found = nullptr;
    std::size_t foundLength = 0;
    for (const auto& [name, registered] : benchSupport::countedBenchmarks()) {
        // The slash keeps a name from matching a longer neighbour: "BM_x" runs the path "BM_x/64"
        // but not "BM_xy/64".
        const bool runs = path == name || (path.rfind(name + "/", 0) == 0);
        // Length decides between several matches: for the path "BM_x/a/64", a benchmark registered
        // as "BM_x/a" wins over "BM_x", whichever comes first in the list.
        if (runs && name.size() >= foundLength) {
            found = registered;
            foundLength = name.size();
        }
    }
    return found;
}

// Stands between the library and the reporter it owns. The shown reporter gets each report first;
// then every iteration run is closed with a callgrind dump whose description readDumps() parses
// back.
class CountingReporter : public benchmark::BenchmarkReporter {
public:
    explicit CountingReporter(std::unique_ptr<BenchmarkReporter> shown) : shown_(std::move(shown)) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        shown_->ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as a mean have no iterations of their own, so a dump for one would
            // hold no parts.
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred) anyFailed() = true;
            // The name is rebuilt from function and arguments, giving "BM_x/64" as the budgets
            // spell it. The full run name would also carry the fixed iteration count that
            // prepare() sets, and run() would not find it.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            benchSupport::Counting& parts = benchSupport::counting();
            const std::string description = dumpMark + name + " " + std::to_string(parts.counted);
#ifdef ZOLIQ_BENCH_COUNTS
            // Callgrind zeroes its counters as it writes a dump, so each dump holds only what was
            // collected since the one before.
            CALLGRIND_DUMP_STATS_AT(description.c_str());
#endif
            // Goes back to zero together with callgrind's counters; otherwise the next benchmark's
            // instructions would be divided by this one's parts as well.
            parts.begun = 0;
            parts.counted = 0;
        }
    }

    void Finalize() override { shown_->Finalize(); }

private:
    std::unique_ptr<BenchmarkReporter> shown_;
};

struct Count {
    double instructions = 0;
    long long parts = 0;
    // Zero parts give 0 instead of a division by zero; run() turns such a count away before it
    // judges anything.
    double perPart() const { return parts > 0 ? instructions / static_cast<double>(parts) : 0; }
};

// The counts of every dump callgrind wrote in `dir`, by the benchmark each names.
std::map<std::string, Count> readDumps(const QString& dir) {
    std::map<std::string, Count> counts;
    const QDir folder(dir);
    // Callgrind numbers the dumps asked for while the program runs by adding a suffix to the file
    // name, hence the wildcard. It also writes one when the program ends; that one has no mark, so
    // its name stays empty and it is dropped below.
    for (const QString& file : folder.entryList({QStringLiteral("callgrind.out*")}, QDir::Files)) {
        QFile dump(folder.filePath(file));
        if (!dump.open(QIODevice::ReadOnly)) continue;
        std::string name;
        long long parts = 0;
        // Minus one means that no cost line has been read yet, which keeps a dump without one
        // apart from a true count of 0.
        double instructions = -1;
        while (!dump.atEnd()) {
            const QByteArray line = dump.readLine().trimmed();
            const QByteArray trigger = QByteArray("desc: Trigger: Client Request: ") + dumpMark;
            if (line.startsWith(trigger)) {
                // After the mark come the name and the number of parts, as in "BM_x/64 100". Any
                // other number of words leaves the name empty, and the dump is not used.
                const QList<QByteArray> words = line.mid(trigger.size()).split(' ');
                if (words.size() == 2) {
                    // A "totals:" line always sets the count, while "summary:" fills in only as
                    // long as nothing has been read.
                    name = words[0].toStdString();
                    parts = words[1].toLongLong();
                }
            } else if (line.startsWith("totals:") || (line.startsWith("summary:") && instructions < 0)) {
                // The first event is the instructions (events: Ir).
                const QList<QByteArray> words = line.split(' ');
                if (words.size() >= 2) instructions = words[1].toDouble();
            }
        }
        if (!name.empty() && instructions >= 0) counts[name] = {instructions, parts};
    }
    return counts;
}

// Thousands set apart, for counts of up to ten figures.
std::string figures(double value) {
    // Adding a half rounds to the nearest whole. The commas then go in from the right, so the
    // places still to come do not shift: 1234567.6 becomes "1234568", then "1234,568", then
    // "1,234,568".
    std::string digits = std::to_string(static_cast<long long>(value + 0.5));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// One path's process: started, then waited for with the others.
struct Counting {
    const InstructionBudget* budget;
    QString dir;
    // Null until start() has run for this path, which is why run() tests the pointer before it
    // asks for the state.
    std::unique_ptr<QProcess> process;
    bool ok = false;
};

void start(Counting& c, const QString& valgrind, const QString& self) {
    QDir().mkpath(c.dir);
    // Gives a filter such as "^(BM_x/64|BM_x_bare)(/|$)". The ending lets the iteration suffix of
    // the name through but keeps "BM_x/640" out.
    std::string filter = std::string("^(") + c.budget->path;
    if (c.budget->bare) filter += std::string("|") + c.budget->bare;
    filter += ")(/|$)";
    c.process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same hash seed in every run, so that hashes lay out alike and their walks count alike.
    environment.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    c.process->setProcessEnvironment(environment);
    // Errors and ordinary output share one log, so printLogTail() can show what the process said
    // last, whichever stream it used.
    c.process->setProcessChannelMode(QProcess::MergedChannels);
    c.process->setStandardOutputFile(c.dir + QStringLiteral("/log"));
    c.process->start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                                QStringLiteral("--callgrind-out-file=") + c.dir + QStringLiteral("/callgrind.out"),
                                self, QStringLiteral("--counted-path=") + QString::fromUtf8(c.budget->path),
                                QStringLiteral("--benchmark_filter=") + QString::fromStdString(filter),
                                QStringLiteral("--benchmark_repetitions=1")});
}

void printLogTail(const QString& dir) {
    QFile log(dir + QStringLiteral("/log"));
    if (!log.open(QIODevice::ReadOnly)) return;
    const QList<QByteArray> lines = log.readAll().split('\n');
    constexpr qsizetype shown = 15;
    // The lower bound of 0 prints a log of fewer than 15 lines whole.
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - shown); i < lines.size(); ++i)
        std::fprintf(stderr, "    %s\n", lines[i].constData());
}

}  // namespace

bool prepare(const std::string& path) {
    const InstructionBudget* budget = budgetOf(path);
    if (!budget) {
        std::fprintf(stderr, "zoliq_bench: %s has no instruction budget\n", path.c_str());
        return false;
    }
    // The path and its bare parse get the same number of iterations. With a budget of 100 each
    // runs 101 times and counts 100 parts, the least run() accepts for the path.
    for (const char* name : {budget->path, budget->bare}) {
        if (!name) continue;
        benchmark::internal::Benchmark* registered = benchmarkOf(name);
        if (!registered) {
            std::fprintf(stderr, "zoliq_bench: %s is no counted benchmark (ZOLIQ_COUNTED)\n", name);
            return false;
        }
        // The first iteration is not counted.
        registered->Iterations(budget->iterations + 1);
    }
    // Set only once both benchmarks have been found, so a refused path leaves counting off.
    benchSupport::counting().asked = true;
    return true;
}

std::unique_ptr<benchmark::BenchmarkReporter> reporter(std::unique_ptr<benchmark::BenchmarkReporter> shown) {
    return std::make_unique<CountingReporter>(std::move(shown));
}

bool failed() { return anyFailed(); }

int run(const std::string& self) {
#ifndef ZOLIQ_BENCH_COUNTS
    (void)self;
    std::fprintf(stderr, "zoliq_bench: built without valgrind/callgrind.h, so nothing can be counted\n");
    return 1;
#else
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::fprintf(stderr, "zoliq_bench: valgrind is not installed (scripts/setup.sh installs it)\n");
        return 1;
    }
    // The folder and everything in it go when run() returns, so dumps and logs have to be read
    // before that.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "zoliq_bench: no temporary folder for callgrind's dumps\n");
        return 1;
    }
    std::printf("Counting %zu paths under callgrind, %d at a time (load average %s)\n", std::size(instructionBudgets),
                processesAtOnce, qPrintable(benchSupport::loadAverage()));
    std::fflush(stdout);
    std::vector<Counting> paths;
    // Each path works in a folder named by its index, "0", "1" and so on, because a path may hold
    // slashes. Two processes therefore never write to the same log or dump.
    for (const InstructionBudget& budget : instructionBudgets)
        paths.push_back({&budget, dir.filePath(QString::number(paths.size())), nullptr});
    const auto running = [&] {
        return std::count_if(paths.begin(), paths.end(),
                             [](const Counting& c) { return c.process && c.process->state() != QProcess::NotRunning; });
    };
    std::size_t next = 0;
    for (;;) {
        // Fills the free places. A process counts as running from the moment it is starting, so
        // the limit holds within this loop too.
        while (next < paths.size() && running() < processesAtOnce)
            start(paths[next++], valgrind, QString::fromStdString(self));
        // Nothing running straight after the refill means that no path is left to start either.
        if (running() == 0) break;
        // No event loop runs here, so these waits are what lets QProcess notice an exit. They are
        // short and taken in turn: with three processes a free place is seen after about 600 ms at
        // the latest.
        for (Counting& c : paths)
            if (c.process && c.process->state() != QProcess::NotRunning) c.process->waitForFinished(200);
    }
    // Every path has been started by now, so no process is null. A normal exit does not prove a
    // count; the loop below also asks for a dump with enough parts.
    for (Counting& c : paths) c.ok = c.process->exitStatus() == QProcess::NormalExit && c.process->exitCode() == 0;

    std::printf(
        "\nInstructions a part, counted by callgrind: the project's own part (the path less its bare parse);\n"
        "budget = figure + %.0f %%\n",
        budgets::instructionMarginPct);
    std::printf("  %-48s %14s %14s %14s %14s  %s\n", "", "own part", "figure", "budget", "bare parse", "verdict");
    bool within = true;
    for (const Counting& c : paths) {
        const InstructionBudget& budget = *c.budget;
        const std::map<std::string, Count> counts = readDumps(c.dir);
        const auto path = counts.find(budget.path);
        const auto bare = budget.bare ? counts.find(budget.bare) : counts.end();
        // A path is judged only on a full count: fewer parts than its budget's iterations, or a
        // bare parse that is named but has no dump, fails the run instead of being taken as zero.
        if (!c.ok || path == counts.end() || path->second.parts < budget.iterations ||
            (budget.bare && (bare == counts.end() || bare->second.parts < 1))) {
            std::printf("  %-48s NOT COUNTED: the process ended with %d; the end of its output:\n", budget.path,
                        c.process->exitCode());
            std::fflush(stdout);
            printLogTail(c.dir);
            within = false;
            continue;
        }
        const double bareCount = budget.bare ? bare->second.perPart() : 0;
        // With 12,000 instructions a part for the path and 9,000 for its bare parse, 3,000 are
        // judged.
        const double own = path->second.perPart() - bareCount;
        // A budget whose figure is still 0 can never be within: its count is printed with "NO
        // FIGURE" and the whole run fails.
        const bool ownWithin = budget.figure > 0 && own <= budget.most();
        within = within && ownWithin;
        std::printf("  %-48s %14s %14s %14s %14s  %s", budget.path, figures(own).c_str(),
                    figures(budget.figure).c_str(), figures(budget.most()).c_str(),
                    budget.bare ? figures(bareCount).c_str() : "-",
                    budget.figure <= 0 ? "NO FIGURE"
                    : ownWithin        ? "within"
                                       : "OVER");
        // The distance from the figure, not from the budget: 1,050 against a figure of 1,000
        // prints +5.0 %.
        if (budget.figure > 0) std::printf(" (%+.1f %%)", 100 * (own / budget.figure - 1));
        // Only a hint, which leaves the verdict alone: after a large gain the old figure would let
        // the path grow back unnoticed.
        if (ownWithin && own < budget.figure * (1 - budgets::instructionMarginPct / 100))
            std::printf(", under its figure by more than the margin: set it again");
        std::printf("\n");
    }
    std::printf("\nVerdict of the counted run: %s\n", within ? "within" : "OVER");
    std::fflush(stdout);
    return within ? 0 : 2;
#endif
}

}  // namespace counted

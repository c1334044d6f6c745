#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

class AppCore;
class MyApp;

namespace marketBench {

// The paints of one window (a pop-up with its layer, or the main window beneath them) while measured.
struct WindowPaints {
    QString window;
    // Screen updates (outermost events that painted) in which any widget of the window painted.
    long long updates = 0;
    // Those that came less than three quarters of a frame after the window's previous one.
    long long closeUpdates = 0;
    // Those not driven by the window's paced repaint request (a repaint() called from a handler).
    long long outsideRepaintRequest = 0;
    // Paint events to the window's widgets, and to its pop-up layer among them.
    long long widgetPaints = 0;
    long long layerPaints = 0;
    // The shortest time from one of its screen updates to the next; -1 with fewer than two.
    double shortestGapMs = -1;
    // The UI thread's CPU time in them: on a loaded machine their wall time counts waits for a core.
    double cpuNs = 0;
    // The widget classes that painted most, with their paint events.
    std::vector<std::pair<QString, long long>> topClasses;
};

// What the UI thread did between startMeasuring and stopMeasuring, timed at the outermost event
// delivery: nested deliveries (a sendEvent inside a handler) count once, in their parent.
struct Measured {
    // An event over this is a long one: the program's rule for any event.
    static constexpr double longEventNs = 50e6;
    static constexpr std::size_t longEventsKept = 20;

    double wallNs = 0;
    double busyNs = 0;
    double longestNs = 0;
    QString longestWhat;  // the event type and receiver of the longest delivery
    // The UI thread's CPU time in that delivery.
    double longestOwnCpuNs = 0;
    // The same in the UI thread's CPU time, which a busy machine taking the core away does not add to.
    double longestCpuNs = 0;
    QString longestCpuWhat;
    // The long deliveries, in wall time, as they came (the first longEventsKept), each with its CPU time.
    struct LongEvent {
        double wallNs = 0;
        double cpuNs = 0;
        QString what;
    };
    std::vector<LongEvent> longEvents;
};

// The machine's load as the run starts, before the stand-in and the terminal add theirs: busy when the
// 1-minute load average is above the cores this process may run on. There an event's wall time counts
// the time the core was taken away, which its CPU time does not.
struct MachineLoad {
    double oneMinute = -1;  // -1: not known
    int cores = 0;
    static MachineLoad now();
    bool busy() const { return oneMinute > cores; }
    QString describe() const;
};

class TimedApplication : public QApplication {
public:
    TimedApplication(int& argc, char** argv) : QApplication(argc, argv) { clock_.start(); }

    bool notify(QObject* receiver, QEvent* event) override;

    void startMeasuring();
    Measured stopMeasuring();
    // Paints by window since startMeasuring, most screen updates first.
    std::vector<WindowPaints> paintsByWindow() const;
    // Screen updates (outermost events that painted anything) since startMeasuring.
    long long screenUpdates() const { return screenUpdates_; }
    // With MARKET_BENCH_BREAKDOWN set: where the time went (top-level events by type and receiver,
    // paint events by widget class), printed to stderr.
    void printBreakdown() const;

private:
    struct Spent {
        double ns = 0;
        long long count = 0;
    };
    std::map<QString, Spent> breakdown_;
    bool breakdownOn_ = qEnvironmentVariableIsSet("MARKET_BENCH_BREAKDOWN");

    struct Painted {
        long long updates = 0;
        long long closeUpdates = 0;
        long long outsideRepaintRequest = 0;
        long long widgetPaints = 0;
        long long layerPaints = 0;
        double cpuNs = 0;
        long long lastTurn = -1;
        qint64 lastTurnNs = 0;
        qint64 shortestGapNs = -1;
        std::map<const char*, long long> byClass;
    };
    // Which window a painted widget belongs to; the widget and whether it is the window's pop-up layer.
    struct WindowOf {
        QString title;
        bool isLayer = false;
    };
    const WindowOf& windowOf(QWidget* widget);
    Painted& countPaint(QWidget* widget);
    std::map<QString, Painted> painted_;
    std::map<const QObject*, WindowOf> windowOf_;
    long long screenUpdates_ = 0;
    long long lastPaintedTurn_ = -1;
    // The outermost delivery under way, and the last one in which a window's repaint request came,
    // with when it came.
    long long turn_ = 0;
    long long requestTurn_ = -1;
    qint64 requestNs_ = 0;

    QElapsedTimer clock_;
    int depth_ = 0;
    bool measuring_ = false;
    qint64 startNs_ = 0;
    Measured current_;
};

// A 10 ms precise timer: how late it fired past its period, at worst. What a person feels as a
// frozen window, whatever event caused it.
class Heartbeat {
public:
    Heartbeat();
    void start();
    void stop();
    double longestLateMs() const { return longestLateNs_ / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestLateNs_ = 0;
};

// CPU time of the calling thread, in ns.
struct ThreadTimes {
    double cpuNs = 0;
    static ThreadTimes now();
    double minus(const ThreadTimes& earlier) const { return cpuNs - earlier.cpuNs; }
};

struct Counters {
    long long quotesReceived = 0;
    long long quotesDispatched = 0;
    long long eventsReceived = 0;
    std::vector<qint64> eventNs;
    double eventCpuNsWorst = 0;
    void reset() { *this = Counters{}; }
    std::vector<double> eventMs() const;
};

struct Percentiles {
    double median = 0;
    double p99 = 0;
    double max = 0;
};
Percentiles percentiles(std::vector<double> values);

// The process's peak resident memory so far.
long peakResidentKb();
// Its resident memory now.
long residentKb();
// The kernel's record of the peak (VmHWM), which resetPeakResident sets back to the resident memory
// now (false where the kernel does not allow it); 0 when unknown.
long peakSinceResetKb();
bool resetPeakResident();

// The stand-in back end as a child process, with the control calls the benchmark uses.
class StandIn {
public:
    ~StandIn() { stop(); }
    QString start(const QStringList& extraArguments);
    void stop();
    int restPort() const { return restPort_; }
    int quotePort() const { return quotePort_; }

    nlohmann::json send(const char* method, const QString& path, const QByteArray& body = {});
    void setLoad(int quotesPerSecond, int eventsPerSecond);
    void resetLoadCounters();
    nlohmann::json loadStatus();

private:
    std::unique_ptr<QProcess> process_;
    int restPort_ = 0;
    int quotePort_ = 0;
};

struct ReportOutcome {
    double bytes = 0;
    int rowsShown = 0;
    // The grid took the list the reply's read made (the memory figures stand for the reply only then).
    bool shown = false;
    double longestNs = 0;
    QString longestWhat;
    double longestLateMs = 0;
    double totalMs = 0;
    // Whether the peak could be taken from the request on (else the figures below that need it are 0).
    bool peakReset = false;
    // The process's memory right before the request, once the rows show, and its peak in between.
    long residentBeforeKb = 0;
    long peakBeforeKb = 0;  // the whole process's, from its start
    long residentShownKb = 0;
    long peakKb = 0;
    // The body's buffer: its size, and how many times it was sized (once when the length was announced).
    double bufferBytes = 0;
    int bufferSizings = 0;
    // While it arrived: the resident memory once it was whole, and the peak until then.
    long residentWholeKb = 0;
    long arrivalPeakKb = 0;
    // The read on the worker: its peak, and the resident memory as it started and once the value was made.
    long readPeakKb = 0;
    long residentReadStartKb = 0;
    long residentReadDoneKb = 0;
    double freedBytes = 0;
};
// Runs the event loop as the program's own does (QTest::qWait sleeps between its turns, which would
// hold quotes back): for `ms`, or until `done` holds (checked every 5 ms; false at the time limit).
void runFor(int ms);
bool runUntil(const std::function<bool()>& done, int ms);

// The title of the pop-up window holding `widget`; "Market watch" outside any.
QString windowTitleOf(const QWidget* widget);

// Has the stand-in queue a Trades reply of `rows` rows built from a real one (the text is made there,
// so that it does not count in this process's memory), asks the open Trades window for it, times the
// UI thread until the rows show and follows the memory through the steps of the reply's reading.
ReportOutcome measureLargeReport(TimedApplication& application, StandIn& server, MyApp& app, AppCore& core, int rows);

class Table;
// The longest event of a stretch against the program's rule for any event (50 ms): its wall time on a
// quiet machine, its CPU time on a busy one (the output says which), with each long event's two times.
void judgeLongestEvent(Table& table, const QString& stretch, const Measured& measured, const MachineLoad& load);

// The result table: every figure with its budget, and whether it is within.
class Table {
public:
    void section(const QString& title);
    void row(const QString& what, const QString& value, const QString& budget);
    // A figure judged by the caller.
    void judge(const QString& what, const QString& value, const QString& budget, bool within);
    // `budget` 0: shown without a budget (unless `exact`, where the budget is the value 0 itself).
    void check(const QString& what, double value, const QString& unit, double budget, const QString& detail = {},
               bool exact = false);
    void print() const;
    bool allWithin() const { return allWithin_; }

private:
    struct Line {
        QString what;
        QString value;
        QString budget;
        QString verdict;
        bool isSection = false;
    };
    std::vector<Line> lines_;
    bool allWithin_ = true;
};

}  // namespace marketBench

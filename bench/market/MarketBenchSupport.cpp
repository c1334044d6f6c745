/*
 * Measures how a Qt trading application behaves under load: the time of each GUI event, paints per
 * window, process memory, and the reading of one very large reply. TimedApplication sees events as
 * they pass through notify and collects figures between startMeasuring and stopMeasuring. StandIn
 * runs a local Node server whose ports are known only after start succeeds, so requests to it come
 * later. measureLargeReport joins these parts for one trade list, and Table prints figures with
 * verdicts, remembering whether any went over budget.
 */
#include "MarketBenchSupport.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QEventLoop>
#include <QLabel>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "core/ControllerRegistry.h"
#include "net/ApiService.h"
#include "storage/CredentialStore.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/widgets/FramePacer.h"
#include "ui/widgets/WindowStack.h"

using Json = nlohmann::json;

namespace marketBench {

// Waits in a local event loop, so timers, network replies and paints are still handled meanwhile,
// which a sleep would prevent. The precise timer avoids the slack of Qt's default coarse timers.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns at once if the condition already holds, otherwise asks again every 5 ms while events go
// on being handled. False means the time ran out.
bool runUntil(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        met = done();
        // The condition is asked before the clock is looked at, so one that comes true on the last
        // poll still counts as met.
        if (met || clock.elapsed() > ms) loop.quit();
    });
    poll.start(5);
    loop.exec();
    return met;
}

// Climbs from the widget itself to the nearest PopupBox and reads its header label. A box without
// that label gives an empty title, while a widget outside every box counts as part of the market
// watch. gridOf finds grids by comparing this text.
QString windowTitleOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->objectName() != QLatin1String("PopupBox")) continue;
        const auto* title = w->findChild<QLabel*>(QStringLiteral("headerTitle"));
        return title ? title->text() : QString();
    }
    return QStringLiteral("Market watch");
}

namespace {

// Raises the depth for the life of one delivery and lowers it on every way out, exceptions
// included. Copying is deleted because a copy would lower the count a second time without having
// raised it.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& depth_;
};

QString describe(QEvent::Type type, const char* receiverClass) {
    // The lookup gives null for a type with no name in the enum, such as one registered at run
    // time; the number is shown then.
    const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return QStringLiteral("%1 to %2")
        .arg(name ? QString::fromLatin1(name) : QString::number(type), QString::fromLatin1(receiverClass));
}

}  // namespace

// Only an outermost delivery adds to the busy time and the longest-event figures. Events sent
// while another is being handled are already inside its time, so adding them would count that time
// twice. Nested paints are still timed on their own, to charge CPU time to their window.
bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    // Other threads (the network's, the reply readers) deliver their own events through here too.
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
    // Read before delivery: a deferred delete ends its receiver.
    const QEvent::Type type = event->type();
    const char* receiverClass = receiver->metaObject()->className();
    // A turn is one outermost delivery with everything nested in it. countPaint compares turn
    // numbers to tell several widgets painted together from separate updates.
    if (depth_ == 0) ++turn_;
    // Timed where the window's pacing decides whether it paints now.
    if (type == QEvent::UpdateRequest && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
        requestTurn_ = turn_;
        requestNs_ = clock_.nsecsElapsed();
    }
    Painted* paintedWindow = nullptr;
    if (measuring_ && type == QEvent::Paint && receiver->isWidgetType())
        paintedWindow = &countPaint(static_cast<QWidget*>(receiver));
    // Paints are counted only while measuring, so a paint that enters this branch is a nested one.
    if (!measuring_ || depth_ > 0) {
        if (paintedWindow) {
            const qint64 began = clock_.nsecsElapsed();
            const ThreadTimes cpuBefore = ThreadTimes::now();
            DepthGuard guard(depth_);
            const bool handled = QApplication::notify(receiver, event);
            const auto took = static_cast<double>(clock_.nsecsElapsed() - began);
            paintedWindow->cpuNs += ThreadTimes::now().minus(cpuBefore);
            // The indented key keeps nested paints apart from outermost events. Their time is also
            // part of the event around them, so the breakdown's lines can add up to more than the
            // busy time.
            if (breakdownOn_) {
                Spent& spent = breakdown_[QStringLiteral("  paint ") + QString::fromLatin1(receiverClass)];
                spent.ns += took;
                ++spent.count;
            }
            return handled;
        }
        DepthGuard guard(depth_);
        return QApplication::notify(receiver, event);
    }
    DepthGuard guard(depth_);
    const qint64 began = clock_.nsecsElapsed();
    const ThreadTimes cpuBefore = ThreadTimes::now();
    const bool handled = QApplication::notify(receiver, event);
    const auto took = static_cast<double>(clock_.nsecsElapsed() - began);
    const double cpu = ThreadTimes::now().minus(cpuBefore);
    current_.busyNs += took;
    if (paintedWindow) paintedWindow->cpuNs += cpu;
    if (breakdownOn_) {
        Spent& spent = breakdown_[describe(type, receiverClass)];
        spent.ns += took;
        ++spent.count;
    }
    // The CPU time kept here belongs to the event with the longest wall time. A large gap between
    // the two means the thread was waiting or off the core.
    if (took > current_.longestNs) {
        current_.longestNs = took;
        current_.longestWhat = describe(type, receiverClass);
        current_.longestOwnCpuNs = cpu;
    }
    // Keeps the first long events up to the cap, not the longest ones; the longest is held
    // separately above.
    if (took > Measured::longEventNs && current_.longEvents.size() < Measured::longEventsKept)
        current_.longEvents.push_back({took, cpu, describe(type, receiverClass)});
    // This may be a different event from the longest by wall time. With one event of 20 ms wall
    // and 2 ms CPU and another of 9 ms wall and 8 ms CPU, longestNs is 20 ms, longestOwnCpuNs 2 ms
    // and longestCpuNs 8 ms.
    if (cpu > current_.longestCpuNs) {
        current_.longestCpuNs = cpu;
        current_.longestCpuWhat = describe(type, receiverClass);
    }
    return handled;
}

// Finds the nearest PopupLayer at or above the widget and remembers the answer, so the climb is
// made once per widget. A widget moved to another window, or a layer renamed later, keeps its
// first answer.
const TimedApplication::WindowOf& TimedApplication::windowOf(QWidget* widget) {
    if (const auto known = windowOf_.find(widget); known != windowOf_.end()) return known->second;
    WindowOf of{QStringLiteral("Main window (market watch, menus, status bar)"), false};
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const auto* layer = qobject_cast<const PopupLayer*>(w);
        if (!layer) continue;
        of.title = layer->options().name;
        if (of.title.isEmpty() && layer->content())
            of.title = QString::fromLatin1(layer->content()->metaObject()->className());
        // True only when the painted widget is the layer itself, not something inside it.
        of.isLayer = w == widget;
        break;
    }
    // The cache is keyed by address, and a later widget may be created at the same one. Without
    // this removal it would be counted under the old widget's window.
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) { windowOf_.erase(gone); });
    return windowOf_.emplace(widget, of).first->second;
}

// Adds one widget's paint to its window. Each call raises widgetPaints, but the window's updates
// go up only at its first paint in a turn: five widgets of one window painted together give five
// widget paints and one update.
TimedApplication::Painted& TimedApplication::countPaint(QWidget* widget) {
    // Three quarters of the frame the window paces its repaints to: they are timed just before the
    // pacing decides, and a busy machine can take the core away for milliseconds in between.
    constexpr qint64 closeNs = FramePacer::defaultFrameMs * 1'000'000LL * 3 / 4;
    // True when a window's repaint request was delivered in this same turn. Otherwise the paint
    // came about another way, and its own time is used instead of the request's.
    const bool requested = requestTurn_ == turn_;
    const WindowOf& of = windowOf(widget);
    Painted& window = painted_[of.title];
    ++window.widgetPaints;
    if (of.isLayer) ++window.layerPaints;
    ++window.byClass[widget->metaObject()->className()];
    // Counted across all windows: two windows painted in one turn make one screen update, though
    // each gets an update of its own.
    if (lastPaintedTurn_ != turn_) {
        lastPaintedTurn_ = turn_;
        ++screenUpdates_;
    }
    if (window.lastTurn != turn_) {
        const qint64 at = requested ? requestNs_ : clock_.nsecsElapsed();
        // A negative turn means the window has not been painted since measuring started, so its
        // first update has no gap to judge.
        if (window.lastTurn >= 0) {
            const qint64 gap = at - window.lastTurnNs;
            // With a frame of 16 ms the limit would be 12 ms: updates 11 ms apart count as close,
            // 12 ms apart do not.
            if (gap < closeNs) ++window.closeUpdates;
            if (window.shortestGapNs < 0 || gap < window.shortestGapNs) window.shortestGapNs = gap;
        }
        if (!requested) ++window.outsideRepaintRequest;
        ++window.updates;
        window.lastTurn = turn_;
        window.lastTurnNs = at;
    }
    return window;
}

// Turns the running counts into a list for reporting. A window with fewer than two updates has no
// gap and reports -1 ms.
std::vector<WindowPaints> TimedApplication::paintsByWindow() const {
    std::vector<WindowPaints> out;
    for (const auto& [title, p] : painted_) {
        WindowPaints w{.window = title,
                       .updates = p.updates,
                       .closeUpdates = p.closeUpdates,
                       .outsideRepaintRequest = p.outsideRepaintRequest,
                       .widgetPaints = p.widgetPaints,
                       .layerPaints = p.layerPaints,
                       .shortestGapMs = p.shortestGapNs < 0 ? -1 : static_cast<double>(p.shortestGapNs) / 1e6,
                       .cpuNs = p.cpuNs,
                       .topClasses = {}};
        for (const auto& [cls, n] : p.byClass) w.topClasses.emplace_back(QString::fromLatin1(cls), n);
        // Sorted before the cut to four, so the classes kept are those painted most often.
        std::sort(w.topClasses.begin(), w.topClasses.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        if (w.topClasses.size() > 4) w.topClasses.resize(4);
        out.push_back(std::move(w));
    }
    // Busiest window first; equal update counts are ordered by widget paints.
    std::sort(out.begin(), out.end(), [](const WindowPaints& a, const WindowPaints& b) {
        return a.updates != b.updates ? a.updates > b.updates : a.widgetPaints > b.widgetPaints;
    });
    return out;
}

// Prints the 30 entries with the largest total time, not the longest single events. A cheap event
// delivered very often can therefore lead the list.
void TimedApplication::printBreakdown() const {
    if (!breakdownOn_) return;
    std::vector<std::pair<QString, Spent>> sorted(breakdown_.begin(), breakdown_.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.ns > b.second.ns; });
    for (std::size_t i = 0; i < sorted.size() && i < 30; ++i)
        std::fprintf(stderr, "%10.1f ms %8lld  %s\n", sorted[i].second.ns / 1e6, sorted[i].second.count,
                     qPrintable(sorted[i].first));
}

// Call this outside any event handler: notify adds to the busy time only at depth zero, so a
// stretch run inside a handler would collect none. The turn counter runs on and the widget cache
// stays, since it describes living widgets and not the stretch measured.
void TimedApplication::startMeasuring() {
    current_ = Measured{};
    breakdown_.clear();
    painted_.clear();
    screenUpdates_ = 0;
    lastPaintedTurn_ = -1;
    startNs_ = clock_.nsecsElapsed();
    measuring_ = true;
}

// Returns a copy and leaves the paint counts and breakdown in place, so they can still be read
// until the next start.
Measured TimedApplication::stopMeasuring() {
    measuring_ = false;
    current_.wallNs = static_cast<double>(clock_.nsecsElapsed() - startNs_);
    return current_;
}

// Shows how long the event loop was held up, whatever held it. A blocked loop cannot deliver the
// tick, and the next tick to arrive records the delay.
Heartbeat::Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 now = clock_.nsecsElapsed();
        // The 10 ms interval is taken off the gap: ticks at 10 ms and 55 ms are 45 ms apart, which
        // makes the second 35 ms late.
        longestLateNs_ = std::max(longestLateNs_, now - lastNs_ - 10'000'000);
        lastNs_ = now;
    });
}

void Heartbeat::start() {
    clock_.start();
    // Zero is the moment the clock was started, so the first tick is measured from here.
    lastNs_ = 0;
    longestLateNs_ = 0;
    timer_.start();
}

void Heartbeat::stop() { timer_.stop(); }

// Counts the calling thread's CPU time only. Waiting, and time when another process has the core,
// are left out, so both readings of a difference must be taken on the same thread.
ThreadTimes ThreadTimes::now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return {static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec)};
}

MachineLoad MachineLoad::now() {
    MachineLoad load;
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the cores this process may run on, so a run pinned to two cores of
    // a larger machine is compared with two. If the mask cannot be read, Qt's thread count stands
    // in.
    load.cores = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : QThread::idealThreadCount();
    double averages[1] = {};
    if (getloadavg(averages, 1) == 1) load.oneMinute = averages[0];
    return load;
}

QString MachineLoad::describe() const {
    if (oneMinute < 0) return QStringLiteral("load average not known, taken as quiet");
    return QStringLiteral("load average %1 at the start, %2 the %3 cores the run may use: %4")
        .arg(oneMinute, 0, 'f', 2)
        .arg(busy() ? QStringLiteral("above") : QStringLiteral("within"))
        .arg(cores)
        .arg(busy() ? QStringLiteral("busy, CPU time judged") : QStringLiteral("quiet, wall time judged"));
}

// Shows the longest event by wall time and by CPU time but judges only one of them. On a busy
// machine wall time includes waiting for a core, so CPU time is held to the budget there.
void judgeLongestEvent(Table& table, const QString& stretch, const Measured& measured, const MachineLoad& load) {
    const double budgetMs = Measured::longEventNs / 1e6;
    table.row(QStringLiteral("machine as the run started"), load.describe(), "");
    const QString wall = QStringLiteral("longest single event %1, wall time").arg(stretch);
    const QString cpu = QStringLiteral("longest single event %1, CPU time").arg(stretch);
    const QString ownCpu = QStringLiteral("%1; its CPU time %2 ms")
                               .arg(measured.longestWhat)
                               .arg(measured.longestOwnCpuNs / 1e6, 0, 'f', 1);
    if (load.busy()) {
        // A budget of zero makes check print the figure without a verdict.
        table.check(wall, measured.longestNs / 1e6, "ms", 0, ownCpu);
        table.check(cpu, measured.longestCpuNs / 1e6, "ms", budgetMs, measured.longestCpuWhat);
    } else {
        table.check(wall, measured.longestNs / 1e6, "ms", budgetMs, ownCpu);
        table.check(cpu, measured.longestCpuNs / 1e6, "ms", 0, measured.longestCpuWhat);
    }
    for (const Measured::LongEvent& e : measured.longEvents)
        table.row(
            QStringLiteral("  an event over %1 ms: wall / CPU time").arg(budgetMs, 0, 'f', 0),
            QStringLiteral("%1 / %2 ms, %3").arg(e.wallNs / 1e6, 0, 'f', 1).arg(e.cpuNs / 1e6, 0, 'f', 1).arg(e.what),
            "");
    // A full list may have been cut short, because notify stops adding at this size.
    if (measured.longEvents.size() == Measured::longEventsKept)
        table.row(QStringLiteral("  (the first %1 shown)").arg(Measured::longEventsKept), "", "");
}

std::vector<double> Counters::eventMs() const {
    std::vector<double> ms;
    ms.reserve(eventNs.size());
    for (const qint64 ns : eventNs) ms.push_back(static_cast<double>(ns) / 1e6);
    return ms;
}

// Nearest-rank percentiles, each one a value that was really measured. The list is taken by value
// so sorting leaves the caller's order alone, and an empty list returns early because there would
// be no element to read.
Percentiles percentiles(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        // With 10 values, 0.5 gives rank 5 and index 4, and 0.99 gives 9.9, rounded up to rank 10
        // and index 9, the largest.
        const auto i = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
        return values[std::min(i, values.size() - 1)];
    };
    return {at(0.5), at(0.99), values.back()};
}

// Linux reports this figure in kilobytes.
long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The second number in statm is the resident size in pages. Zero is returned if it cannot be read.
long residentKb() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    // With 4096-byte pages each page is 4 kB, so 1000 pages make 4000 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Reads the kernel's high-water mark of resident memory, which resetPeakResident sets back.
// Without a reset it covers the whole life of the process. Zero means the line was not found.
long peakSinceResetKb() {
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        }
        std::fclose(status);
    }
    return kb;
}

// Writing 5 to this file makes Linux set the peak back to the present resident size.
bool resetPeakResident() {
    FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear) return false;
    const bool written = std::fputs("5", clear) >= 0;
    // The text is buffered and may reach the kernel only on closing, so a refusal can show up here
    // and not in the write above.
    return std::fclose(clear) == 0 && written;
}

// Starts the server and waits for the line in which it reports its ports. Returns an empty string
// on success and otherwise the reason for the failure. A process from an earlier start is stopped
// first.
QString StandIn::start(const QStringList& extraArguments) {
    stop();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral(ZOLIQ_NODE));
    process_->setArguments(QStringList{QStringLiteral("server.js"), QStringLiteral("--rest-port"), QStringLiteral("0"),
                                       QStringLiteral("--quote-port"), QStringLiteral("0"),
                                       QStringLiteral("--exit-on-stdin-close")} +
                           extraArguments);
    process_->setWorkingDirectory(QStringLiteral(ZOLIQ_TESTSERVER_DIR));
    // Errors go straight to this process's stderr, leaving stdout to be read for the ready line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start();
    if (!process_->waitForStarted(10000)) return QStringLiteral("node did not start: ") + process_->errorString();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        // Waits in slices of at most 500 ms, so that an early exit or the 60-second limit is
        // noticed even if nothing is printed.
        if (!process_->canReadLine() && !process_->waitForReadyRead(500)) {
            if (process_->state() == QProcess::NotRunning) return QStringLiteral("the stand-in exited at start");
            continue;
        }
        while (process_->canReadLine()) {
            // Parsing with exceptions off turns a line that is not JSON into a value that is no
            // object, so other output is passed over.
            const Json ready = Json::parse(process_->readLine().trimmed().toStdString(), nullptr, false);
            if (ready.is_object() && ready.value("ready", false)) {
                restPort_ = ready.value("restPort", 0);
                quotePort_ = ready.value("quotePort", 0);
                return restPort_ > 0 ? QString() : QStringLiteral("the stand-in reported no port");
            }
        }
    }
    return QStringLiteral("the stand-in did not report its ports in time");
}

// Asks first and forces later: closes stdin, which the server was told to exit on, sends a
// terminate request, and kills the process if it still runs after 5 seconds. Does nothing when no
// process was started.
void StandIn::stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->closeWriteChannel();
        process_->terminate();
        if (!process_->waitForFinished(5000)) process_->kill();
        process_->waitForFinished(2000);
    }
    process_.reset();
}

// Waits for the answer in a local event loop, so the application's other events are handled during
// the call. A failed request or an answer that is not JSON gives a discarded value, which is why
// callers test is_object first.
Json StandIn::send(const char* method, const QString& path, const QByteArray& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(restPort_).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Ends a stalled transfer, which also emits finished; without a limit the loop below could
    // wait forever.
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return Json::parse(answer.toStdString(), nullptr, false);
}

void StandIn::setLoad(int quotesPerSecond, int eventsPerSecond) {
    const Json reply =
        send("POST", QStringLiteral("/__control/load"),
             QByteArray::fromStdString(
                 Json{{"quotesPerSecond", quotesPerSecond}, {"eventsPerSecond", eventsPerSecond}}.dump()));
    if (!reply.is_object() || !reply.value("ok", false)) {
        std::fprintf(stderr, "market bench: the stand-in refused the load rates: %s\n", reply.dump().c_str());
        // Ends the process on the spot, without running destructors, since figures taken under a
        // different load would not be the ones asked for.
        std::_Exit(1);
    }
}

void StandIn::resetLoadCounters() { send("POST", QStringLiteral("/__control/load/reset-counters")); }

Json StandIn::loadStatus() { return send("GET", QStringLiteral("/__control/load")); }

namespace {

// The grid of the open window titled `title`.
QAbstractItemView* gridOf(QWidget& root, const QString& title) {
    // Views without a model are passed over, so the caller may use the returned grid's model
    // directly.
    for (QAbstractItemView* view : root.findChildren<QAbstractItemView*>())
        if (view->model() && windowTitleOf(view) == title) return view;
    return nullptr;
}

}  // namespace

// Copies one real trade row, has the server queue a reply of the wanted number of rows, then asks
// the Trades window to load it and follows memory and event times until the rows show. The server
// must be running and the window open. An early return gives an outcome whose shown flag was never
// set.
ReportOutcome measureLargeReport(TimedApplication& application, StandIn& server, MyApp& app, AppCore& core, int rows) {
    ReportOutcome outcome;
    auto* trades = core.registry().find<SuccessTradeListController>();
    QAbstractItemView* grid = gridOf(app.window(), QStringLiteral("Trades"));
    if (!trades || !grid) {
        std::fprintf(stderr, "market bench: the Trades window is not open\n");
        return outcome;
    }
    // One real row of the signed-in admin's trades, as the stand-in answers it.
    const QString token = core.credentials().token().value_or(QString());
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/trade/list").arg(server.restPort())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.post(request, QByteArray(R"({"page":1,"limit":1})"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Json envelope = Json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    // Indexing a missing key adds it as null, so an answer without data fails the array test here
    // instead of throwing.
    if (!envelope.is_object() || !envelope["data"].is_array() || envelope["data"].empty()) {
        std::fprintf(stderr, "market bench: no trade row to copy\n");
        return outcome;
    }
    if (envelope["meta"].is_object()) {
        // Makes the reply describe itself as one full page: for 200000 rows, both the total and
        // the limit are 200000 and there is one page.
        envelope["meta"]["totalCount"] = rows;
        envelope["meta"]["totalPage"] = 1;
        envelope["meta"]["limit"] = rows;
    }
    // The stand-in makes the text: held here, it would count in the figures below.
    const Json queued = server.send(
        "POST", QStringLiteral("/__control/queue"),
        QByteArray::fromStdString(Json{{"method", "POST"},
                                       {"path", "/api/v1/trade/list"},
                                       {"body", envelope},
                                       {"repeat", {{"count", rows}, {"key", "tradeId"}, {"from", 50'000'000}}}}
                                      .dump()));
    outcome.bytes = queued.is_object() ? queued.value("bytes", 0.0) : 0.0;
    if (outcome.bytes <= 0) {
        std::fprintf(stderr, "market bench: the stand-in did not queue the large reply: %s\n", queued.dump().c_str());
        return outcome;
    }

    // The memory at each step of the reply's reading: the resident memory then, and the peak since the
    // step before (the peak is set back at every step).
    struct Step {
        ApiService::LargeReplyStep step;
        std::size_t bytes;
        long residentKb;
        long peakKb;
    };
    // Shared with the watcher, which the reply's read on the worker holds until that read ends, maybe
    // after this function has returned (a measurement that ended early must not leave it a dangling
    // state to write to).
    struct Watched {
        std::mutex mutex;
        std::vector<Step> steps;
        // Set by the watcher and read by the reset handler on the GUI thread, both under the
        // mutex.
        bool readDone = false;
        // With MARKET_BENCH_DEBUG set, the resident memory every 10 ms from the request on, to stderr.
        std::atomic<bool> sampling{qEnvironmentVariableIsSet("MARKET_BENCH_DEBUG")};
        QElapsedTimer clock;
    };
    auto watched = std::make_shared<Watched>();
    watched->clock.start();
    ApiService::shared().watchLargeReplies([watched](ApiService::LargeReplyStep step, std::size_t bytes) {
        const std::lock_guard<std::mutex> lock(watched->mutex);
        watched->steps.push_back({step, bytes, residentKb(), peakSinceResetKb()});
        if (step == ApiService::LargeReplyStep::ReadDone) watched->readDone = true;
        if (watched->sampling)
            std::fprintf(stderr, "%6lld ms: step %d\n", static_cast<long long>(watched->clock.elapsed()),
                         static_cast<int>(step));
        // Comes after the peak was read above. Done earlier, it would wipe the very peak that this
        // step is to report.
        resetPeakResident();
    });
    // The rows show when the grid takes the list the read made: a reset after the read is done. The
    // grid may already hold as many rows (a long day's list), so its row count alone says nothing.
    bool replyShown = false;
    // The handler holds references to local variables, so it is disconnected before this function
    // returns.
    const QMetaObject::Connection shown = QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&] {
        const std::lock_guard<std::mutex> lock(watched->mutex);
        if (watched->readDone) replyShown = true;
    });

    runFor(500);
    watched->clock.restart();
    // Without the debug variable the loop ends at once, but the thread is still joined below.
    std::thread sampler([watched] {
        while (watched->sampling) {
            std::fprintf(stderr, "%6lld ms: resident %ld kB\n", static_cast<long long>(watched->clock.elapsed()),
                         residentKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    outcome.residentBeforeKb = residentKb();
    // Must be read before the reset on the next line, which lowers the mark.
    outcome.peakBeforeKb = std::max(peakResidentKb(), peakSinceResetKb());
    // If this is false, the later peaks may reach back before the request and do not belong to
    // single steps.
    outcome.peakReset = resetPeakResident();
    Heartbeat heartbeat;
    QElapsedTimer clock;
    application.startMeasuring();
    heartbeat.start();
    clock.start();
    // Called directly and not delivered as an event, so its own running time counts in totalMs and
    // can delay the heartbeat, but does not appear among the timed events.
    trades->onView();
    // Needs both a reset after the read and enough rows. After 120 seconds it gives up with shown
    // false, and the figures below are still filled in.
    outcome.shown = runUntil([&] { return replyShown && grid->model()->rowCount() >= rows; }, 120000);
    outcome.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // What follows the rows' arrival (the first paint of them) belongs to it too.
    runFor(300);
    heartbeat.stop();
    const Measured measured = application.stopMeasuring();
    QObject::disconnect(shown);
    ApiService::shared().watchLargeReplies({});
    // Cleared before the join, which would otherwise never return while sampling is on.
    watched->sampling = false;
    sampler.join();
    outcome.residentShownKb = residentKb();
    // Covers the time since the last step. It is taken before the debug request below, whose own
    // memory would otherwise count.
    const long peakAtEnd = peakSinceResetKb();
    outcome.rowsShown = grid->model()->rowCount();
    if (qEnvironmentVariableIsSet("MARKET_BENCH_DEBUG")) {
        const Json log = server.send("GET", QStringLiteral("/__control/requests?path=/api/v1/trade/list"));
        for (const Json& r : log.value("requests", Json::array()))
            std::fprintf(stderr, "trade/list %s -> %s\n", r.value("rawBody", std::string()).c_str(),
                         r.dump().substr(0, 300).c_str());
    }
    outcome.longestNs = measured.longestNs;
    outcome.longestWhat = measured.longestWhat;
    outcome.longestLateMs = heartbeat.longestLateMs();

    using S = ApiService::LargeReplyStep;
    // Still needed after the watcher is removed: if the wait timed out, a read that holds the old
    // watcher may yet add steps.
    const std::lock_guard<std::mutex> lock(watched->mutex);
    const std::vector<Step>& steps = watched->steps;
    outcome.peakKb = peakAtEnd;
    bool whole = false;
    bool readDone = false;
    for (const Step& s : steps) {
        if (qEnvironmentVariableIsSet("MARKET_BENCH_DEBUG"))
            std::fprintf(stderr, "large reply step %d, %zu bytes: resident %ld kB, peak since the step before %ld kB\n",
                         static_cast<int>(s.step), s.bytes, s.residentKb, s.peakKb);
        outcome.peakKb = std::max(outcome.peakKb, s.peakKb);
        // The flags change in the switch further down, so each step's peak belongs to the phase
        // that the step ends. With peaks of 300000 kB at BodyWhole and 500000 kB at ReadDone, the
        // first goes to arrival and the second to reading.
        if (!whole) outcome.arrivalPeakKb = std::max(outcome.arrivalPeakKb, s.peakKb);
        if (whole && !readDone) outcome.readPeakKb = std::max(outcome.readPeakKb, s.peakKb);
        switch (s.step) {
            case S::BufferSized:
                ++outcome.bufferSizings;
                // Each sizing overwrites the last, so the final size remains while the counter
                // tells how often it changed.
                outcome.bufferBytes = static_cast<double>(s.bytes);
                break;
            case S::BodyWhole:
                whole = true;
                outcome.residentWholeKb = s.residentKb;
                break;
            case S::ReadStarted:
                outcome.residentReadStartKb = s.residentKb;
                break;
            case S::ReadDone:
                readDone = true;
                outcome.residentReadDoneKb = s.residentKb;
                break;
            case S::BufferFreed:
                outcome.freedBytes = static_cast<double>(s.bytes);
                break;
            case S::ReadingPaused:
            case S::ReadingResumed:
                // The one reply measured has the line to itself.
                break;
        }
    }
    return outcome;
}

void Table::section(const QString& title) { lines_.push_back({title, {}, {}, {}, true}); }

void Table::row(const QString& what, const QString& value, const QString& budget) {
    lines_.push_back({what, value, budget, {}, false});
}

// The caller decides the verdict here. One line over budget turns allWithin_ false, and no later
// line turns it back.
void Table::judge(const QString& what, const QString& value, const QString& budget, bool within) {
    lines_.push_back({what, value, budget, within ? QStringLiteral("within") : QStringLiteral("OVER"), false});
    if (!within) allWithin_ = false;
}

// Adds a figure and judges it. With exact set, only zero passes and the budget is ignored;
// otherwise a positive budget must be undercut, so a value equal to it is over. With neither, the
// line carries no verdict.
void Table::check(const QString& what, double value, const QString& unit, double budget, const QString& detail,
                  bool exact) {
    const QString suffix = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
    const int decimals = unit == QLatin1String("bytes/byte")                         ? 2
                         : unit == QLatin1String("%") || unit == QLatin1String("ms") ? 1
                                                                                     : 0;
    // Rounding affects only the text; the verdict uses the full value. Against a budget of 8 ms,
    // 7.96 and 8.04 both show as 8.0, yet the first is within and the second over.
    QString shown = QString::number(value, 'f', decimals) + suffix;
    if (!detail.isEmpty()) shown += QStringLiteral(" (") + detail + QStringLiteral(")");
    Line line{what, shown, {}, {}, false};
    if (exact) {
        line.budget = QStringLiteral("0");
        line.verdict = value == 0 ? QStringLiteral("within") : QStringLiteral("OVER");
    } else if (budget > 0) {
        line.budget = QStringLiteral("< ") + QString::number(budget) + suffix;
        line.verdict = value < budget ? QStringLiteral("within") : QStringLiteral("OVER");
    }
    if (line.verdict == QLatin1String("OVER")) allWithin_ = false;
    lines_.push_back(line);
}

void Table::print() const {
    for (const Line& line : lines_) {
        if (line.isSection) {
            std::printf("\n%s\n", qPrintable(line.what));
            continue;
        }
        // The widths are minimums: longer text is printed whole and pushes the later columns to
        // the right.
        std::printf("  %-52s %-44s %-10s %s\n", qPrintable(line.what), qPrintable(line.value), qPrintable(line.budget),
                    qPrintable(line.verdict));
    }
    // Output to a pipe or file may sit in a buffer, and an exit through _Exit, as in setLoad, need
    // not write it out.
    std::fflush(stdout);
}

}  // namespace marketBench

#pragma once

// Shared pieces of the benchmarks that keep a view on screen, and the harness of those that feed a
// list window the quote stream's 10,000 quotes a second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "core/AppCore.h"
#include "model/Json.h"
#include "model/myUserListModelClass.h"
#include "net/SocketService.h"
#include "ui/grid/GridFrame.h"
#include "ui/widgets/Fonts.h"

namespace paintBench {

// Counts the paints of a view, so a run that painted nothing shows.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Lets pending layouts and paints run.
inline void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

constexpr int quotesPerSecond = 10000;
constexpr int framesPerSecond = 60;
constexpr int quotesPerFrame = (quotesPerSecond + framesPerSecond - 1) / framesPerSecond;
// Price steps a symbol cycles through, so successive quotes of one symbol move its price.
constexpr int steps = 8;

// The stream's text of every quote a run sends: each symbol (the i-th named `name(i)`, priced about
// 1000 + i) at each of its price steps, with the lot size as "ls" when one is given.
inline std::vector<QByteArray> quoteTexts(int symbols, const std::function<QString(int)>& name,
                                          std::optional<int> lotSize = std::nullopt) {
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(symbols) * steps);
    for (int symbol = 0; symbol < symbols; ++symbol) {
        for (int step = 0; step < steps; ++step) {
            const double ltp = 1000.0 + symbol + 0.05 * (step - steps / 2);
            nlohmann::ordered_json data = {
                {"symbol", name(symbol).toStdString()},
                {"bid", ltp - 0.05},
                {"ask", ltp + 0.05},
                {"ltp", ltp},
                {"open", 1000.0 + symbol},
                {"high", 1001.0 + symbol},
                {"low", 999.0 + symbol},
                {"close", 1000.0 + symbol},
                {"ch", ltp - 1000.0 - symbol},
                {"chp", (ltp - 1000.0 - symbol) / (1000.0 + symbol) * 100},
                {"volume", 125000 + step},
            };
            if (lotSize) data["ls"] = *lotSize;
            const nlohmann::ordered_json message = {{"status", true}, {"data", data}};
            texts.push_back(QByteArray::fromStdString(message.dump()));
        }
    }
    return texts;
}

// The signed-in user an administrator with a credit, as the windows that read the own profile want.
inline void asAdministrator(AppCore& core) {
    auto profile = std::make_shared<myUserListModelClass::UserData>();
    profile->role = Num::integer(2);
    profile->credit = Num::integer(1000000);
    core.state().ownProfile = profile;
}

// A list window as a user has it: its controller registered in a core that reaches no server, and
// its view shown as large as a report window, the paints of its grid counted.
template <class Controller, class Screen>
struct Window {
    Window() : core(benchSupport::offlineSettings(dir)) { fonts::loadBundledFonts(); }

    // Registers the controller and lets its first load, which fails against no server, end (5 s at
    // the most) while `busy` says it runs.
    template <class Busy>
    void open(Busy busy) {
        controller = core.registry().put(std::make_unique<Controller>());
        QElapsedTimer waited;
        waited.start();
        while (busy(*controller) && waited.elapsed() < 5000) QApplication::processEvents();
    }

    // Builds and shows the view, then counts its grid's paints from here on.
    void show() {
        screen = std::make_unique<Screen>();
        screen->build();
        screen->resize(1600, 860);
        screen->show();
        settle();
        if (screen->grid()) screen->grid()->view()->viewport()->installEventFilter(&counter);
        settle();
        counter.paints = 0;
    }

    QTemporaryDir dir;
    AppCore core;
    Controller* controller = nullptr;
    std::unique_ptr<Screen> screen;
    PaintCounter counter;
};

// Frames at the screen's pace. A grid announces its changes at most once a frame, so frames run back
// to back would flush and paint less often than a real second does: the rest of each frame is left
// idle, as on screen, and only the busy part is counted.
class FramePace {
public:
    FramePace() { frame_.start(); }

    // Ends the frame: the turn of the event loop that follows (the model's flush, then the repaint),
    // then the frame's idle rest.
    void endFrame(benchmark::State& state) {
        QApplication::processEvents();
        QApplication::processEvents();
        const std::int64_t busy = frame_.nsecsElapsed();
        busyNanos_ += busy;
        if (busy < frameNanos) {
            state.PauseTiming();
            QThread::usleep(static_cast<unsigned long>((frameNanos - busy) / 1000));
            state.ResumeTiming();
        }
        frame_.start();
    }
    double busyNanosPerFrame(const benchmark::State& state) const {
        return static_cast<double>(busyNanos_) / static_cast<double>(state.iterations());
    }

    static constexpr std::int64_t frameNanos = 1'000'000'000 / framesPerSecond;

private:
    QElapsedTimer frame_;
    std::int64_t busyNanos_ = 0;
};

struct Frames {
    double nanosPerFrame = 0;
    std::int64_t quotes = 0;
};

// One iteration is one frame of 16.7 ms: a sixtieth of the second's quotes, of symbols picked at
// random (each at its next price step), are parsed, decoded and handed to `deliver`, then the event
// loop turns once for the model's flush and the repaint. None when a quote does not parse.
template <class Deliver>
std::optional<Frames> runFrames(benchmark::State& state, const std::vector<QByteArray>& texts, unsigned seed,
                                Deliver deliver) {
    const int symbols = static_cast<int>(texts.size()) / steps;
    json::Parser parser;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pickSymbol(0, symbols - 1);
    std::vector<int> nextStep(static_cast<std::size_t>(symbols), 0);
    Frames frames;
    FramePace pace;
    for (auto _ : state) {
        for (int i = 0; i < quotesPerFrame; ++i) {
            const int symbol = pickSymbol(random);
            const int step = nextStep[static_cast<std::size_t>(symbol)]++ % steps;
            std::optional<json::Object> root =
                parser.parseObject(texts[static_cast<std::size_t>(symbol * steps + step)]);
            if (!root) {
                state.SkipWithError("a quote does not parse");
                return std::nullopt;
            }
            deliver(SocketService::Message::fromJson(*root));
        }
        frames.quotes += quotesPerFrame;
        pace.endFrame(state);
    }
    frames.nanosPerFrame = pace.busyNanosPerFrame(state);
    return frames;
}

// The share of each second the UI thread spends on a second's quotes (benchSupport::uiBusyCounter), and
// the paints and quotes of a frame.
inline void report(benchmark::State& state, const Frames& frames, int paints) {
    const auto iterations = static_cast<double>(state.iterations());
    state.counters[benchSupport::uiBusyCounter] =
        benchmark::Counter(100.0 * frames.nanosPerFrame * framesPerSecond / 1e9);
    state.counters["paints_per_frame"] = benchmark::Counter(static_cast<double>(paints) / iterations);
    state.counters["quotes_per_frame"] = benchmark::Counter(static_cast<double>(frames.quotes) / iterations);
}

// Three seconds of frames, five times; the median run and the fastest are reported, the budget judged
// on the median.
inline void asFrames(benchmark::internal::Benchmark* b) {
    b->Iterations(3 * framesPerSecond)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", benchSupport::fastest);
}

}  // namespace paintBench

#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/TimeSource.h"

// Runs the latest action once the delay has passed without another run.
class Debouncer : public QObject {
    Q_OBJECT
public:
    explicit Debouncer(int delayMs, QObject* parent = nullptr);

    void run(std::function<void()> action);
    void cancel();
    bool isPending() const { return clock_ ? clockPending_ : timer_.isActive(); }
    int delayMs() const { return timer_.interval(); }
    // Waits on `clock` from now on in place of Qt's timer (tests move a clock by hand); a pending
    // action is dropped.
    void setTimeSource(std::shared_ptr<TimeSource> clock);

private:
    void fire();

    QTimer timer_;
    std::function<void()> action_;
    std::shared_ptr<TimeSource> clock_;
    // With a clock, only the step of the latest run acts.
    std::uint64_t clockRun_ = 0;
    bool clockPending_ = false;
};

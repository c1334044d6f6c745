/*
 * Holds one action and restarts a single-shot wait at each run, either on Qt's timer or on the
 * given clock.
 */
#include "core/Debouncer.h"

Debouncer::Debouncer(int delayMs, QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &Debouncer::fire);
}

void Debouncer::fire() {
    clockPending_ = false;
    // Taken out before the call, so an action that calls run again keeps its new one.
    auto action = std::move(action_);
    action_ = nullptr;
    if (action) action();
}

void Debouncer::run(std::function<void()> action) {
    action_ = std::move(action);
    if (!clock_) {
        timer_.start();
        return;
    }
    const std::uint64_t run = ++clockRun_;
    clockPending_ = true;
    // Earlier steps stay on the clock; after runs 1 and 2, step 1 finds clockRun_ at 2 and does
    // nothing.
    clock_->singleShot(timer_.interval(), this, [this, run] {
        if (run == clockRun_) fire();
    });
}

void Debouncer::cancel() {
    timer_.stop();
    ++clockRun_;
    clockPending_ = false;
    action_ = nullptr;
}

void Debouncer::setTimeSource(std::shared_ptr<TimeSource> clock) {
    cancel();
    clock_ = std::move(clock);
}

#pragma once

#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/TimeSource.h"

// A clock that moves only when the test says so: delayed steps run when it passes their time, in
// time order (steps due at one time in the order they were scheduled).
class FakeTimeSource : public TimeSource {
public:
    explicit FakeTimeSource(DateTime start = DateTime::fromFields(2026, 12, 14, 10, 0, 0, 0, 0, false)) : now_(start) {}

    DateTime now() const override { return now_; }

    void singleShot(int ms, QObject* context, std::function<void()> action) override {
        pending_.push_back({now_.epochMicros() + std::int64_t(ms) * 1000, ++lastSeq_, QPointer<QObject>(context),
                            context != nullptr, std::move(action)});
    }

    // Moves the clock `ms` on, running each step that falls due on the way.
    void advance(int ms) {
        const std::int64_t end = now_.epochMicros() + std::int64_t(ms) * 1000;
        while (true) {
            auto next = std::min_element(pending_.begin(), pending_.end(), [](const Step& a, const Step& b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            if (next == pending_.end() || next->due > end) break;
            Step step = std::move(*next);
            pending_.erase(next);
            now_ = DateTime::fromEpochMicros(step.due, false);
            if (!step.bound || step.context) step.action();
        }
        now_ = DateTime::fromEpochMicros(end, false);
    }

    // Moves the clock to the next step due and runs it, with any due at the same time; false when no
    // step is pending.
    bool runNext() {
        if (pending_.empty()) return false;
        const std::int64_t due = std::min_element(pending_.begin(), pending_.end(), [](const Step& a, const Step& b) {
                                     return a.due < b.due;
                                 })->due;
        advance(int(std::max<std::int64_t>(0, due - now_.epochMicros() + 999) / 1000));
        return true;
    }

    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Step {
        std::int64_t due;
        std::uint64_t seq;
        QPointer<QObject> context;
        bool bound;
        std::function<void()> action;
    };

    DateTime now_;
    std::vector<Step> pending_;
    std::uint64_t lastSeq_ = 0;
};

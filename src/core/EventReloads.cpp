/*
 * Gathers asks into one flag; ask, loadEnded and the delayed step all go through tryNow, which
 * alone starts the reload.
 */
#include "core/EventReloads.h"

#include <utility>

#include "core/UnaskedLoads.h"

EventReloads::EventReloads(QObject* context, std::function<bool()> isLoading, std::function<void()> reload,
                           std::shared_ptr<TimeSource> clock)
    : context_(context), isLoading_(std::move(isLoading)), reload_(std::move(reload)), clock_(std::move(clock)) {}

void EventReloads::ask() {
    wanted_ = true;
    tryNow();
}

void EventReloads::loadEnded() { tryNow(); }

void EventReloads::tryNow() {
    if (!wanted_ || isLoading_()) return;
    const std::int64_t now = clock_->now().epochMicros();
    if (lastStartUs_) {
        const std::int64_t dueUs = *lastStartUs_ + std::int64_t(spanMs) * 1000;
        if (now < dueUs) {
            if (!stepScheduled_) {
                stepScheduled_ = true;
                // Rounded up to whole milliseconds: 1500 us left give (1500 + 999) / 1000 = 2 ms,
                // so the step is not asked for before the span is over.
                clock_->singleShot(int((dueUs - now + 999) / 1000), context_, [this] {
                    stepScheduled_ = false;
                    tryNow();
                });
            }
            return;
        }
    }
    // Cleared before the reload, so an ask made while it runs is kept for a later load.
    wanted_ = false;
    lastStartUs_ = now;
    const unaskedLoads::Scope unasked;
    reload_();
}

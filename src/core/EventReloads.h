#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/TimeSource.h"

// Loads a list again for events at a bounded pace: at 50 events a second an unbounded rule would load
// forever, jump back to page 1 and lose what the trader ticked. The first ask starts a load at once;
// asks within `spanMs` of the last load it started are gathered into one load when the span ends. A
// load of the list that is out (any, the trader's own included) is never superseded: a gathered ask
// waits for it to end, then goes (its reply may predate the event that asked).
class EventReloads {
public:
    static constexpr int spanMs = 5000;

    // `isLoading`: a load of the list is out; `reload`: page 1 again with the list's own query.
    // `context` bounds the delayed step.
    EventReloads(QObject* context, std::function<bool()> isLoading, std::function<void()> reload,
                 std::shared_ptr<TimeSource> clock = TimeSource::system());

    // An event the list cannot follow row by row: load it again, within the bound.
    void ask();
    // The list's load ended, whatever its outcome: a gathered ask whose span is over goes now.
    void loadEnded();
    // An ask waits (for its span or for the load out).
    bool isWaiting() const { return wanted_; }
    // Tests move a clock by hand; a step already scheduled stays on the old clock.
    void setClock(std::shared_ptr<TimeSource> clock) { clock_ = std::move(clock); }

private:
    void tryNow();

    QObject* context_;
    std::function<bool()> isLoading_;
    std::function<void()> reload_;
    std::shared_ptr<TimeSource> clock_;
    std::optional<std::int64_t> lastStartUs_;
    bool wanted_ = false;
    bool stepScheduled_ = false;
};

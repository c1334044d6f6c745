/*
 * Turns a clock time and a span into start and end dates.
 */
#include "ui/orders/RecentDays.h"

#include "model/DateFormats.h"

RecentDays::Dates RecentDays::endingAt(const DateTime& now, std::int64_t spanSeconds) {
    // Epoch time is in microseconds: a span of 86400 takes off 86,400,000,000.
    const DateTime from = DateTime::fromEpochMicros(now.epochMicros() - spanSeconds * 1'000'000, false);
    return {utilities::shortDateForBackend(from), utilities::shortDateForBackend(now)};
}

RecentDays::Dates RecentDays::forPage(std::int64_t page, const TimeSource& clock) {
    // Later pages return before the clock is read.
    if (page > 1) return dates_.shownOrEmpty();
    dates_.ask(endingAt(clock.now(), spanSeconds_));
    return dates_.asked();
}

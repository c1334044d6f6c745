#pragma once

#include <QString>
#include <cstdint>

#include "core/TimeSource.h"
#include "ui/grid/ShownList.h"

// The dates of a list that reaches a span back from today. They are taken from the clock whenever page 1
// of a list is asked for, a reload of the list shown included, so a window left open over midnight asks
// for the new day; a next page asks the dates of the page 1 it follows, so one list never mixes two spans.
class RecentDays {
public:
    struct Dates {
        QString start;
        QString end;
    };

    explicit RecentDays(std::int64_t spanSeconds) : spanSeconds_(spanSeconds) {}

    // The local dates of `now` and of `spanSeconds` before it, as the server takes them.
    static Dates endingAt(const DateTime& now, std::int64_t spanSeconds);

    // The dates page `page` of a list is asked with.
    Dates forPage(std::int64_t page, const TimeSource& clock);
    // The list asked for last came: its next pages ask its dates.
    void listCame() { dates_.landed(); }

private:
    std::int64_t spanSeconds_;
    ShownList<Dates> dates_;
};

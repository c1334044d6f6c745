#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "model/DateTime.h"

// Where a controller reads the time and schedules its delayed steps: the machine's clock and Qt's
// timers in the program, a clock that a test moves by hand in tests.
class TimeSource {
public:
    virtual ~TimeSource() = default;

    // Local time, to a few milliseconds.
    virtual DateTime now() const = 0;
    // Runs `action` once, `ms` from now, only while `context` lives.
    virtual void singleShot(int ms, QObject* context, std::function<void()> action) = 0;

    // The machine's clock and Qt's timers.
    static std::shared_ptr<TimeSource> system();
};

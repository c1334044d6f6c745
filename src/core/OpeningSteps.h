#pragma once

#include <QObject>
#include <functional>

class TimeSource;

// The steps a window runs a moment after it is asked for or opens (its opening, its first call to the
// back end, the fill of its fields once they exist). Scheduled on a clock like any delayed step, and
// counted from when they are scheduled until they have run or their context is gone, so that whoever
// looks at the windows can tell when one has done all it does on opening.
namespace openingSteps {

void schedule(TimeSource& clock, int ms, QObject* context, std::function<void()> step);
// Scheduled and not yet run.
int pending();

}  // namespace openingSteps

#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/TimeSource.h"
#include "ui/userdetails/UserWindowOpeners.h"

// The user window's opener and its tabs' entries.
namespace userDetailWindows {

static constexpr const char* windowName = "User Details";

// Where the window's delays wait (the loader's 200 ms, the teardown's second): Qt's timers in the
// program, a clock moved by hand in tests.
void setTimeSource(std::shared_ptr<TimeSource> clock);
std::shared_ptr<TimeSource> timeSource();

// Closes the window that is open (and waits for its teardown) or waits for a teardown still running,
// then opens the window for the user of `args`; `shown` runs once it is on screen.
void open(const popUpFunctions::UserDetailsArgs& args, std::function<void()> shown = {});

// The shown window's frame; nullptr while none is shown.
QWidget* shownWindow();

// The tab entries built so far (Position, Share Details).
void installTabs();

}  // namespace userDetailWindows

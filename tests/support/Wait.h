#pragma once

#include <QtCore/qtestsupport_core.h>

#include <functional>

#include "support/Printers.h"

// Spins the event loop until `done` holds or the time is up; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return QTest::qWaitFor(done, timeoutMs);
}

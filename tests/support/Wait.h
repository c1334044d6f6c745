#pragma once

#include <QtCore/qtestsupport_core.h>

#include <QCoreApplication>
#include <functional>

#include "support/Printers.h"

// Spins the event loop until `done` holds or the time is up; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return QTest::qWaitFor(done, timeoutMs);
}

// Ends the current turn of the event loop: what was queued for after it (OncePerTurn work, queued
// calls) runs now; what that work queues in turn waits for the next call.
inline void finishTurn() { QCoreApplication::sendPostedEvents(); }

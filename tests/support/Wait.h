#pragma once

#include <QtCore/qtestsupport_core.h>

#include <QCoreApplication>
#include <QEvent>
#include <functional>

#include "support/Printers.h"

// The bound of a wait for a start-up: node and the stand-in's ready line, the main window after a
// sign-in, a web engine's first page. It only catches a hang: a start on a loaded machine can take
// tens of seconds, and the wait ends as soon as the start does.
constexpr int startUpBoundMs = 120'000;

// Spins the event loop until `done` holds or the time is up; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return QTest::qWaitFor(done, timeoutMs);
}

// As waitUntil, for a `done` that only the event loop's work changes (a reply, a signal, a timer):
// between looks it sleeps until the next event instead of a fixed 10 ms, so it ends as soon as that
// work has run.
bool waitOnEvents(const std::function<bool()>& done, int timeoutMs = 5000);

// Ends the current turn of the event loop: what was queued for after it (OncePerTurn work, queued
// calls) runs now; what that work queues in turn waits for the next call.
inline void finishTurn() { QCoreApplication::sendPostedEvents(); }

// Runs every event posted so far, the deferred deletions too: a window closed or a reply finished
// has left nothing for later when this returns. What is due on a timer is not run.
inline void flushEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

// Waits until no REST call of the run is out: each reply asked for has arrived (or failed) and its
// completion has run, and so has what it posted. False when one is still out at the time-out.
bool waitForReplies(int timeoutMs = 8000);

class QWebSocket;
// Waits until the peer of `channel` has read every frame sent on it before this call: it answers a
// ping only after them. False when no answer came in time.
bool peerHasRead(QWebSocket& channel, int timeoutMs = 5000);

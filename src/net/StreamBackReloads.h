#pragma once

#include <QObject>
#include <functional>

// The report windows whose figures quotes alone cannot make live again load once after the quote stream
// is back, one window at a time: theirs are the heaviest queries, and a reconnect would otherwise send
// them all at once.
namespace streamBackReloads {

// Queues `window`'s load; `start` asks it through the window's own bound. A window queued or loading
// already is not queued again.
void ask(QObject* window, std::function<void()> start);
// A load of `window` ended, whatever its outcome: when it was the one let go, the next window's starts.
void ended(const QObject* window);
// Whether `window` waits its turn or loads now.
bool isQueued(const QObject* window);

}  // namespace streamBackReloads

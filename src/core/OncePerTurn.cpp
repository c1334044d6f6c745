#include "core/OncePerTurn.h"

#include <utility>

OncePerTurn::OncePerTurn(QObject* parent) : QObject(parent) {}

void OncePerTurn::schedule(std::function<void()> work) {
    work_ = std::move(work);
    if (queued_ || !work_) return;
    queued_ = true;
    // A posted call: Qt delivers what was posted during the delivery of posted events one turn later,
    // and drops it with its receiver.
    QMetaObject::invokeMethod(this, &OncePerTurn::runPending, Qt::QueuedConnection);
}

void OncePerTurn::cancel() { work_ = nullptr; }

void OncePerTurn::runPending() {
    queued_ = false;
    if (std::function<void()> work = std::exchange(work_, nullptr)) work();
}

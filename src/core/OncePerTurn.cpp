#include "core/OncePerTurn.h"

#include <QTimer>
#include <utility>

OncePerTurn::OncePerTurn(QObject* parent) : QObject(parent) {}

OncePerTurn::OncePerTurn(int spacingMs, QObject* parent) : QObject(parent), spacingMs_(spacingMs) {}

void OncePerTurn::schedule(std::function<void()> work) {
    work_ = std::move(work);
    if (queued_ || !work_) return;
    queued_ = true;
    const qint64 wait = spacingMs_ > 0 && sinceRun_.isValid() ? spacingMs_ - sinceRun_.elapsed() : 0;
    if (wait > 0) {
        if (!spacing_) {
            spacing_ = new QTimer(this);
            spacing_->setSingleShot(true);
            spacing_->setTimerType(Qt::PreciseTimer);
            connect(spacing_, &QTimer::timeout, this, &OncePerTurn::runPending);
        }
        spacing_->start(static_cast<int>(wait));
        return;
    }
    // A posted call: Qt delivers what was posted during the delivery of posted events one turn later,
    // and drops it with its receiver.
    QMetaObject::invokeMethod(this, &OncePerTurn::runPending, Qt::QueuedConnection);
}

void OncePerTurn::cancel() { work_ = nullptr; }

void OncePerTurn::runPending() {
    queued_ = false;
    if (std::function<void()> work = std::exchange(work_, nullptr)) {
        if (spacingMs_ > 0) sinceRun_.start();
        work();
    }
}

#include "ui/widgets/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

FramePacer::FramePacer(QWidget* window, int frameMs, Clock clock)
    : QObject(window), window_(window), frameMs_(frameMs), clock_(std::move(clock)) {
    if (!clock_) {
        auto steady = std::make_shared<QElapsedTimer>();
        steady->start();
        clock_ = [steady] { return steady->elapsed(); };
    }
    frameEnd_.setSingleShot(true);
    frameEnd_.setTimerType(Qt::PreciseTimer);
    connect(&frameEnd_, &QTimer::timeout, this, [this] {
        // The request held back is asked for again; the widgets' dirty regions waited meanwhile.
        if (window_) QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    window->installEventFilter(this);
}

FramePacer::~FramePacer() {
    if (window_) window_->removeEventFilter(this);
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest || watched != window_) return false;
    // Read once: on a busy machine a second reading can be past the frame's end, and a timer started
    // for a negative time never fires, so the request held back would never be asked for again and
    // the window would stop painting.
    const qint64 now = clock_();
    if (!lastPaintMs_ || now - *lastPaintMs_ >= frameMs_) {
        frameEnd_.stop();
        lastPaintMs_ = now;
        return false;
    }
    ++heldBack_;
    if (!frameEnd_.isActive()) frameEnd_.start(static_cast<int>(frameMs_ - (now - *lastPaintMs_)));
    return true;
}

#include "ui/widgets/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

FramePacer::FramePacer(QWidget* window, int frameMs) : QObject(window), window_(window), frameMs_(frameMs) {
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
    if (!sinceLastPaint_.isValid() || sinceLastPaint_.elapsed() >= frameMs_) {
        frameEnd_.stop();
        sinceLastPaint_.start();
        return false;
    }
    ++heldBack_;
    if (!frameEnd_.isActive()) frameEnd_.start(static_cast<int>(frameMs_ - sinceLastPaint_.elapsed()));
    return true;
}

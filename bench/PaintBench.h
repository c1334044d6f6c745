#pragma once

// Shared pieces of the benchmarks that keep a view on screen.

#include <QApplication>
#include <QEvent>
#include <QObject>

namespace paintBench {

// Counts the paints of a view, so a run that painted nothing shows.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Lets pending layouts and paints run.
inline void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace paintBench

#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// Lengths given as shares of the main window, which is the top-level window holding a widget, taken at
// its current size.
namespace windowShare {

// The size of the window holding `widget`; empty while the widget is a window of its own.
inline QSize mainWindowSize(const QWidget* widget) {
    const QWidget* top = widget->window();
    return top == widget ? QSize() : top->size();
}

// `percent` of the main window's width (height); `fallback` while the widget has no window.
inline qreal widthPercent(const QWidget* widget, qreal percent, qreal fallback = 0) {
    const QSize size = mainWindowSize(widget);
    return size.isEmpty() ? fallback : size.width() * percent / 100.0;
}
inline qreal heightPercent(const QWidget* widget, qreal percent, qreal fallback = 0) {
    const QSize size = mainWindowSize(widget);
    return size.isEmpty() ? fallback : size.height() * percent / 100.0;
}

// Runs `changed` whenever the window holding `widget` resizes or the widget lands in another window, so
// that lengths taken from the window follow it.
class Follower : public QObject {
public:
    Follower(QWidget* widget, std::function<void()> changed)
        : QObject(widget), widget_(widget), changed_(std::move(changed)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            rewatch();
        } else if (watched == window_ && watched != widget_ && event->type() == QEvent::Resize) {
            changed_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void rewatch() {
        QWidget* top = widget_->window();
        if (top != window_) {
            if (window_ && window_ != widget_) window_->removeEventFilter(this);
            window_ = top;
            if (top != widget_) top->installEventFilter(this);
        }
        changed_();
    }

    QWidget* widget_;
    QPointer<QWidget> window_;
    std::function<void()> changed_;
};

}  // namespace windowShare

#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QRect>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/TimeSource.h"
#include "core/Toasts.h"

class QPropertyAnimation;

// Cuts `text` to at most `maxLines` lines of `width` pixels, the last one ending in an ellipsis
// when anything was cut. Lines are joined with '\n'.
QString elideToLines(const QString& text, const QFont& font, int width, int maxLines);

// One shown toast: a card at the bottom right or a bar across the top.
class ToastCard : public QFrame {
    Q_OBJECT
public:
    ToastCard(const ToastRequest& request, int windowWidth, QWidget* parent);

    const ToastRequest& request() const { return request_; }
    QString shownText() const { return shownText_; }
    int maxLines() const { return request_.isFromTop ? 3 : 6; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ToastRequest request_;
    QString shownText_;
};

// Shows toasts over the application window one at a time, in the order asked, each for 3 s. A toast
// of the event channel is news: whenever a toast is queued, each queued one of the event channel
// whose display would start more than its display time after it was raised is dropped, so a busy
// channel neither grows the queue without end nor shows old news. The user's own toasts and
// failures always show. Background words (for loads the trader did not ask for) wait behind every
// other toast, and a text already on screen or waiting is not queued again; the card on screen keeps
// its time.
class ToastHost : public QObject, public ToastSink {
    Q_OBJECT
    static constexpr const char* restProperty = "toastRest";

public:
    // A widget with this property set to true is never covered by a toast where another place is free.
    static constexpr const char* keepClearProperty = "keepClearOfToasts";

    explicit ToastHost(QWidget* window);
    ~ToastHost() override;

    void enqueue(ToastRequest request) override;
    void closeShown() override { dismissVisible(); }

    ToastCard* visibleToast() const { return visible_; }
    int pendingCount() const { return static_cast<int>(queue_.size()); }

    // Keeps the shown toast above pop-ups opened after it.
    void raiseVisible();

    void setDisplayMs(int ms) { displayMs_ = ms; }
    void setAnimationsEnabled(bool enabled) { animate_ = enabled; }
    // The clock toasts are timed by; the machine's by default.
    void setTimeSource(std::shared_ptr<TimeSource> time) { time_ = std::move(time); }

signals:
    void toastShown(ToastCard* card);
    void toastFinished();

private:
    struct Queued {
        ToastRequest request;
        std::int64_t raisedAtUs = 0;
    };

    void dropStaleNews();
    // How long a toast holds the screen: its display time and its slide out.
    std::int64_t heldUs(const ToastRequest& request) const;
    std::int64_t nowUs() const { return time_->now().epochMicros(); }
    void showNext();
    void dismissVisible();
    // Where the window's grids show rows, and the widgets marked with keepClearProperty.
    QList<QRect> keptClear() const;
    QPoint restPosition(const ToastCard* card) const;
    QPoint hiddenPosition(const ToastCard* card) const;
    int slideMs(const ToastRequest& request) const;

    QPointer<QWidget> window_;
    std::deque<Queued> queue_;
    QPointer<ToastCard> visible_;
    // When the visible toast will have left the screen.
    std::int64_t visibleUntilUs_ = 0;
    int displayMs_ = 3000;
    bool animate_ = true;
    std::shared_ptr<TimeSource> time_ = TimeSource::system();
};

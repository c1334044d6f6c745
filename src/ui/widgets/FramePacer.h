#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

// Paints a window at most once a frame. Raster widgets repaint on every event-loop turn that left
// something dirty, so a flood of quotes would repaint hundreds of times a second; here a repaint asked
// for within a frame of the last one waits for the frame's end, gathering every change made meanwhile
// into that one paint.
class FramePacer : public QObject {
public:
    static constexpr int defaultFrameMs = 16;
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    // Without a clock, a steady clock of the process.
    explicit FramePacer(QWidget* window, int frameMs = defaultFrameMs, Clock clock = {});
    ~FramePacer() override;

    int paintsHeldBack() const { return heldBack_; }
    // No paint is held back for the frame's end.
    bool isIdle() const { return !frameEnd_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    int frameMs_;
    Clock clock_;
    // When the last repaint went through; none yet.
    std::optional<qint64> lastPaintMs_;
    QTimer frameEnd_;
    int heldBack_ = 0;
};

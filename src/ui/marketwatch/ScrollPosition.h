#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>
#include <optional>

#include "model/Observable.h"

// A scroll position a controller moves and a view binds: the view keeps the range true and follows
// the offset; the controller animates the offset.
class ScrollPosition : public QObject {
    Q_OBJECT
public:
    explicit ScrollPosition(QObject* parent = nullptr);

    // The offset from the start, in pixels.
    Observable<double> offset{0.0};
    // The largest offset the view can show; unknown until a view sets it.
    std::optional<double> maxOffset;

    // Animates the offset to `target`, kept at or above 0 and, once the range is known, within it.
    void animateTo(double target, int durationMs, QEasingCurve::Type curve);
    // Where the last animation goes, and how; none before the first.
    struct Animation {
        double target = 0;
        int durationMs = 0;
        QEasingCurve::Type curve = QEasingCurve::Linear;
    };
    const std::optional<Animation>& lastAnimation() const { return last_; }
    // How many animations have started: a key that scrolls twice shows here, not in the target.
    int animationCount() const { return animationCount_; }
    bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

private:
    QVariantAnimation animation_;
    std::optional<Animation> last_;
    int animationCount_ = 0;
};

#include "ui/marketwatch/ScrollPosition.h"

#include <algorithm>

ScrollPosition::ScrollPosition(QObject* parent) : QObject(parent) {
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { offset.set(value.toDouble()); });
}

void ScrollPosition::animateTo(double target, int durationMs, QEasingCurve::Type curve) {
    // Nothing lies before the start; the end is known once a view has set the range.
    target = std::max(0.0, target);
    if (maxOffset) target = std::min(target, std::max(0.0, *maxOffset));
    last_ = Animation{target, durationMs, curve};
    ++animationCount_;
    animation_.stop();
    animation_.setStartValue(offset.value());
    animation_.setEndValue(target);
    animation_.setDuration(durationMs);
    animation_.setEasingCurve(curve);
    animation_.start();
}

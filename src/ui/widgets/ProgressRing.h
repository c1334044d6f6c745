/*
 * Draws a ring that shows either a known fraction or a spinning quarter arc. Setters change the
 * state and ask for a repaint, and painting picks the arc from that state alone. The spin
 * animation writes the shared angle and repaints by itself; it runs only while the ring is both
 * indeterminate and visible, so a hidden ring costs no timer steps.
 */
#pragma once

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>

#include "core/AppColors.h"
#include "ui/widgets/StatusViews.h"

// The circular indicator: an arc filled clockwise from the top, or spinning when the size is unknown.
class ProgressRing : public QWidget {
public:
    explicit ProgressRing(QWidget* parent = nullptr) : QWidget(parent), spin_(endlessTurn(this, angle_)) { setFixedSize(40, 40); }

    void setFraction(double fraction) {
        fraction_ = std::clamp(fraction, 0.0, 1.0);
        update();
    }
    double fraction() const { return fraction_; }

    void setIndeterminate(bool on) {
        if (indeterminate_ == on) return;
        indeterminate_ = on;
        syncSpin();
        update();
    }
    bool isIndeterminate() const { return indeterminate_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half of the 4-wide pen falls outside the ellipse, so an inset of 3 keeps the stroke
        // whole.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        const AppColors colors;
        p.setPen(QPen(colors.lightGrey, 4));
        p.drawEllipse(r);
        p.setPen(QPen(colors.primaryBlue, 4, Qt::SolidLine, Qt::FlatCap));
        // Qt angles: sixteenths of a degree, counter-clockwise from three o'clock.
        if (indeterminate_) {
            // A negative span runs clockwise: at angle_ 90 the quarter arc starts at three o'clock
            // and ends at six.
            p.drawArc(r, static_cast<int>((90 - angle_) * 16), -90 * 16);
        } else if (fraction_ > 0) {
            // A fraction of 0.25 gives a span of -1440, a quarter turn clockwise from the top.
            p.drawArc(r, 90 * 16, static_cast<int>(-fraction_ * 360 * 16));
        }
    }
    void showEvent(QShowEvent*) override { syncSpin(); }
    void hideEvent(QHideEvent*) override { spin_->stop(); }

private:
    void syncSpin() {
        if (indeterminate_ && isVisible()) {
            spin_->start();
        } else {
            spin_->stop();
        }
    }

    QVariantAnimation* spin_;
    double fraction_ = 0;
    bool indeterminate_ = false;
    qreal angle_ = 0;
};


#include "ui/widgets/CustomButton.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "core/TextStyles.h"
#include "ui/widgets/WindowShare.h"

namespace {

// Height used while the button is not yet inside a window to take 8 % of.
constexpr qreal heightWithoutWindow = 40;
// The focus ring's width, kept clear of the title whether the ring shows or not.
constexpr qreal ringWidth = 2;

QPainterPath roundedPath(const QRectF& r, qreal radius) {
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(r);
    } else {
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

}  // namespace

CustomButton::CustomButton(QColor bgColor, bool isLoading, std::function<void()> onTap, QColor loadingHighlight,
                           QColor titleColor, qreal titleSize, const QString& title, CustomButtonOptions options,
                           QWidget* parent)
    : QAbstractButton(parent),
      bgColor_(bgColor),
      loading_(isLoading),
      onTap_(std::move(onTap)),
      loadingHighlight_(loadingHighlight),
      titleColor_(titleColor),
      titleSize_(titleSize),
      options_(options),
      sweep_(new QVariantAnimation(this)) {
    setText(title);
    setFont(poppinsMedium(titleSize_));
    // Clicks do not take the focus; the keyboard does.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);

    sweep_->setStartValue(0.0);
    sweep_->setEndValue(1.0);
    sweep_->setDuration(sweepMs);
    sweep_->setLoopCount(-1);
    connect(sweep_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        sweepAt_ = v.toReal();
        update();
    });

    if (options_.focusKey && options_.focusShadowColor) {
        shadow_ = new QGraphicsDropShadowEffect(this);
        shadow_->setOffset(0, 0);
        shadow_->setBlurRadius(5);
        shadow_->setColor(*options_.focusShadowColor);
        shadow_->setEnabled(false);
        setGraphicsEffect(shadow_);
    }

    connect(this, &QAbstractButton::clicked, this, &CustomButton::tap);
    new windowShare::Follower(this, [this] { followWindow(); });
    followWindow();
}

void CustomButton::setLoading(bool loading) {
    if (loading_ == loading) return;
    loading_ = loading;
    updateSweep();
    update();
}

bool CustomButton::showsFocusRing() const { return options_.focusKey && hasFocus(); }

bool CustomButton::isSweeping() const { return sweep_->state() == QAbstractAnimation::Running; }

QSize CustomButton::sizeHint() const {
    // The expanding width policy takes all the width the parent allows; the hint only keeps the title
    // readable, so that a window sized to its content does not grow to the main window's width.
    const qreal titleWidth = QFontMetricsF(poppinsMedium(titleSize_)).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(titleWidth + 2 * ringWidth + 32)), height()};
}

QSize CustomButton::minimumSizeHint() const { return {0, height()}; }

void CustomButton::followWindow() {
    const qreal h = options_.buttonHeight.value_or(windowShare::heightPercent(this, 8, heightWithoutWindow));
    setFixedHeight(static_cast<int>(std::lround(h)));
    updateGeometry();
    update();
}

void CustomButton::tap() {
    if (loading_) return;
    QPointer<CustomButton> self(this);
    if (onTap_) onTap_();
    // The action may have closed the window holding the button.
    if (!self) return;
    if (options_.focusKey) clearFocus();
}

bool CustomButton::hitButton(const QPoint& pos) const { return !loading_ && QAbstractButton::hitButton(pos); }

void CustomButton::keyPressEvent(QKeyEvent* event) {
    // Enter activates like the space bar.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (!event->isAutoRepeat()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CustomButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    updateFocusLook();
}

void CustomButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    updateFocusLook();
}

void CustomButton::updateFocusLook() {
    if (shadow_) shadow_->setEnabled(showsFocusRing());
    update();
}

void CustomButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    updateSweep();
}

void CustomButton::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    updateSweep();
}

void CustomButton::updateSweep() {
    // The band only moves while someone can see it.
    if (loading_ && isVisible()) {
        if (sweep_->state() != QAbstractAnimation::Running) sweep_->start();
    } else {
        sweep_->stop();
        sweepAt_ = 0;
    }
}

QString CustomButton::shownTitle() const {
    const qreal room = rect().width() - 2 * ringWidth;
    return QFontMetricsF(poppinsMedium(titleSize_)).elidedText(text(), Qt::ElideRight, room);
}

void CustomButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A button that does nothing now looks so.
    if (!isEnabled()) p.setOpacity(disabledOpacity);
    const QRectF r = rect();
    const qreal radius = cornerRadius();
    const QPainterPath shape = roundedPath(r, radius);
    p.fillPath(shape, bgColor_);

    if (options_.outlineColor) {
        const QPainterPath inner = roundedPath(r.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth),
                                               std::max<qreal>(0, radius - ringWidth));
        p.fillPath(shape.subtracted(inner), *options_.outlineColor);
    }
    if (showsFocusRing()) {
        const QPainterPath inner = roundedPath(r.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth),
                                               std::max<qreal>(0, radius - ringWidth));
        p.fillPath(shape.subtracted(inner), options_.borderColor.value_or(QColor(Qt::transparent)));
    }

    const QRectF textArea = r.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
    p.setFont(poppinsMedium(titleSize_));
    p.setPen(titleColor_);
    const QString shown = shownTitle();
    p.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, shown);
    // A title its fixed width cuts is told whole on hover.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip) setToolTip(tip);

    if (!loading_) return;
    // The loading box covers 90 % of the window's width at most; the sweep masks everything in it, its
    // title and border included, so only the band shows.
    const qreal w = std::min(r.width(), windowShare::widthPercent(this, 90, r.width()));
    const QRectF box(0, 0, w, r.height());
    // The gradient spans three box widths and slides from one box width left of the box to one right.
    const qreal dx = -w + 2 * w * sweepAt_;
    QLinearGradient band(QPointF(dx - w, 0), QPointF(dx + 2 * w, r.height() / 2));
    band.setColorAt(0, bgColor_);
    band.setColorAt(0.35, bgColor_);
    band.setColorAt(0.5, loadingHighlight_);
    band.setColorAt(0.65, bgColor_);
    band.setColorAt(1, bgColor_);
    p.fillPath(roundedPath(box, radius), band);
}

/*
 * Carries a content widget through three states: invisible while laid out, placed once, then
 * draggable. The first show queues place(), which sizes and positions the frame and makes it
 * opaque. The mouse handlers move it by the pointer's steps and can dim it, with an animation
 * bringing it back. The opacity effect exists only below full opacity, and its coming and going is
 * announced because opaqueRegion() depends on it.
 */
#include "ui/widgets/FloatingDialog.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/AppCore.h"

namespace {
constexpr int floatingDialogRadius = 4;
}

FloatingDialog::FloatingDialog(QWidget* content, Options options, QWidget* parent)
    : QFrame(parent), content_(content), options_(options) {
    setObjectName(QStringLiteral("FloatingDialog"));
    // The dialog surface; the caller's box inside decides size, border and corners.
    setStyleSheet(QStringLiteral("#FloatingDialog { background: %1; border: none; border-radius: %2px; }")
                      .arg(AppColors().cardBackground.name(QColor::HexArgb))
                      .arg(floatingDialogRadius));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The frame follows its content's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    // Laid out but invisible until measured, so it never shows at the wrong place.
    setOpacity(0.0);
}

qreal FloatingDialog::opacity() const { return opacity_ ? opacity_->opacity() : 1.0; }

void FloatingDialog::setOpacity(qreal opacity) {
    if (opacity >= 1.0) {
        if (!opacity_) return;
        // No effect at all when opaque: an effect renders the whole window through a pixmap.
        setGraphicsEffect(nullptr);
        // Qt has deleted the effect in the call above, so the pointer must go too; null also
        // stands for "opaque" elsewhere.
        opacity_ = nullptr;
        emit opaqueRegionChanged();
        return;
    }
    if (!opacity_) {
        opacity_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(opacity_);
        opacity_->setOpacity(opacity);
        emit opaqueRegionChanged();
        return;
    }
    opacity_->setOpacity(opacity);
}

QRegion FloatingDialog::opaqueRegion() const {
    if (opacity_ || AppColors().cardBackground.alpha() != 255) return {};
    const int r = floatingDialogRadius;
    // Two overlapping rectangles leave out the corner squares: at 100 x 60 with radius 4 they are
    // 92 x 60 and 100 x 52.
    return QRegion(rect().adjusted(r, 0, -r, 0)) + QRegion(rect().adjusted(0, r, 0, -r));
}

void FloatingDialog::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Measured once the first layout has run.
    if (!placed_) QTimer::singleShot(0, this, &FloatingDialog::place);
}

void FloatingDialog::place() {
    // Two shows before the timer fires queue two calls; the second must not move the dialog.
    if (placed_) return;
    placed_ = true;
    adjustSize();
    if (options_.initialLeft && options_.initialTop) {
        move(*options_.initialLeft, *options_.initialTop);
    } else {
        const QSize area = parentWidget() ? parentWidget()->size() : size();
        // A 400 px dialog in a 1000 px parent lands at x = 300; without a parent both offsets are
        // 0.
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    setOpacity(1.0);
}

bool FloatingDialog::dragAllowed() {
    return !AppCore::exists() || AppCore::current().state().isAllowDialogDragEvents();
}

void FloatingDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragAllowed()) return QFrame::mousePressEvent(event);
    lastPointer_ = event->globalPosition().toPoint();
    setDragging(true);
    event->accept();
}

void FloatingDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QFrame::mouseMoveEvent(event);
    const QPoint pointer = event->globalPosition().toPoint();
    // While a grid resizes a column the pointer moves, the window does not.
    if (dragAllowed()) move(pos() + pointer - lastPointer_);
    // Kept current even while moving is barred, so the dialog does not jump once it is allowed
    // again.
    lastPointer_ = pointer;
    event->accept();
}

void FloatingDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return QFrame::mouseReleaseEvent(event);
    setDragging(false);
    event->accept();
    emit dragFinished();
}

void FloatingDialog::setDragging(bool dragging) {
    dragging_ = dragging;
    // Before placing, the dimming would reveal the dialog at the wrong spot.
    if (!placed_ || !options_.isDimOnDrag) return;
    // A fade still running would overwrite the dimmed value; stopping it also deletes it, and the
    // QPointer clears itself.
    if (fade_) fade_->stop();
    if (dragging) {
        setOpacity(0.8);
        return;
    }
    // Back to full opacity over half a second.
    auto* fade = new QPropertyAnimation(this, "opacity", this);
    fade->setDuration(500);
    fade->setStartValue(opacity());
    // Reaching 1.0 goes through setOpacity(), which removes the effect.
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    fade_ = fade;
}

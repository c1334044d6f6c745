#include "ui/widgets/FloatingDialog.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AppColors.h"

FloatingDialog::FloatingDialog(QWidget* content, Options options, QWidget* parent)
    : QFrame(parent), content_(content), options_(options) {
    setObjectName(QStringLiteral("FloatingDialog"));
    const AppColors colors;
    setStyleSheet(QStringLiteral("#FloatingDialog { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(colors.cardBackground.name(QColor::HexArgb), colors.borderGrey.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content);
    // Invisible until measured, so it never flashes at the wrong place.
    setOpacity(0.0);
}

void FloatingDialog::setOpacity(qreal opacity) {
    if (opacity >= 1.0) {
        // No effect at all when opaque: an effect renders the whole window through a pixmap.
        setGraphicsEffect(nullptr);
        opacity_ = nullptr;
        return;
    }
    if (!opacity_) {
        opacity_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(opacity_);
    }
    opacity_->setOpacity(opacity);
}

qreal FloatingDialog::opacity() const { return opacity_ ? opacity_->opacity() : 1.0; }

void FloatingDialog::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (!placed_) {
        // Measured once the layout has run.
        QTimer::singleShot(0, this, &FloatingDialog::place);
    }
}

void FloatingDialog::place() {
    if (placed_) return;
    placed_ = true;
    adjustSize();
    QWidget* area = parentWidget();
    const QSize areaSize = area ? area->size() : size();
    const int x = options_.x.value_or((areaSize.width() - width()) / 2);
    const int y = options_.y.value_or((areaSize.height() - height()) / 2);
    move(x, y);
    setOpacity(1.0);
}

void FloatingDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    dragOffset_ = event->globalPosition().toPoint() - pos();
    setDragging(true);
    event->accept();
}

void FloatingDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QFrame::mouseMoveEvent(event);
    // Never clamped: the window may be dragged partly outside the main window.
    move(event->globalPosition().toPoint() - dragOffset_);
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
    if (placed_) setOpacity(dragging && options_.dimWhileDragging ? 0.8 : 1.0);
}

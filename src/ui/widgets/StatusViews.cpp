/*
 * Builds the views shown in place of content: a spinning arc while loading and a centred message
 * when there is nothing to show. The spinner's animation writes its angle and triggers repaints,
 * and painting only reads that angle. Show and hide events start and stop the animation, so it
 * runs only while the spinner is on screen.
 */
#include "ui/widgets/StatusViews.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Dialogs.h"

QVariantAnimation* endlessTurn(QWidget* owner, qreal& angle) {
    auto* turn = new QVariantAnimation(owner);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(1000);
    turn->setLoopCount(-1);
    // The angle is held by reference and must live as long as the animation can run. Both users
    // pass a member of the owner, which is also the animation's parent.
    QObject::connect(turn, &QVariantAnimation::valueChanged, owner, [owner, &angle](const QVariant& v) {
        angle = v.toReal();
        owner->update();
    });
    return turn;
}

// spin_ is initialised before angle_, which works because endlessTurn only binds the reference and
// does not read it.
SpinnerIndicator::SpinnerIndicator(QWidget* parent) : QWidget(parent), spin_(endlessTurn(this, angle_)) {
    setFixedSize(sizeHint());
}

void SpinnerIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors().primaryBlue, 2, Qt::SolidLine, Qt::RoundCap));
    // The arc covers 270 degrees and leaves a quarter open; negating the angle makes it turn
    // clockwise.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    // Qt angles are in sixteenths of a degree, counter-clockwise.
    p.drawArc(r, static_cast<int>(-angle_ * 16), 270 * 16);
}

void SpinnerIndicator::showEvent(QShowEvent*) { spin_->start(); }

void SpinnerIndicator::hideEvent(QHideEvent*) { spin_->stop(); }

namespace utilities {

QWidget* displayIndicator(QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("loadingView"));
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new SpinnerIndicator(view), 0, Qt::AlignCenter);
    return view;
}

QWidget* dataNotFoundView(const QString& message, QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("emptyView"));
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(view);
    auto* label = new QLabel(message, view);
    label->setObjectName(QStringLiteral("emptyViewText"));
    // Markup characters in the message are shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(poppinsMedium(20));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().borderGrey.name()));
    layout->addWidget(label);
    return view;
}

}  // namespace utilities

#pragma once

#include <QWidget>

class QVariantAnimation;

// The circular progress indicator of the loading view.
class SpinnerIndicator : public QWidget {
    Q_OBJECT
public:
    explicit SpinnerIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* spin_;
    qreal angle_ = 0;
};

// One turn a second without end, for the spinning indicators: each step sets `angle` (degrees) and
// repaints `owner`. Not started.
QVariantAnimation* endlessTurn(QWidget* owner, qreal& angle);

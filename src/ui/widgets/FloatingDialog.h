#pragma once

#include <QFrame>
#include <QPoint>

#include <optional>

class QGraphicsOpacityEffect;
class QShowEvent;

// The movable frame of every pop-up: hidden until its content is measured, then shown centred in
// its parent (or at the given position); dragged by any point that is not a control.
class FloatingDialog : public QFrame {
    Q_OBJECT
public:
    struct Options {
        bool isDialog = true;                // every caller sets it
        bool dimWhileDragging = false;       // drawn at 0.8 opacity while dragged
        std::optional<int> x;
        std::optional<int> y;
    };

    FloatingDialog(QWidget* content, Options options, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    bool isDragging() const { return dragging_; }
    bool isPlaced() const { return placed_; }
    qreal opacity() const;

signals:
    void dragFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    void setDragging(bool dragging);
    void setOpacity(qreal opacity);

    QWidget* content_;
    Options options_;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    bool placed_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

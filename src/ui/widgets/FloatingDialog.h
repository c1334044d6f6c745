#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

#include <optional>

class QGraphicsOpacityEffect;
class QRegion;
class QPropertyAnimation;
class QShowEvent;

// The movable frame of every pop-up: hidden until its content is laid out, then shown centred in the
// main window (or at the given position) and never re-centred; dragged by any point, unless a grid is
// resizing a column (isAllowDialogDragEvents); never pulled back inside the window. It sets no size of
// its own.
class FloatingDialog : public QFrame {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    struct Options {
        bool isDialog = true;             // every caller sets it
        bool isDimOnDrag = false;         // 0.8 opacity while dragged
        std::optional<int> initialLeft;   // give both or neither
        std::optional<int> initialTop;
    };

    FloatingDialog(QWidget* content, Options options, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    bool isDragging() const { return dragging_; }
    bool isPlaced() const { return placed_; }
    qreal opacity() const;
    void setOpacity(qreal opacity);
    // The part of the frame it paints fully opaque (its rectangle less the rounded corners), in its own
    // coordinates; empty while it fades or dims.
    QRegion opaqueRegion() const;

signals:
    void dragFinished();
    void opaqueRegionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    void setDragging(bool dragging);
    static bool dragAllowed();

    QWidget* content_;
    Options options_;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QPointer<QPropertyAnimation> fade_;
    bool placed_ = false;
    bool dragging_ = false;
    QPoint lastPointer_;
};

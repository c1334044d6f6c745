#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "ui/marketwatch/HeaderResize.h"

class MarketWatchController;

// The column titles over the watch's rows, scrolled sideways with them. A tap marks or sorts a
// column, a drag moves it (at once, no long press) and the handle right of each title resizes it;
// a moved or resized column's layout is stored through refreshView.
class MarketWatchHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int handleWidth = 5;

    explicit MarketWatchHeader(MarketWatchController& controller, QWidget* parent = nullptr);

    // In this widget's coordinates, by index into the controller's column list; an empty rectangle
    // for a hidden column.
    QRect titleRect(int column) const;
    QRect handleRect(int column) const;
    // The column whose title, or whose resize handle, is under `point`; -1 when none.
    int columnAt(QPoint point) const;
    int handleAt(QPoint point) const;
    // The place in the column list a column dropped at `point` goes before, counted with the dragged
    // column still in place (the list's size: after the last one).
    int dropSlotAt(QPoint point) const;
    // The column whose edge is being dragged; -1 when none.
    int resizingColumn() const { return resizing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Left edge of each column in the content (before scrolling); -1 for a hidden column.
    double contentLeft(int column) const;
    int xOffset() const;
    void endResize();

    MarketWatchController& controller_;
    int resizing_ = -1;
    headerResize::Drag resizeDrag_;
    int pressColumn_ = -1;
    QPoint pressPos_;
    bool dragging_ = false;
    int dropSlot_ = -1;
};

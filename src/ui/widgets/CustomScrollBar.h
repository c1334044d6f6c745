#pragma once

#include <QColor>
#include <QScrollBar>

class QAbstractScrollArea;

// The scroll bar put on plain lists that are not grids (the user search list): the thumb is always
// shown, 10 thick with corners of radius 5 in 0xFF2173FD, follows the list's own scrolling and cannot
// be dragged.
class CustomScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int thickness = 10;

    // `color` has no effect; the thumb is always blue. The bar becomes `list`'s vertical bar.
    CustomScrollBar(const QColor& color, QAbstractScrollArea* list);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

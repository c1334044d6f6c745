/*
 * Replaces a scroll area's vertical bar with a styled indicator that takes no part in mouse
 * dragging. The constructor installs the bar in the list; the three mouse handlers then accept
 * their events without calling the base class, which leaves the position to the list.
 */
#include "ui/widgets/CustomScrollBar.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>

CustomScrollBar::CustomScrollBar(const QColor& color, QAbstractScrollArea* list) : QScrollBar(Qt::Vertical, list) {
    (void)color;
    setObjectName(QStringLiteral("customScrollBar"));
    setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; border: none; }"
                       "QScrollBar::handle:vertical { background: #2173FD; border-radius: 5px; min-height: 20px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(thickness));
    // The scroll area drops its former bar and takes ownership of this one.
    list->setVerticalScrollBar(this);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The thumb only follows the list.
void CustomScrollBar::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CustomScrollBar::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CustomScrollBar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

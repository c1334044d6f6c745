/*
 * Shows right-click menus, one at a time, as child widgets laid over a window.
 * ContextMenuController keeps the shown menu and the handle that showed it in two static members,
 * so showing a menu through one handle first removes that of another. ContextMenuRegion turns a
 * press and its matching release into a tap or a menu request and passes the latter to its own
 * controller. Screens with grids or application-wide filters use the static helpers instead, which
 * read the same shared state.
 */
#include "ui/widgets/ContextMenuRegion.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

// Compared, never dereferenced, in this code. It can stay set after menu_ has emptied itself
// because the menu was destroyed with its window, which is why isShown() checks both.
ContextMenuController* ContextMenuController::owner_ = nullptr;
QPointer<QWidget> ContextMenuController::menu_;

ContextMenuController::~ContextMenuController() { remove(); }

void ContextMenuController::show(QWidget* window, QPoint position, const Builder& builder) {
    // The old menu goes first, even when no new one follows because the window, the builder or its
    // result is null.
    removeAny();
    if (!window || !builder) return;
    QWidget* menu = builder(window, position);
    if (!menu) return;
    // Makes the menu a child the window owns, placed in the window's coordinates. setParent() also
    // hides a widget, so show() is needed afterwards.
    menu->setParent(window);
    menu->adjustSize();
    // Kept inside the window, as near the pointer as it fits.
    const QSize room = window->size() - menu->size();
    // In a window 800 wide a menu 200 wide has 600 of room, so a click at x = 700 puts it at 600.
    // A menu larger than the window would give a negative bound; max() makes it 0 and the menu
    // starts at the edge.
    menu->move(std::clamp(position.x(), 0, std::max(0, room.width())),
               std::clamp(position.y(), 0, std::max(0, room.height())));
    menu->show();
    menu->raise();
    owner_ = this;
    menu_ = menu;
}

void ContextMenuController::remove() {
    if (owner_ == this) removeAny();
}

bool ContextMenuController::isShown() const { return owner_ == this && !menu_.isNull(); }

void ContextMenuController::removeAny() {
    // The shared state is cleared before the menu is hidden, so code that runs during hide()
    // already finds no menu shown.
    owner_ = nullptr;
    QWidget* menu = menu_;
    menu_ = nullptr;
    if (!menu) return;
    menu->hide();
    // Later, as this may run inside one of the menu's own buttons.
    menu->deleteLater();
}

QWidget* ContextMenuController::shownMenu() { return menu_; }

bool ContextMenuController::isTapOutsideMenu(QObject* watched, QEvent* event, const QWidget* area) {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !area) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QWidget* menu = menu_;
    // The menu may itself be a descendant of `area`, so presses on it or its children are excluded
    // explicitly.
    const bool onMenu = menu && (widget == menu || menu->isAncestorOf(widget));
    return !onMenu && (widget == area || area->isAncestorOf(widget));
}

bool ContextMenuController::takeRowMenuEvent(QEvent* event, const std::function<void(QPoint)>& selectAt,
                                             const std::function<void(QPoint)>& showAt) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // Qt sends a double-click event in place of the second press; it is taken too, but
            // does not select the row again.
            if (event->type() == QEvent::MouseButtonPress) selectAt(mouse->position().toPoint());
            return true;
        }
        removeAny();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        showAt(mouse->position().toPoint());
        return true;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

ContextMenuRegion::ContextMenuRegion(ContextMenuController::Builder contextMenuBuilder, QWidget* child,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), builder_(std::move(contextMenuBuilder)), child_(child), onTap_(std::move(onTap)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

ContextMenuRegion::~ContextMenuRegion() { _hide(); }

void ContextMenuRegion::_onSecondaryTapUp(QPoint windowPosition) { _show(windowPosition); }

void ContextMenuRegion::_show(QPoint windowPosition) { menu_.show(window(), windowPosition, builder_); }

void ContextMenuRegion::_onTap() {
    QPointer<ContextMenuRegion> self(this);
    if (onTap_) onTap_();
    // The callback may have removed the region, which took its menu with it.
    if (self && menu_.isShown()) _hide();
}

void ContextMenuRegion::_hide() { menu_.remove(); }

void ContextMenuRegion::mousePressEvent(QMouseEvent* event) {
    // Presses that the child leaves, and those on empty parts, are the region's.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = event->button();
    pressAt_ = event->position().toPoint();
}

void ContextMenuRegion::mouseReleaseEvent(QMouseEvent* event) {
    // A press of the other button replaces pressed_, so a release counts for the latest button
    // pressed and no other.
    if (event->button() != pressed_ || pressed_ == Qt::NoButton) {
        event->ignore();
        return;
    }
    event->accept();
    const Qt::MouseButton button = pressed_;
    // Cleared before the tap callback runs, since that may delete the region.
    pressed_ = Qt::NoButton;
    const QPoint at = event->position().toPoint();
    // A press that wandered off or was dragged is no click.
    if (!rect().contains(at) || (at - pressAt_).manhattanLength() > QApplication::startDragDistance()) return;
    if (button == Qt::LeftButton) {
        _onTap();
    } else {
        // The menu is placed in window coordinates, while the event gives the region's own.
        _onSecondaryTapUp(mapTo(window(), at));
    }
}

void ContextMenuRegion::contextMenuEvent(QContextMenuEvent* event) {
    // The region's menu opens on the release of the click; no other menu opens for it.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}

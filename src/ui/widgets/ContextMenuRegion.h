#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEvent;

// The context-menu service: at most one context menu is shown in the whole program at a time, laid over
// all content of its window at a given position. A handle shows and removes its own menu and knows
// whether the menu shown now is its own.
class ContextMenuController {
public:
    // Builds the menu to show over `window` at `position`, in the window's coordinates.
    using Builder = std::function<QWidget*(QWidget* window, QPoint position)>;

    ContextMenuController() = default;
    ContextMenuController(const ContextMenuController&) = delete;
    ContextMenuController& operator=(const ContextMenuController&) = delete;
    ~ContextMenuController();

    // Removes whatever menu is shown, then shows the one `builder` makes, kept inside the window.
    void show(QWidget* window, QPoint position, const Builder& builder);
    // Removes this handle's menu when it is the one shown.
    void remove();
    bool isShown() const;

    // Removes the menu shown now, whoever showed it; menu actions call this before doing their work.
    static void removeAny();
    // The menu shown now, or nullptr.
    static QWidget* shownMenu();
    // Whether `event`, seen by an application-wide filter on `watched`, is a primary press inside
    // `area` and not on the menu shown now: the tap that closes a screen's open menu.
    static bool isTapOutsideMenu(QObject* watched, QEvent* event, const QWidget* area);
    // A grid's row menu, for a filter on its viewport: a right press calls `selectAt` with the pointer
    // in the viewport (the menu acts on the row it opens on), the right release calls `showAt`, any
    // other press closes the menu shown. True when the event is taken.
    static bool takeRowMenuEvent(QEvent* event, const std::function<void(QPoint)>& selectAt,
                                 const std::function<void(QPoint)>& showAt);

private:
    static ContextMenuController* owner_;
    static QPointer<QWidget> menu_;
};

// Puts a right-click menu on part of a window: a secondary click anywhere inside, empty parts included,
// shows the menu the builder makes at the pointer; a plain click calls the tap callback and hides this
// region's menu. A long press opens nothing. Removing the region removes its menu.
class ContextMenuRegion : public QWidget {
    Q_OBJECT
public:
    ContextMenuRegion(ContextMenuController::Builder contextMenuBuilder, QWidget* child,
                      std::function<void()> onTap = {}, QWidget* parent = nullptr);
    ~ContextMenuRegion() override;

    QWidget* child() const { return child_; }
    bool isMenuShown() const { return menu_.isShown(); }

    // A secondary click was released at `windowPosition`.
    void _onSecondaryTapUp(QPoint windowPosition);
    void _show(QPoint windowPosition);
    void _onTap();
    void _hide();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ContextMenuController::Builder builder_;
    QPointer<QWidget> child_;
    std::function<void()> onTap_;
    ContextMenuController menu_;
    Qt::MouseButton pressed_ = Qt::NoButton;
    QPoint pressAt_;
};

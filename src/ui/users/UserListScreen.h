#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "ui/users/UserListController.h"
#include "ui/widgets/BaseView.h"
#include "ui/widgets/ContextMenuRegion.h"

class CustomButton;
class CustomTextField;
class GridFrame;
class ReportBody;

// The ACTION cell's menu of a user list screen: the row's items, shown where the tap was; a tap
// anywhere else in the window closes it.
class UserActionMenu : public QObject {
    Q_OBJECT
public:
    UserActionMenu(QWidget* screen, UserRowsController& controller);
    ~UserActionMenu() override;

    // Shows the menu of the row of `userId` at `windowPosition`, in the window's coordinates.
    void show(qint64 userId, QPoint windowPosition);
    bool isShown() const { return menu_.isShown(); }
    QWidget* widget() const { return ContextMenuController::shownMenu(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build(QWidget* window, QPoint position, qint64 userId);

    QWidget* screen_;
    QPointer<UserRowsController> controller_;
    ContextMenuController menu_;
};

// The User List window's content: record strip, filter panel (User Type, User Status, Search, View,
// Clear) and the grid area.
class UserListScreen : public BaseView<UserListController> {
public:
    explicit UserListScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    CustomTextField* searchField() const { return search_; }
    UserActionMenu* actionMenu() const { return menu_; }

protected:
    void vBuilder() override;

private:
    void make(UserListController& c);

    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
    CustomTextField* search_ = nullptr;
    UserActionMenu* menu_ = nullptr;
};

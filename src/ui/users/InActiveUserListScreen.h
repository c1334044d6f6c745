#pragma once

#include "ui/users/InActiveUserListController.h"
#include "ui/widgets/BaseView.h"

class GridFrame;
class QLabel;
class QStackedWidget;
class UserActionMenu;

// The In-Active User List window's content: the grid area alone (spinner, grid or "User not found").
class InActiveUserListScreen : public BaseView<InActiveUserListController> {
public:
    explicit InActiveUserListScreen(QWidget* parent = nullptr);

    GridFrame* grid() const { return grid_; }
    UserActionMenu* actionMenu() const { return menu_; }
    bool isBusyShown() const;
    bool isNotFoundShown() const;
    bool isGridShown() const;

protected:
    void vBuilder() override;

private:
    void make(InActiveUserListController& c);

    QStackedWidget* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* notFound_ = nullptr;
    GridFrame* grid_ = nullptr;
    UserActionMenu* menu_ = nullptr;
};

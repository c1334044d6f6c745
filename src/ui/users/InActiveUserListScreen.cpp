/*
 * Shows one of three pages in a stack: spinner, grid or "not found". The widgets are made at the
 * first build, when the controller is at hand, and later builds only switch the page.
 */
#include "ui/users/InActiveUserListScreen.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/grid/GridFrame.h"
#include "ui/users/UserListScreen.h"
#include "ui/widgets/Dialogs.h"

InActiveUserListScreen::InActiveUserListScreen(QWidget* parent) : BaseView<InActiveUserListController>(parent) {}

// Must run once only, since it sets the screen's layout. The stack takes ownership of the three
// pages when they are added.
void InActiveUserListScreen::make(InActiveUserListController& c) {
    stack_ = new QStackedWidget(this);
    spinner_ = utilities::displayIndicator();
    notFound_ = utilities::dataNotFoundView(UserRowsController::notFoundText);
    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = true});
    stack_->addWidget(spinner_);
    stack_->addWidget(grid_);
    stack_->addWidget(notFound_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    menu_ = new UserActionMenu(this, c);
}

// The stack does not exist before the first build, so these three queries answer false until then.
bool InActiveUserListScreen::isBusyShown() const { return stack_ && stack_->currentWidget() == spinner_; }
bool InActiveUserListScreen::isNotFoundShown() const { return stack_ && stack_->currentWidget() == notFound_; }
bool InActiveUserListScreen::isGridShown() const { return stack_ && stack_->currentWidget() == grid_; }

void InActiveUserListScreen::vBuilder() {
    InActiveUserListController* c = controller();
    if (!stack_) make(*c);
    // Loading is asked first; otherwise a list still on its way, and so empty, would show as "not
    // found".
    QWidget* shown = c->isLoading() ? spinner_ : c->userList().empty() ? notFound_ : static_cast<QWidget*>(grid_);
    stack_->setCurrentWidget(shown);
}

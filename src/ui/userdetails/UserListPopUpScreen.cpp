/*
 * Builds the tab's body on the first build where the user details window is registered and its
 * selected menu is this tab's label, and reuses it on later ones. A build without that match hides
 * the body but keeps it.
 */
#include "ui/userdetails/UserListPopUpScreen.h"

#include <QVBoxLayout>

#include "ui/reports/ReportBody.h"
#include "ui/userdetails/UserDetailsPopUpController.h"

UserListPopUpScreen::UserListPopUpScreen(QWidget* parent) : BaseView<UserListPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void UserListPopUpScreen::vBuilder() {
    UserListPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    if (!window || window->selectedMenuName != UserListPopUpController::tabLabel) {
        // Still null if the tab has not been selected yet.
        if (content_) content_->hide();
        return;
    }
    if (!body_) {
        content_ = new QWidget(this);
        layout()->addWidget(content_);
        body_ = ReportBody::install(content_, *c, c->rows, nullptr, nullptr, UserListPopUpController::notFoundText,
                                    {.isRecordDisplay = true});
    }
    content_->show();
    body_->show(false, !c->userList().empty(), c->totalRecord());
}

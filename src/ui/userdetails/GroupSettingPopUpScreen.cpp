/*
 * Shows the group grid while its tab is the selected one in the user window. vBuilder() hides the
 * content when another tab is selected or no window is found; otherwise it builds the body on
 * first need and passes it the loading state, whether there are rows, and the record total.
 */
#include "ui/userdetails/GroupSettingPopUpScreen.h"

#include <QVBoxLayout>

#include "ui/grid/GridStrips.h"
#include "ui/reports/ReportBody.h"
#include "ui/userdetails/UserDetailsPopUpController.h"

GroupSettingPopUpScreen::GroupSettingPopUpScreen(QWidget* parent) : BaseView<GroupSettingPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void GroupSettingPopUpScreen::vBuilder() {
    GroupSettingPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    if (!window || window->selectedMenuName != GroupSettingPopUpController::tabLabel) {
        if (content_) content_->hide();
        return;
    }
    // content_ and body_ are created together, so past this block neither is null.
    if (!body_) {
        content_ = new QWidget(this);
        layout()->addWidget(content_);
        body_ = ReportBody::install(content_, *c, c->rows, nullptr, nullptr, GroupSettingPopUpController::notFoundText,
                                    {.isRecordDisplay = false});
        // The tab shows its grid alone: no record strip.
        body_->recordStrip()->hide();
    }
    content_->show();
    body_->show(c->isLoading(), c->rows.rowCount() > 0, c->totalRecord());
}

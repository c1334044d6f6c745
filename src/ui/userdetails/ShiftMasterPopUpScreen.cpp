/*
 * Lays out the master search and the shift button and forwards both to the controller. vBuilder()
 * shows the content only while this tab is the selected one, creates it through mainContent() on
 * the first such pass, and passes the loading state on to the button. The pick goes straight into
 * the controller's selectedMaster, which the search field is given at construction, so the
 * button's callback needs no argument.
 */
#include "ui/userdetails/ShiftMasterPopUpScreen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/UserTypeAhead.h"

ShiftMasterPopUpScreen::ShiftMasterPopUpScreen(QWidget* parent) : BaseView<ShiftMasterPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ShiftMasterPopUpScreen::mainContent(ShiftMasterPopUpController& c) {
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("shiftMasterContent"));
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(20, 20, 20, 20);
    auto* row = new QHBoxLayout;
    row->setSpacing(15);

    // The callbacks are stored inside child widgets, so they hold a guarded pointer and do nothing
    // once the controller is gone.
    QPointer<ShiftMasterPopUpController> owner(&c);
    UserTypeAhead::Options options;
    // The field box is at most 200 wide: the list under it matches it.
    options.width = 200;
    options.dropDownHeight = listHeight;
    options.rollType = nlohmann::ordered_json(ShiftMasterPopUpController::masterRole);
    options.hint = QStringLiteral("Search Master");
    // Results come back through shown, which is moved on to getUserList(); that method may leave
    // it uncalled when a newer search has started.
    options.search = [owner](const QString& text, QObject*,
                             std::function<void(std::vector<myUserListModelClass::UserData>)> shown) {
        if (owner) owner->getUserList(text, std::move(shown));
    };
    search_ = new UserTypeAhead(c.selectedMaster, std::move(options), content_);
    search_->setFixedHeight(48);
    row->addWidget(search_);

    shift_ = new CustomButton(AppColors().primaryBlue, false,
                              [owner] {
                                  if (owner) owner->onShiftMaster();
                              },
                              Qt::white, Qt::white, 14, QStringLiteral("Shift Master"), {.buttonHeight = 40});
    shift_->setFixedSize(150, 40);
    row->addWidget(shift_);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

void ShiftMasterPopUpScreen::vBuilder() {
    ShiftMasterPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    // A missing window controller is treated like an unselected tab, and content not built yet is
    // left unbuilt.
    if (!window || window->selectedMenuName != ShiftMasterPopUpController::tabLabel) {
        if (content_) content_->hide();
        return;
    }
    if (!content_) mainContent(*c);
    content_->show();
    // Set on each visible pass, so the button follows both the start of a shift and its end,
    // including a failed one.
    shift_->setLoading(c->isShiftLoading());
}

/*
 * Builds the tab's widgets once and afterwards only brings them in line with the controller.
 * vBuilder is the entry: it hides everything while another tab is named in the user window, calls
 * make on the first showing, and then passes on loading flags, row count and group name. The input
 * fields are given the controller's observables, and the buttons call back into it, so the screen
 * keeps no values of its own. vBuilder relies on make having set the body, the buttons and the
 * group label.
 */
#include "ui/userdetails/QuantitySettingPopUpScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/userdetails/QuantitySettingSearchBox.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"

namespace {

QLabel* qsLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(poppinsRegular(12));
    label->setStyleSheet(QStringLiteral("color: #303535; background: transparent;"));
    return label;
}

}  // namespace

QuantitySettingPopUpScreen::QuantitySettingPopUpScreen(QWidget* parent)
    : BaseView<QuantitySettingPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* QuantitySettingPopUpScreen::UpdateQuantityContent(QuantitySettingPopUpController& c) {
    auto* panel = new QWidget(content_);
    panel->setObjectName(QStringLiteral("quantityEditPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#quantityEditPanel { background: white; border-bottom: 1px solid #9B9BAD; }"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(6);
    const AppColors colors;
    struct Box {
        const char* label;
        const char* hint;
        // Points at the controller's observable, which the field edits directly; updateQuantity
        // reads the same four texts when Update is pressed.
        Observable<QString>* text;
        const char* name;
    };
    // The order matters beyond the layout: the position here becomes the index in fields_, and the
    // accessors in the header count on 0 to 3 being lot max, quantity max, breakup quantity and
    // breakup lot.
    const Box boxes[] = {{"Lot Max:", "Enter Lot Max", &c.lotMax, "quantityLotMax"},
                         {"Qty Max:", "Enter Qty Max", &c.qtyMax, "quantityQtyMax"},
                         {"Breakup Qty:", "Enter Breakup Qty", &c.breakupQty, "quantityBreakupQty"},
                         {"Breakup Lot:", "Enter Breakup Lot", &c.breakupLot, "quantityBreakupLot"}};
    for (int i = 0; i < 4; ++i) {
        row->addWidget(qsLabel(QString::fromLatin1(boxes[i].label), panel));
        // The pattern takes digits only, so 250 fits while 2.5 and -1 do not. It also matches the
        // empty text, which must stay possible because a successful update empties the fields.
        auto* field = new CustomTextField(
            boxes[i].text, true, false, CustomTextField::KeyboardType::number, CustomTextField::InputAction::next,
            QuantitySettingPopUpController::limitMaxChars, QString::fromLatin1(boxes[i].hint),
            {.borderColor = colors.textFieldBorder,
             .focusBorderColor = colors.primaryBlue,
             .isShowPrefix = false,
             .isShowSufix = false,
             .regex = QStringLiteral("^[0-9]*$"),
             .roundCorner = 4},
            panel);
        field->setObjectName(QString::fromLatin1(boxes[i].name));
        field->setFixedSize(150, 30);
        fields_[i] = field;
        row->addWidget(field);
        row->addSpacing(6);
    }
    // The button holds a guarded pointer, so a press after the controller is gone does nothing.
    QPointer<QuantitySettingPopUpController> owner(&c);
    update_ = new CustomButton(
        QColor(0xFF2173FD), false,
        [owner] {
            if (owner) owner->updateQuantity();
        },
        QColor(0xFFA2C4FE), Qt::white, 14, QStringLiteral("Update"), {.buttonHeight = 30, .focusKey = true}, panel);
    update_->setFixedSize(80, 30);
    row->addWidget(update_);
    row->addStretch();
    return panel;
}

void QuantitySettingPopUpScreen::filterContent(QuantitySettingPopUpController& c, ReportFilterPanel& filter) {
    search_ = new QuantitySettingSearchBox(c);
    filter.addField(QStringLiteral("Script:"), search_);
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addApplyClear(filter, c);
    // Kept because vBuilder sets the progress state of these two buttons separately.
    apply_ = buttons.apply;
    clear_ = buttons.clear;
    auto* selected = new QWidget;
    auto* column = new QVBoxLayout(selected);
    column->setContentsMargins(0, 12, 0, 0);
    auto* heading = qsLabel(QStringLiteral("Selected Group"), selected);
    heading->setFont(poppinsMedium(12));
    column->addWidget(heading);
    group_ = qsLabel(QString(), selected);
    group_->setObjectName(QStringLiteral("quantitySelectedGroup"));
    // Group names are data: without this, a name containing markup would be drawn as rich text.
    group_->setTextFormat(Qt::PlainText);
    column->addWidget(group_);
    filter.addWidget(selected);
}

void QuantitySettingPopUpScreen::make(QuantitySettingPopUpController& c) {
    // One widget holds the whole tab, so vBuilder can hide or show everything with a single call.
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Asked once, while building. For any other viewer edit_, update_ and the four fields stay
    // null, and the panel is not added later if the answer changes.
    if (QuantitySettingPopUpController::isParentViewer()) {
        edit_ = UpdateQuantityContent(c);
        column->addWidget(edit_);
    }
    auto* host = new QWidget(content_);
    column->addWidget(host, 1);
    auto* filter = reportFilterRows::panel(c);
    filter->setOpenWidth(QuantitySettingPopUpController::filterWidth);
    filter->setOpen(c.isFilterOpen(), false);
    filterContent(c, *filter);
    // body_ also serves as the sign that the tab is built, which is what vBuilder tests before
    // calling make.
    body_ = ReportBody::install(host, c, c.rows, filter, nullptr, QuantitySettingPopUpController::notFoundText,
                                {.isRecordDisplay = true});
}

void QuantitySettingPopUpScreen::vBuilder() {
    QuantitySettingPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    if (!window || window->selectedMenuName != QuantitySettingPopUpController::tabLabel) {
        // Before the first showing there is nothing to hide, so content_ may still be null.
        if (content_) content_->hide();
        return;
    }
    // Building waits until the tab is first shown, so the parent check and the filter's open state
    // are read at that moment.
    if (!body_) make(*c);
    content_->show();
    body_->filterPanel()->setOpen(c->isFilterOpen());
    // A load started by Clear shows the empty state until its reply.
    const bool busy = c->isUpdating() || c->isLoading();
    // An update in progress counts as busy too, so the grid gives way to the loading view until
    // the reply. After a success the reload sets in, again as busy.
    body_->show(busy, c->rows.rowCount() > 0, c->totalRecord());
    apply_->setLoading(c->isLoading());
    clear_->setLoading(c->isClearLoading());
    // Only the parent's view has this button.
    if (update_) update_->setLoading(c->isUpdating());
    group_->setText(c->groupName);
}

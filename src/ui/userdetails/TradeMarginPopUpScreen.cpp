/*
 * Builds the Trade Margin tab's filter panel, update fields and grid, and keeps them in step with
 * the controller. The constructor lays down an empty layout; vBuilder calls make the first time
 * the tab is the selected one and afterwards just refreshes what is there. The text fields are
 * bound to the controller's observables, and Save calls back into it. Until the tab was first
 * shown the widget pointers are null, so code that uses the accessors has to expect that.
 */
#include "ui/userdetails/TradeMarginPopUpScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDowns.h"

namespace {

QLabel* tmsLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(poppinsRegular(12));
    // The colour is written into the style sheet when the label is made, as "#f0f0f0" in dark mode
    // and "#303535" otherwise; a later change of mode does not reach an existing label here.
    const QColor colour = isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

CustomTextField* tmsField(Observable<QString>* text, const QString& name, const std::optional<QString>& regex) {
    const AppColors colors;
    CustomTextField::Options options;
    options.borderColor = colors.textFieldBorder;
    options.focusBorderColor = colors.primaryBlue;
    options.isShowPrefix = false;
    options.isShowSufix = false;
    options.regex = regex;
    options.roundCorner = 4;
    // Enter does nothing.
    options.onDoneClick = [] {};
    auto* field = new CustomTextField(text, true, false, CustomTextField::KeyboardType::text,
                                      CustomTextField::InputAction::done, 100, QString(), options);
    // The object name allows the field to be found with findChild.
    field->setObjectName(name);
    field->setFixedSize(150, 48);
    return field;
}

// A labelled row of the panel that the view shows or hides as a whole.
QWidget* tmsRow(const QString& label, QWidget* field) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tmsLabel(label));
    layout->addWidget(field);
    return row;
}

}  // namespace

TradeMarginPopUpScreen::TradeMarginPopUpScreen(QWidget* parent) : BaseView<TradeMarginPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Called from vBuilder while body_ is still null. body_ is assigned last, so a set body_ means
// that the other widgets exist too.
void TradeMarginPopUpScreen::make(TradeMarginPopUpController& c) {
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* filter = reportFilterRows::panel(c);
    filter->setOpenWidth(TradeMarginPopUpController::filterWidth);
    filter->setOpen(c.isFilterOpen(), false);
    filter->addField(QStringLiteral("Exchange:"),
                     dropdownFunctions::exchangeTypeDropDown(c.selectedExchange, 150, {.isHideAll = true}));
    search_ = tmsField(&c.searchText, QStringLiteral("tradeMarginSearch"), std::nullopt);
    filter->addField(QStringLiteral("Search:"), search_);
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;

    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #9B9BAD;"));
    filter->addWidget(divider);
    auto* heading = tmsLabel(QStringLiteral("Update Trade Margin"));
    QFont underlined = poppinsMedium(13);
    underlined.setUnderline(true);
    // tmsLabel's style sheet names no font, so the font set here replaces the regular one it gave
    // the label.
    heading->setFont(underlined);
    filter->addWidget(heading);
    filter->addField(QStringLiteral("Margin Type:"), dropdownFunctions::marginTypeListDropDown(c.marginType));
    // The pattern fits the empty text and whole numbers such as "12", but not "-5" or "12.5".
    percent_ = tmsField(&c.marginPercent, QStringLiteral("tradeMarginPercent"), QStringLiteral("^[0-9]*$"));
    percentRow_ = tmsRow(QStringLiteral("Margin %:"), percent_);
    filter->addWidget(percentRow_);
    // An amount may have decimals, so no digit pattern is set; a text that is no number is refused
    // by validateUpdateMargin when Save is pressed.
    amount_ = tmsField(&c.marginAmount, QStringLiteral("tradeMarginAmount"), std::nullopt);
    amountRow_ = tmsRow(QStringLiteral("Margin Amount:"), amount_);
    filter->addWidget(amountRow_);
    // The window keeps this view for its whole life while controllers are removed in the teardown,
    // so the button must not hold a plain pointer.
    QPointer<TradeMarginPopUpController> owner(&c);
    save_ = new CustomButton(QColor(0xFF2173FD), false,
                             [owner] {
                                 if (owner) owner->updateTradeMarginList();
                             },
                             QColor(0xFFA2C4FE), Qt::white, 14, QStringLiteral("Save"),
                             {.buttonHeight = 25, .focusKey = true});
    save_->setFixedSize(60, 25);
    auto* saveRow = new QWidget;
    auto* saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->addStretch();
    saveLayout->addWidget(save_);
    filter->addWidget(saveRow);
    // Choosing another type swaps the percentage and amount rows through this rebuild. It must not
    // run before body_ is set below, or vBuilder would call make a second time.
    c.marginType.listen(this, [this](const TradeMarginPopUpController::AddMaster&) { build(); });

    body_ = ReportBody::install(content_, c, c.rows, filter, nullptr, TradeMarginPopUpController::notFoundText,
                                {.isRecordDisplay = true});
}

void TradeMarginPopUpScreen::vBuilder() {
    TradeMarginPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    // While another tab is selected, or no user window is registered, the content is hidden rather
    // than destroyed, so its state is there on return. A tab not yet shown has no content_, hence
    // the null test.
    if (!window || window->selectedMenuName != TradeMarginPopUpController::tabLabel) {
        if (content_) content_->hide();
        return;
    }
    if (!body_) make(*c);
    content_->show();
    body_->filterPanel()->setOpen(c->isFilterOpen());
    body_->show(c->isLoading(), c->rows.rowCount() > 0, c->totalRecord());
    view_->setLoading(c->isLoading());
    // Save shows its busy state from isSaving, apart from the View button, which follows the
    // list's own loading.
    save_->setLoading(c->isSaving());
    // The hidden field keeps its text.
    const std::int64_t type = c->marginType().id.value_or(0);
    // Without a margin type the value is 0, which matches neither 1 (percentage) nor 2 (amount),
    // so both rows stay hidden.
    percentRow_->setVisible(type == TradeMarginPopUpController::percentType);
    amountRow_->setVisible(type == TradeMarginPopUpController::amountType);
}

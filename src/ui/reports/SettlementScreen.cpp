/*
 * Builds the settlement view once and then refreshes it from the controller. The first vBuilder()
 * call runs make(), which lays out the filter and two panels through makePanel() and stores the
 * widgets; each later call only updates them. Profit is side 0 and loss is side 1 in every array,
 * and vBuilder() relies on that order when it fills texts and chooses pages.
 */
#include "ui/reports/SettlementScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "model/NumText.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FilterDateBox.h"
#include "ui/widgets/PeriodSelection.h"
#include "ui/widgets/WindowStack.h"

namespace {

// The width the panels are measured against: the screen the main window was laid out for.
int ssScreenWidth() {
    const int width = AppCore::exists() ? static_cast<int>(AppCore::current().state().globalScreenSize.width()) : 0;
    if (width > 0) return width;
    // Used when no positive screen width is recorded: the window host's present width, or a fixed
    // 1366 when there is no host either.
    if (WindowStack::current() && WindowStack::current()->host()) return WindowStack::current()->host()->width();
    return 1366;
}

}  // namespace

SettlementScreen::SettlementScreen(QWidget* parent) : BaseView(parent) {}

// Returns null for an index outside 0 to 3, and also before the panels are built.
QLabel* SettlementScreen::totalCell(bool profit, int i) const {
    return i >= 0 && i < 4 ? totals_[profit ? 0 : 1][i] : nullptr;
}

// False until the panels exist, and while the not-found page is in front.
bool SettlementScreen::isGridShown(bool profit) const {
    const int side = profit ? 0 : 1;
    return stacks_[side] && stacks_[side]->currentWidget() == grids_[side];
}

// Plain text format keeps Qt from reading a cell's content as rich text. The left border is left
// out so neighbouring cells do not draw a double line.
QLabel* SettlementScreen::totalContent(int width) {
    auto* cell = new QLabel;
    cell->setTextFormat(Qt::PlainText);
    cell->setFont(poppinsRegular(12));
    cell->setFixedWidth(width);
    cell->setStyleSheet(QStringLiteral("QLabel { color: black; background: white; padding-left: 5px;"
                                       " border: 1px solid #9B9BAD; border-left: none; }"));
    return cell;
}

void SettlementScreen::make(SettlementController& c) {
    ReportFilterPanel* filter = reportFilterRows::panel(c);
    // The getters are passed as functions, so the date boxes can ask for the current limits
    // instead of keeping values from build time.
    const auto dates = reportFilterRows::addPeriodDates(
        *filter, c, [](SettlementController& s) { return s.selectedFromDate(); },
        [](SettlementController& s) { return s.toMaxDate(); });
    from_ = dates.from;
    to_ = dates.to;
    const auto buttons = reportFilterRows::addActionClear(*filter, c, &SettlementController::onSubmit,
                                                          QStringLiteral("Submit"));
    submit_ = buttons.apply;
    clear_ = buttons.clear;

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport, but the panels have fixed widths, so a narrow window
    // scrolls.
    scroll->setWidgetResizable(true);
    auto* sides = new QWidget;
    auto* row = new QHBoxLayout(sides);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(makePanel(c, true));
    row->addWidget(makePanel(c, false));
    // Takes up the spare width, which keeps both panels at the left.
    row->addStretch();
    scroll->setWidget(sides);

    body_ = new ReportBody(filter, nullptr, scroll, QString(), {.isRecordDisplay = false});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
}

QWidget* SettlementScreen::makePanel(SettlementController& c, bool profit) {
    const int side = profit ? 0 : 1;
    const int screenWidth = ssScreenWidth();
    auto* box = new QFrame;
    box->setObjectName(profit ? QStringLiteral("profitPanel") : QStringLiteral("lossPanel"));
    // The selector names this box, so its border and background do not spread to the widgets
    // inside.
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #9B9BAD; background: white; }").arg(box->objectName()));
    // Multiplying first matters in integer arithmetic, as 435 / 1000 alone would be 0. A width of
    // 1366 gives a panel of 594.
    box->setFixedWidth(screenWidth * 435 / 1000);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* heading = new QLabel(profit ? QStringLiteral("Profit") : QStringLiteral("Loss"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(poppinsMedium(12));
    heading->setFixedHeight(25);
    heading->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(profit ? "#0000FF" : "#FF0000"));
    column->addWidget(heading);

    stacks_[side] = new QStackedWidget;
    grids_[side] = commonWidgets::customGridTable(c, profit ? c.profitDataSource : c.lossDataSource,
                                                  {.isSortingAvailable = true});
    QWidget* empty =
        utilities::dataNotFoundView(profit ? SettlementController::profitNotFound : SettlementController::lossNotFound);
    // Takes the first label found inside the not-found view, so notFound() is null if that view
    // holds none.
    notFound_[side] = empty->findChild<QLabel*>();
    // The order of adding fixes the page numbers: 0 is the grid and 1 the not-found text, as
    // vBuilder() expects.
    stacks_[side]->addWidget(grids_[side]);
    stacks_[side]->addWidget(empty);
    column->addWidget(stacks_[side], 1);

    auto* totals = new QWidget;
    totals->setObjectName(QStringLiteral("totalsRow"));
    // Lets the style sheet paint this plain widget, its top border included.
    totals->setAttribute(Qt::WA_StyledBackground);
    totals->setStyleSheet(QStringLiteral("#totalsRow { background: white; border-top: 1px solid #9B9BAD; }"));
    totals->setFixedHeight(25);
    auto* cells = new QHBoxLayout(totals);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    // At a width of 1366 this cell is 204 wide and the other three add 330. That makes 534 of the
    // 592 inside the panel margins, and the stretch fills the remaining 58.
    totals_[side][0] = totalContent(screenWidth * 15 / 100);
    for (int i = 1; i < 4; ++i) totals_[side][i] = totalContent(110);
    for (QLabel* cell : totals_[side]) cells->addWidget(cell);
    cells->addStretch();
    column->addWidget(totals);
    panels_[side] = box;
    return box;
}

void SettlementScreen::vBuilder() {
    SettlementController* c = controller();
    // Must come first, since everything below uses widgets that make() creates.
    if (!body_) make(*c);
    reportFilterRows::refreshPeriodDates(body_->filterPanel(), *c, {from_, to_});
    // Only a load started by Submit shows on the button; the body below is busy for any of the
    // three.
    submit_->setLoading(c->isSubmitLoading());
    body_->show(c->isBusy(), true, 0);
    const std::optional<SettlementController::SettelementData>& d = c->settlementData;
    // Stands in until the first successful reply. It is a named local because sums refers to it
    // without copying.
    const SettlementController::SettelementData none;
    const SettlementController::SettelementData& sums = d ? *d : none;
    const QString texts[2][4] = {
        {SettlementController::netText(true, d), numText::fixed4(sums.profitPLTotal),
         numText::fixed4(sums.profitBrkTotal), numText::fixed4(sums.profitTotal)},
        {SettlementController::netText(false, d), numText::fixed4(sums.lossPLTotal),
         numText::fixed4(sums.lossBrkTotal), numText::fixed4(sums.lossTotal)}};
    // Read from the controller's lists, which apply() fills together with the grid sources, so
    // page and rows agree.
    const bool hasRows[2] = {!c->arrProfit.empty(), !c->arrLoss.empty()};
    for (int side = 0; side < 2; ++side) {
        stacks_[side]->setCurrentIndex(hasRows[side] ? 0 : 1);
        // Repeated on each refresh because the column layout may arrive after the grids were
        // built.
        grids_[side]->applyLayout();
        for (int i = 0; i < 4; ++i) totals_[side][i]->setText(texts[side][i]);
    }
}

/*
 * Builds the report's filter, footer and grid once, then refreshes them from the controller.
 * vBuilder calls make on its first run and afterwards only pushes dates, busy flags and the row
 * count into the widgets that make stored. The footer holds no figures of its own: it asks a
 * callback for a cell by column title, and the callback reads the controller's current totals. A
 * totalsChanged signal leads to totalContent through the footer's refreshSoon, while vBuilder
 * calls totalContent directly.
 */
#include "ui/reports/UserWiseProfitAndLossScreen.h"

#include <QPushButton>

#include "core/AppColors.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportAmounts.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/reports/ReportFooter.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/CustomButton.h"

namespace {

// The right-to-left layout direction puts the calendar icon on the right, while the style sheet
// keeps the date text at the left edge.
QPushButton* uwDateField() {
    auto* field = new QPushButton;
    field->setFixedSize(150, 35);
    field->setIcon(assets::icon(assets::calendar, 18));
    field->setLayoutDirection(Qt::RightToLeft);
    field->setCursor(Qt::PointingHandCursor);
    field->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid #9B9BAD; text-align: left;"
                       " padding-left: 5px; }"));
    return field;
}

}  // namespace

userWiseProfitAndLossScreen::userWiseProfitAndLossScreen(QWidget* parent)
    : BaseView<userWiseProfitAndLossController>(parent) {}

void userWiseProfitAndLossScreen::make(userWiseProfitAndLossController& c) {
    // The callbacks below can be called after the controller is gone. The QPointer turns null
    // then, and each of them tests it before use.
    QPointer<userWiseProfitAndLossController> owner(&c);
    auto* filter = reportFilterRows::panel(c);
    reportFilterRows::addUser(*filter, c);
    from_ = uwDateField();
    to_ = uwDateField();
    connect(from_, &QPushButton::clicked, this, [owner] {
        if (!owner) return;
        // One clock reading serves both date arguments, so they cannot differ by the time between
        // two calls.
        const DateTime now = owner->clock().now();
        dropdownFunctions::showCalenderPopUp(
            now,
            [owner](const DateTime& day) {
                if (owner) owner->onFromDateSelected(day);
            },
            now);
    });
    connect(to_, &QPushButton::clicked, this, [owner] {
        if (!owner) return;
        // The From date and the limit are read at the click, not when the field is made, so a From
        // date chosen in between counts at the next opening.
        dropdownFunctions::showCalenderPopUp(
            owner->fromDateValue(),
            [owner](const DateTime& day) {
                if (owner) owner->onToDateSelected(day);
            },
            owner->getMaxToDate());
    });
    filter->addField(QStringLiteral("From Date:"), from_);
    filter->addField(QStringLiteral("To Date:"), to_);
    const auto buttons = reportFilterRows::addApplyClear(*filter, c);
    apply_ = buttons.apply;
    clear_ = buttons.clear;

    // Maps a column title to its total's text and colour. The title strings must match the
    // controller's column titles exactly, or the cell stays empty.
    auto* footer = new ReportFooter(
        [owner](const QString& title) -> ReportFooter::Cell {
            if (!owner) return {};
            const auto& t = owner->totals();
            if (title == QLatin1String("USERNAME"))
                return {QStringLiteral("Total"), Qt::black, Qt::AlignLeft | Qt::AlignVCenter};
            // Only the profit-and-loss totals take the totals colours; the account totals stay black.
            const std::pair<const char*, double> coloured[] = {
                {"MTM", t.mtm}, {"REL.PL", t.releasePL}, {"BRK", t.brk}, {"NET P/L", t.netPL}};
            // The totals made from prices are greyed while one of them is not live.
            const bool greyed =
                ((title == QLatin1String("MTM") || title == QLatin1String("NET P/L")) && !owner->areTotalsLive()) ||
                (title == QLatin1String("EQTY") && !owner->isEquityTotalLive());
            // Grey wins over the total's own colour. With equity not live, EQTY turns grey while
            // CRD beside it stays black.
            const QColor grey = QColor::fromRgba(notLiveGrey::onLight);
            for (const auto& [name, total] : coloured)
                if (title == QLatin1String(name))
                    return {reportAmounts::text(total), greyed ? grey : reportAmounts::totalColour(total)};
            const std::pair<const char*, double> plain[] = {{"CRD", t.credit},
                                                            {"EQTY", t.equity},
                                                            {"MARGIN", t.margin},
                                                            {"USED MARGIN", t.usedMargin},
                                                            {"FREE MARGIN", t.freeMargin},
                                                            {"STANDING VOL", t.standingVol},
                                                            {"MARGIN LEVEL%", t.marginLevel}};
            for (const auto& [name, total] : plain)
                if (title == QLatin1String(name))
                    return {reportAmounts::text(total), greyed ? grey : QColor(Qt::black)};
            // A column without a total, or a title not listed above, gets an empty cell.
            return {};
        },
        QStringLiteral("USERNAME"));
    // The grid frame is fetched from the body, so the body has to be installed first.
    body_ = ReportBody::install(this, c, c.dataSource, filter, footer, userWiseProfitAndLossController::notFoundText,
                                {.isRecordDisplay = true, .footerWhileBusy = true});
    grid_ = body_->gridFrame();
    connect(&c, &userWiseProfitAndLossController::totalsChanged, this, [this] {
        if (body_) body_->footer()->refreshSoon([this] { totalContent(); });
    });
}

void userWiseProfitAndLossScreen::totalContent() {
    // Reads columnList at each call, so the totals row is laid out for the columns as they are
    // now.
    if (auto* c = controller(); c && body_) body_->footer()->rebuild(c->columnList);
}

void userWiseProfitAndLossScreen::vBuilder() {
    userWiseProfitAndLossController* c = controller();
    // body_ marks whether the widgets exist. The date fields and buttons used below are set only
    // in make, so this must come first.
    if (!body_) make(*c);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    from_->setText(c->fromDateText());
    to_->setText(c->toDateText());
    // Apply or Clear alone is enough to make the body busy, yet further down each button shows
    // only its own loading state.
    const bool busy = c->isApplyLoading() || c->isClearLoading();
    const auto count = static_cast<std::int64_t>(c->arrUserWiseProfitLoss().size());
    body_->show(busy, count > 0, count);
    apply_->setLoading(c->isApplyLoading());
    clear_->setLoading(c->isClearLoading());
    totalContent();
}

/*
 * Loads the profit and loss lines of a period, sums them and feeds two grids and the exports.
 * Every load goes through getSettelementList(), which settles the dates, raises one busy flag and
 * numbers the request so that a superseded reply is dropped. A successful reply passes through
 * apply(), which replaces lists, sums and grid rows together; a failed one leaves them alone and
 * restores the period boxes. Between onInit() and onClose() the controller also supplies its
 * period to the per-user settlement windows.
 */
#include "ui/reports/SettlementController.h"

#include <QPointer>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/Toasts.h"
#include "export/Exports.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/PeriodSelection.h"

namespace {

const QString scDatePattern = QStringLiteral("yyyy-MM-dd");

// An absent figure counts 0 in the sums.
double scValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

// Converts to local time before taking the day, as the same instant can fall on another date in
// UTC.
QDate scLocalDay(const DateTime& when) {
    const DateTime local = when.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

// Exports write 2 decimals and the brokerage with its sign as received.
QString scExportText(const QString& title, const settelementListModelClass::Profit& line) {
    // An absent figure is exported as an empty cell, not as 0.
    const auto fixed = [](const std::optional<Num>& n) { return n ? numText::fixed2(*n) : QString(); };
    if (title == QLatin1String("U. NAME")) return line.displayName.value_or(QString());
    if (title == QLatin1String("P/L")) return fixed(line.profitLoss);
    if (title == QLatin1String("BRK")) return fixed(line.brokerageTotal);
    if (title == QLatin1String("TOTAL")) return fixed(line.total);
    // A title not listed above keeps its column but gets empty cells.
    return {};
}

}  // namespace

SettlementController::SettlementController(std::shared_ptr<TimeSource> clock)
    : clock_(clock ? std::move(clock) : TimeSource::system()) {
    filterBoxes_.add(selectedPeriod, startDateText, endDateText);
    const DateTime now = clock_->now().toLocal();
    selectedFromDate.set(now);
    const QDate today = scLocalDay(now);
    // dayOfWeek() runs from Monday 1 to Sunday 7, so this is always a Sunday before today:
    // Wednesday goes back 3 days, and a Sunday goes back a full 7.
    const QDate sunday = today.addDays(-today.dayOfWeek());
    lastWeekEndDate = DateTime::fromFields(sunday.year(), sunday.month(), sunday.day(), now.hour(), now.minute(),
                                           now.second(), now.millisecond(), 0, false);
}

void SettlementController::onInit() {
    BaseController::onInit();
    // The layout is not awaited: the grids take it whenever it is in.
    screenColumnData::getColumnListFromDB(ScreenIds::settlement, columnList);
    updatetitles();
    // The period source is stored outside this object, so it holds a guarded pointer and answers
    // with an empty period once the controller is gone.
    QPointer<SettlementController> self(this);
    popUpFunctions::setSettlementPeriodSource([self]() -> popUpFunctions::SettlementPeriod {
        if (!self) return {};
        return {self->selectedPeriod(), self->startDateText(), self->endDateText()};
    });
    // The dates must be in place before the load, which reads them from the two texts.
    setCurrentWeek();
    getSettelementList(initial);
}

void SettlementController::onClose() {
    popUpFunctions::setSettlementPeriodSource({});
    // A reply still out finds no window to fill.
    ++generation_;
    BaseController::onClose();
}

QDate SettlementController::findFirstDateOfTheWeek(const QDate& day) { return CommonCustomDateSelection::mondayOf(day); }

QDate SettlementController::findLastDateOfTheWeek(const QDate& day) {
    return CommonCustomDateSelection::mondayOf(day).addDays(6);
}

void SettlementController::setCurrentWeek() {
    const QDate today = scLocalDay(clock_->now());
    startDateText.set(findFirstDateOfTheWeek(today).toString(scDatePattern));
    endDateText.set(findLastDateOfTheWeek(today).toString(scDatePattern));
}

// Any trigger other than initial or submit shares the Clear flag.
Observable<bool>& SettlementController::flagOf(int trigger) {
    if (trigger == initial) return isInitialLoading;
    if (trigger == submit) return isSubmitLoading;
    return isClearLoading;
}

void SettlementController::getSettelementList(int isFrom) {
    // The load started last is the one applied; the one it supersedes is no longer busy.
    if (running_) running_->set(false);
    // The old flag is lowered before this one is raised because both can be the same; the other
    // way round, a repeated load would run with its flag off.
    Observable<bool>& flag = flagOf(isFrom == initial || isFrom == submit ? isFrom : clear);
    flag.set(true);
    running_ = &flag;
    // A period text that names a week overrides both date boxes, including days picked by hand.
    // Without one, the dates stand as they are.
    if (const auto week = CommonCustomDateSelection::periodDates(selectedPeriod())) {
        startDateText.set(week->first);
        endDateText.set(week->second);
    }
    update();
    // Each load takes the next number, and only the reply carrying the latest number is applied.
    const std::uint64_t load = ++generation_;
    // A box still showing its placeholder is sent as an empty date, not as the words on screen.
    const auto sent = [](const QString& date, const QString& placeholder) {
        return date == placeholder ? QString() : date;
    };
    dropdownFunctions::service().settelementListCall(
        sent(startDateText(), startDatePlaceholder), sent(endDateText(), endDatePlaceholder), this,
        [this, load, &flag, boxes = filterBoxes_.take()](std::optional<AllApiCallService::SettlementListModel> reply) {
            // The flag is left alone here: the newer load already lowered it, and may have raised
            // it again for itself.
            if (load != generation_) return;
            flag.set(false);
            running_ = nullptr;
            if (reply && reply->isSuccess()) {
                // The boxes captured when the request was sent are kept, not their present
                // content, which may have been edited while waiting.
                shownBoxes_ = boxes;
                apply(std::move(reply->data));
            } else {
                // The lists, sums and grids stay as they were, and the boxes name their period again.
                if (shownBoxes_) filterBoxes_.show(*shownBoxes_, boxes);
                listLoads::sayFailed(reply);
            }
            update();
        });
}

// The six sums are always recomputed from the lines, whatever the reply held in them. Missing data
// gives empty lists and zero sums. Two profit lines with totals 100 and absent, for instance, make
// profitTotal 100.
void SettlementController::apply(std::optional<SettelementData> data) {
    SettelementData d = data.value_or(SettelementData{});
    d.profitPLTotal = d.profitBrkTotal = d.profitTotal = 0.0;
    d.lossPLTotal = d.lossBrkTotal = d.lossTotal = 0.0;
    for (const Profit& line : d.profit) {
        d.profitPLTotal += scValue(line.profitLoss);
        d.profitBrkTotal += scValue(line.brokerageTotal);
        d.profitTotal += scValue(line.total);
    }
    for (const Profit& line : d.loss) {
        d.lossPLTotal += scValue(line.profitLoss);
        d.lossBrkTotal += scValue(line.brokerageTotal);
        d.lossTotal += scValue(line.total);
    }
    // The lists are copied out before d is moved into settlementData, so both hold the lines.
    arrProfit = d.profit;
    arrLoss = d.loss;
    settlementData = std::move(d);
    profitDataSource.updateDataSource(arrProfit);
    lossDataSource.updateDataSource(arrLoss);
}

void SettlementController::onSubmit() {
    if (isSubmitLoading()) return;
    getSettelementList(submit);
}

void SettlementController::onClear() {
    setCurrentWeek();
    getSettelementList(clear);
}

// Picking a day changes only the boxes; nothing is loaded until Submit or Clear.
void SettlementController::onFromPicked(const DateTime& day) {
    selectedFromDate.set(day);
    startDateText.set(utilities::shortDateForBackend(day));
    update();
}

void SettlementController::onToPicked(const DateTime& day) {
    endDateText.set(utilities::shortDateForBackend(day));
    update();
}

DateTime SettlementController::toMaxDate() const {
    // lastWeekEndDate is worked out once in the constructor, while the clock is read on each call.
    return AppCore::current().state().ownRole() == 1 ? clock_->now() : lastWeekEndDate;
}

// With plStatus 1 and a figure present, the profit side shows it after "Net Profit : " and the
// loss side shows its bare label.
QString SettlementController::netText(bool profit, const std::optional<SettelementData>& data) {
    QString text = profit ? QStringLiteral("Net Profit ") : QStringLiteral("Net Loss ");
    // A status without its figure names no figure.
    if (data && data->plStatus && *data->plStatus == (profit ? 1 : 0) && data->myPLTotal)
        text += QStringLiteral(": ") + numText::fixed4(data->myPLTotal->toDouble());
    return text;
}

reportExports::TwoTables SettlementController::exportTables() const {
    reportExports::TwoTables tables;
    // Both tables share these headers, and each cell is looked up by its header text, so a column
    // without a title exports blank cells.
    for (const ColumnItem& column : columnList) tables.headers.push_back(column.title.value_or(QString()));
    tables.profitRows = utilities::exportLines(tables.headers, arrProfit, scExportText);
    tables.lossRows = utilities::exportLines(tables.headers, arrLoss, scExportText);
    return tables;
}

void SettlementController::onClickPDF() {
    reportExports::writePDFWith2Data(exportTables(), AppCore::current().state().exportPageWidth);
}

void SettlementController::onClickExcel(bool isFromPDF) {
    (void)isFromPDF;
    reportExports::writeExcelWithTwoSheets(exportTables(), excelFileName);
}

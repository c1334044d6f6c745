#include "ui/reports/UserWiseProfitAndLossController.h"

#include <QDate>
#include <QStringList>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/Toasts.h"
#include "core/UserPick.h"
#include "model/DateFormats.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/UserWiseColumns.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace {
QDate uwDay(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }
}  // namespace

userWiseProfitAndLossController::userWiseProfitAndLossController(std::shared_ptr<TimeSource> clock, QObject* parent)
    : BaseController(parent),
      dataSource(userWiseColumns::make(this),
                 [](const UserWiseRow& row) -> std::optional<qint64> {
                     if (!row.record.userId) return std::nullopt;
                     return row.record.userId->toInt();
                 }),
      clock_(clock ? std::move(clock) : TimeSource::system()) {
    fromDateValue.set(clock_->now());
    filterBoxes_.add(selectedUser, fromDateText, toDateText, fromDateValue);
    filterBoxes_.addText([this] { return userSearchController; });
}

userWiseProfitAndLossController::~userWiseProfitAndLossController() = default;

void userWiseProfitAndLossController::onInit() {
    BaseController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::UserWiseProfitAndLoss,
                                           &userWiseProfitAndLossController::listenUserWiseProfitLossScriptFromSocket);
    fromDateText.set(startDate);
    toDateText.set(endDate);
    fromDateValue.set(clock_->now());
    screenColumnData::getColumnListFromDB(gridScreen, columnList);
    // The cells are found by title before a grid shows them (the totals and taps read them too).
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    dataSource.setColumnTitles(titles);
    getProfitLossList();
}

QString userWiseProfitAndLossController::validateDateRange() const {
    const bool hasFrom = fromDateText() != startDate;
    const bool hasTo = toDateText() != endDate;
    if (hasFrom && !hasTo) return QStringLiteral("Please select to date");
    if (hasTo && !hasFrom) return QStringLiteral("Please select from date");
    if (!hasFrom) return {};
    const QDate from = uwDay(fromDateText());
    const QDate to = uwDay(toDateText());
    if (from > to) return QStringLiteral("From date cannot be after to date");
    if (from.daysTo(to) > 7) return QStringLiteral("Date range cannot be more than 1 week");
    return {};
}

DateTime userWiseProfitAndLossController::getMaxToDate() const {
    const DateTime now = clock_->now();
    if (fromDateText() == startDate) return now;
    const QDate day = uwDay(fromDateText()).addDays(7);
    if (!day.isValid()) return now;
    const DateTime last = DateTime::fromFields(day.year(), day.month(), day.day(), 0, 0, 0, 0, 0, false);
    return last > now ? now : last;
}

void userWiseProfitAndLossController::onFromDateSelected(const DateTime& date) {
    fromDateValue.set(date);
    fromDateText.set(utilities::shortDateForBackend(date));
    toDateText.set(endDate);
    update();
}

void userWiseProfitAndLossController::onToDateSelected(const DateTime& date) {
    toDateText.set(utilities::shortDateForBackend(date));
    update();
}

void userWiseProfitAndLossController::onApply() {
    if (userPick::refused(userSearchController, selectedUser())) return;
    getProfitLossList(false);
}

void userWiseProfitAndLossController::onClear() {
    selectedUser.set(UserData{});
    if (userSearchController) userSearchController->set(QString());
    fromDateText.set(startDate);
    toDateText.set(endDate);
    fromDateValue.set(clock_->now());
    getProfitLossList(true);
}

void userWiseProfitAndLossController::getProfitLossList(bool isFromClear) {
    if (const QString message = validateDateRange(); !message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    const std::uint64_t load = ++generation_;
    (isFromClear ? isClearLoading : isApplyLoading).set(true);
    update();
    const QString from = fromDateText() == startDate ? QString() : fromDateText();
    const QString to = toDateText() == endDate ? QString() : toDateText();
    const bool isPeriod = !from.isEmpty() && !to.isEmpty();
    auto done = [this, load, isPeriod,
                 boxes = filterBoxes_.take()](std::optional<AllApiCallService::AllUserWiseProfitAndLossModel> reply) {
        if (load != generation_) return;
        // No reply, or one that says it failed: the rows and totals shown stay. A reply that says
        // nothing of its status is read for its rows.
        if (!reply || (reply->statusCode && !reply->isSuccess())) {
            if (shownBoxes_) filterBoxes_.show(*shownBoxes_, boxes);
            isApplyLoading.set(false);
            isClearLoading.set(false);
            update();
            listLoads::sayFailed(reply);
            return;
        }
        shownBoxes_ = boxes;
        std::vector<UserWiseRow> rows;
        rows.reserve(reply->data.size());
        for (auto& record : reply->data) rows.push_back({std::move(record), 0.0, 0.0, isPeriod});
        for (UserWiseRow& row : rows) {
            userWiseFigures::valueFromSnapshot(row);
            userWiseFigures::computeOnLoad(row);
        }
        takeRows(std::move(rows));
        isApplyLoading.set(false);
        isClearLoading.set(false);
        update();
        subscribeSymbols();
    };
    AllApiCallService& service = dropdownFunctions::service();
    if (!from.isEmpty() || !to.isEmpty()) {
        service.userWiseProfitLossListCallNewWithDates(selectedUser().userId, from, to, this, std::move(done));
    } else {
        service.userWiseProfitLossListCallNew(selectedUser().userId, this, std::move(done));
    }
}

void userWiseProfitAndLossController::takeRows(std::vector<UserWiseRow> rows) {
    dataSource.setRows(std::move(rows));
    index_.rebuild(
        dataSource.rows(), [](const UserWiseRow& row) -> const auto& { return row.record.childUserDataPosition; },
        [](const auto& position) { return position.symbolName.value_or(QString()); });
    const auto& held = dataSource.rows();
    rowMtm_.resize(held.size());
    rowNetPL_.resize(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        rowMtm_[i] = held[i].mtm;
        rowNetPL_[i] = held[i].netPL;
    }
    sumTotals();
}

void userWiseProfitAndLossController::sumTotals() {
    // This sum covers whatever quotes asked for meanwhile.
    totalsSoon_.cancel();
    using profitLossFigures::value;
    Totals t;
    for (const UserWiseRow& row : dataSource.rows()) {
        const auto& r = row.record;
        t.netPL += row.netPL;
        t.mtm += row.mtm;
        t.releasePL += value(r.profitLoss);
        t.brk += value(r.brokerageTotal);
        t.credit += value(r.credit);
        t.equity += value(r.equity);
        t.margin += value(r.marginBalance);
        t.usedMargin += value(r.usedMargin);
        t.freeMargin += value(r.freeMargin);
        t.standingVol += value(r.userPositionTotalVolume);
        if (const auto level = userWiseFigures::marginLevel(row)) t.marginLevel += *level;
    }
    totals_ = t;
    emit totalsChanged();
}

void userWiseProfitAndLossController::sumLiveTotals() {
    // The same order as the load's sum, so a repeated quote gives the same totals.
    double mtm = 0.0;
    double netPL = 0.0;
    for (std::size_t i = 0; i < rowMtm_.size(); ++i) {
        mtm += rowMtm_[i];
        netPL += rowNetPL_[i];
    }
    totals_.mtm = mtm;
    totals_.netPL = netPL;
    emit totalsChanged();
}

void userWiseProfitAndLossController::listenUserWiseProfitLossScriptFromSocket(const Message& message) {
    if (!message.data) return;
    const double bid = message.data->bid.toDouble();
    const double ask = message.data->ask.toDouble();
    auto rows = dataSource.rows();
    int pending = -1;
    const auto finishRow = [&](int row) {
        UserWiseRow& held = rows[static_cast<std::size_t>(row)];
        userWiseFigures::computeOnQuote(held);
        rowMtm_[static_cast<std::size_t>(row)] = held.mtm;
        rowNetPL_[static_cast<std::size_t>(row)] = held.netPL;
        dataSource.cellsChanged(row, liveColumns_.all());
    };
    for (const SymbolIndex::Place& place : index_.find(message.data->symbol)) {
        if (pending >= 0 && place.row != pending) finishRow(pending);
        pending = place.row;
        userWiseFigures::valuePosition(rows[static_cast<std::size_t>(place.row)]
                                           .record.childUserDataPosition[static_cast<std::size_t>(place.position)],
                                       bid, ask);
    }
    if (pending < 0) return;
    finishRow(pending);
    totalsSoon_.schedule([this] { sumLiveTotals(); });
}

void userWiseProfitAndLossController::subscribeSymbols() const {
    QStringList names;
    for (const UserWiseRow& row : dataSource.rows())
        for (const auto& position : row.record.childUserDataPosition)
            names.push_back(position.symbolName.value_or(QString()));
    symbolSubscription::subscribe(names);
}

void userWiseProfitAndLossController::openUser(qint64 userId, int tab) {
    const UserWiseRow* row = dataSource.find(userId);
    if (!row) return;
    static const QStringList tabNames{QStringLiteral("Position"), QStringLiteral("Trades"), {}, {}, {},
                                      QStringLiteral("Credit")};
    popUpFunctions::showUserDetailsPopUp(row->record.userId, row->record.userName.value_or(QString()), -1, tab,
                                         tabNames.value(tab));
}

void userWiseProfitAndLossController::onClickPDF() {
    reportExports::writePDF(reportExports::userWiseProfitAndLoss(columnList, arrUserWiseProfitLoss()),
                            reportExports::userWiseProfitAndLossFiles, core().state().exportPageWidth);
}

void userWiseProfitAndLossController::onClickExcel(bool isFromPDF) {
    (void)isFromPDF;
    reportExports::writeExcel(reportExports::userWiseProfitAndLoss(columnList, arrUserWiseProfitLoss()),
                              reportExports::userWiseProfitAndLossFiles);
}

/*
 * Loads the profit and loss of a user's downline and keeps the figures made from prices moving
 * with the quotes. A load checks the dates, sends the request, values the rows of the reply,
 * passes them to the grid, rebuilds the symbol index and the totals, then subscribes to the
 * symbols held. A quote finds its positions through that index, recomputes the rows it touches and
 * asks for a new sum of two totals. The index and the two arrays of row figures know rows by
 * place, so they must be rebuilt whenever the rows are replaced.
 */
#include "ui/reports/UserWiseProfitAndLossController.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/Toasts.h"
#include "core/UserPick.h"
#include "model/DateFormats.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/StreamBackReloads.h"
#include "net/SymbolSubscription.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/UserWiseColumns.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace {
// A text in another form, such as a placeholder, gives an invalid date, so callers compare with
// the placeholders first.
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
    // These are the boxes whose contents are taken with a request and put back if it fails.
    filterBoxes_.add(selectedUser, fromDateText, toDateText, fromDateValue);
    // The search box is reached through a function, since it may not be set yet while this
    // constructor runs.
    filterBoxes_.addText([this] { return userSearchController; });
}

userWiseProfitAndLossController::~userWiseProfitAndLossController() = default;

void userWiseProfitAndLossController::onInit() {
    BaseController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::UserWiseProfitAndLoss,
                                           &userWiseProfitAndLossController::listenUserWiseProfitLossScriptFromSocket);
    // The first callback changes no figure. It has the cells and totals drawn again, because their
    // grey depends on which prices are live.
    priceLiveness::follow(
        this,
        [this] {
            dataSource.allChanged();
            emit totalsChanged();
        },
        [this] { streamBack(); });
    fromDateText.set(startDate);
    toDateText.set(endDate);
    fromDateValue.set(clock_->now());
    screenColumnData::getColumnListFromDB(gridScreen, columnList);
    // The cells are found by title before a grid shows them (the totals and taps read them too).
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    dataSource.setColumnTitles(titles);
    // Both dates are at their placeholders here, so the date check passes and the first list
    // covers no period.
    getProfitLossList();
}

QString userWiseProfitAndLossController::validateDateRange() const {
    const bool hasFrom = fromDateText() != startDate;
    const bool hasTo = toDateText() != endDate;
    if (hasFrom && !hasTo) return QStringLiteral("Please select to date");
    if (hasTo && !hasFrom) return QStringLiteral("Please select from date");
    // By now both dates are chosen or neither is, so a missing From means there is no period to
    // check.
    if (!hasFrom) return {};
    const QDate from = uwDay(fromDateText());
    const QDate to = uwDay(toDateText());
    if (from > to) return QStringLiteral("From date cannot be after to date");
    // The difference is counted, not the days touched: 1 to 8 March gives 7 and passes, 1 to 9
    // March gives 8 and is refused.
    if (from.daysTo(to) > 7) return QStringLiteral("Date range cannot be more than 1 week");
    return {};
}

DateTime userWiseProfitAndLossController::getMaxToDate() const {
    const DateTime now = clock_->now();
    if (fromDateText() == startDate) return now;
    // These are the same seven days that validateDateRange allows. With From on 1 March the limit
    // is 8 March at 0:00, but on 5 March the answer is the present moment.
    const QDate day = uwDay(fromDateText()).addDays(7);
    if (!day.isValid()) return now;
    const DateTime last = DateTime::fromFields(day.year(), day.month(), day.day(), 0, 0, 0, 0, 0, false);
    return last > now ? now : last;
}

void userWiseProfitAndLossController::onFromDateSelected(const DateTime& date) {
    fromDateValue.set(date);
    fromDateText.set(utilities::shortDateForBackend(date));
    // The old To could lie before the new From or more than seven days after it. Until another is
    // picked, Apply stops at "Please select to date".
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
    // The boxes are emptied before the load because the query is read from them. With both dates
    // back at their placeholders, the date check cannot refuse it.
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
    (isFromClear ? isClearLoading : isApplyLoading).set(true);
    update();
    // A placeholder is sent as an empty text, which stands for no date. The boxes are taken now,
    // so edits made while the request is out do not count as part of it.
    load({.userId = selectedUser().userId,
          .from = fromDateText() == startDate ? QString() : fromDateText(),
          .to = toDateText() == endDate ? QString() : toDateText()},
         filterBoxes_.take());
}

void userWiseProfitAndLossController::reloadShown() {
    // The repeat uses the query behind the rows shown, not the boxes, which may have been edited
    // without an Apply. Before a first successful load there is nothing to repeat.
    if (!shownQuery_) return;
    load(*shownQuery_, std::nullopt);
}

void userWiseProfitAndLossController::load(Query query, std::optional<FilterBoxes::Held> boxes) {
    // If Apply is load 4 and Clear load 5, the reply to 4 finds generation_ at 5 and leaves at
    // once, touching neither the rows nor the flags that now belong to 5.
    const std::uint64_t load = ++generation_;
    // This must be set before `done` copies the query, as the reply comes later, when isUnasked
    // may answer differently.
    query.unasked = unaskedLoads::isUnasked();
    // Read `boxes` here, before it is moved into the closure below.
    reloading_ = !boxes;
    shownMark_.asked();
    auto done = [this, load, query,
                 boxes = std::move(boxes)](std::optional<AllApiCallService::AllUserWiseProfitAndLossModel> reply) {
        if (load != generation_) return;
        // Kept before the flag is cleared, because takeRows needs it to decide whether the grid
        // keeps its place.
        const bool again = reloading_;
        reloading_ = false;
        // A reload the stream's return let go is over: the next window's may go.
        const auto ended = [this, waited = eventReloads_.isWaiting()] {
            eventReloads_.loadEnded();
            if (!waited) streamBackReloads::ended(this);
        };
        // No reply, or one that says it failed: the rows and totals shown stay. A reply that says
        // nothing of its status is read for its rows.
        if (!reply || (reply->statusCode && !reply->isSuccess())) {
            // A reload carries no boxes, and a failed first load has no earlier ones to return to;
            // in both cases the boxes stay as they are.
            if (shownBoxes_ && boxes) filterBoxes_.show(*shownBoxes_, *boxes);
            isApplyLoading.set(false);
            isClearLoading.set(false);
            update();
            if (query.unasked) {
                freshness_.failedUnasked();
            } else {
                listLoads::sayFailed(reply);
            }
            ended();
            return;
        }
        // A reload leaves shownBoxes_ alone, since the rows still answer the same request.
        if (boxes) shownBoxes_ = boxes;
        shownQuery_ = query;
        shownMark_.landed();
        freshness_.landed();
        std::vector<UserWiseRow> rows;
        rows.reserve(reply->data.size());
        // Both figures start at 0 and the loop below computes them. The period flag is stored in
        // the row, where the liveness checks read it.
        for (auto& record : reply->data) rows.push_back({std::move(record), 0.0, 0.0, query.isPeriod()});
        for (UserWiseRow& row : rows) {
            userWiseFigures::valueFromSnapshot(row);
            userWiseFigures::computeOnLoad(row);
        }
        takeRows(std::move(rows), again);
        isApplyLoading.set(false);
        isClearLoading.set(false);
        update();
        // This must follow takeRows, as the names are gathered from the rows then held and the
        // index must be ready for the quotes.
        subscribeSymbols();
        ended();
    };
    AllApiCallService& service = dropdownFunctions::service();
    // One date is enough here, while isPeriod wants both. The two agree because the date check
    // lets through both dates or neither.
    if (!query.from.isEmpty() || !query.to.isEmpty()) {
        service.userWiseProfitLossListCallNewWithDates(query.userId, query.from, query.to, this, std::move(done));
    } else {
        service.userWiseProfitLossListCallNew(query.userId, this, std::move(done));
    }
}

bool userWiseProfitAndLossController::isRowLive(const UserWiseRow& row) const {
    return row.isPeriod || shownMark_.allLive(row.record.childUserDataPosition);
}

bool userWiseProfitAndLossController::areTotalsLive() const {
    // With no price lost the answer is known without walking the rows.
    if (priceLiveness::noneLost()) return true;
    const auto rows = dataSource.rows();
    return std::all_of(rows.begin(), rows.end(), [this](const UserWiseRow& row) { return isRowLive(row); });
}

bool userWiseProfitAndLossController::isEquityLive(const UserWiseRow& row) const {
    return row.isPeriod || row.record.childUserDataPosition.empty() || shownMark_.isSnapshotLive();
}

bool userWiseProfitAndLossController::isEquityTotalLive() const {
    if (priceLiveness::noneLost()) return true;
    const auto rows = dataSource.rows();
    return std::all_of(rows.begin(), rows.end(), [this](const UserWiseRow& row) { return isEquityLive(row); });
}

void userWiseProfitAndLossController::streamBack() {
    // Quotes value MTM and NET P/L again, never the equity: only a load does. A past period is made of no
    // live price, a list of no positions neither.
    if (!shownQuery_ || shownQuery_->isPeriod() || isEquityTotalLive()) return;
    streamBackReloads::ask(this, [this] { eventReloads_.ask(); });
}

void userWiseProfitAndLossController::takeRows(std::vector<UserWiseRow> rows, bool keepView) {
    if (keepView) {
        dataSource.refreshRows(std::move(rows));
    } else {
        dataSource.setRows(std::move(rows));
    }
    // The index is built from the rows the source now holds, since the argument has been moved
    // away and a place must match the source's order.
    index_.rebuild(
        dataSource.rows(), [](const UserWiseRow& row) -> const auto& { return row.record.childUserDataPosition; },
        [](const auto& position) { return position.symbolName.value_or(QString()); });
    const auto& held = dataSource.rows();
    // Both arrays need exactly one entry per row, because the quote listener writes to them by row
    // number without a check.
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
        // The total adds up the rows' levels and is not a level worked out from the totals: rows
        // at 150 and 50 give 200.
        if (const auto level = userWiseFigures::marginLevel(row)) t.marginLevel += *level;
    }
    totals_ = t;
    emit totalsChanged();
}

void userWiseProfitAndLossController::sumLiveTotals() {
    // The same order as the load's sum, so a repeated quote gives the same totals.
    double mtm = 0.0;
    double netPL = 0.0;
    // Summing from 0 keeps rounding errors from piling up, as they would if each quote only added
    // its change.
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
    // `pending` is the row whose positions are being valued; it is finished when another row turns
    // up. For places in rows 2, 2 and 5, row 2 is computed once, when 5 appears, and row 5 after
    // the loop.
    int pending = -1;
    const auto finishRow = [&](int row) {
        UserWiseRow& held = rows[static_cast<std::size_t>(row)];
        userWiseFigures::computeOnQuote(held);
        // sumLiveTotals reads these arrays, not the rows, so they must be updated along with the
        // row.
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
    // Nobody listed holds this symbol, so no total can have changed.
    if (pending < 0) return;
    finishRow(pending);
    totalsSoon_.schedule([this] { sumLiveTotals(); });
}

void userWiseProfitAndLossController::subscribeSymbols() const {
    QStringList names;
    // Names are not made unique here: a symbol held by three users is passed three times.
    for (const UserWiseRow& row : dataSource.rows())
        for (const auto& position : row.record.childUserDataPosition)
            names.push_back(position.symbolName.value_or(QString()));
    symbolSubscription::subscribe(names);
}

void userWiseProfitAndLossController::openUser(qint64 userId, int tab) {
    // The list may have been replaced since the cell was drawn; if the user is no longer in it,
    // nothing opens.
    const UserWiseRow* row = dataSource.find(userId);
    if (!row) return;
    // The position in this list is the tab number, so the empty entries keep Credit at 5. A number
    // outside the list gives an empty name.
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

#include "ui/orders/SuccessTradeListController.h"

#include <QDate>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/OpeningSteps.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/Toasts.h"
#include "core/UserPick.h"
#include "core/WritesInFlight.h"
#include "export/Exports.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/IdRules.h"
#include "net/calls/Writes.h"
#include "ui/orders/SuccessTradeListCells.h"
#include "ui/orders/TradeRows.h"
#include "ui/orders/WriteNames.h"
#include "ui/widgets/Dialogs.h"

using myTradeListModelClass::TradeData;

namespace {

QString stlDateOrEmpty(const QString& date, const QString& placeholder) {
    return date == placeholder ? QString() : date;
}

// A trade among several a question names: contract, side and quantity ("GOLD DEC Buy 1").
QString stlShortName(const TradeData& row) {
    return QStringLiteral("%1 %2 %3")
        .arg(tradeRows::contractOf(row),
             row.tradeType == QLatin1String("buy") ? QStringLiteral("Buy") : QStringLiteral("Sell"),
             row.totalQuantity ? numText::asReceived(*row.totalQuantity) : QStringLiteral("-"));
}

// The local start of the day `days` after a chosen date ("yyyy-MM-dd"); none for no date.
std::optional<DateTime> stlDayStart(const QString& date, int days) {
    const QDate day = QDate::fromString(date, Qt::ISODate).addDays(days);
    if (!day.isValid()) return std::nullopt;
    return DateTime::fromFields(day.year(), day.month(), day.day(), 0, 0, 0, 0, 0, false);
}

}  // namespace

SuccessTradeListController::SuccessTradeListController(QString ip, std::shared_ptr<TimeSource> clock)
    : GridListController(successTradeListCells::columns([this](const std::optional<Num>& id) { toggleSelected(id); }),
                         &SuccessTradeListController::tradeKey),
      searchText(std::move(ip)),
      clock_(std::move(clock)) {
    filterBoxes.add(startDate, endDate, selectedUser, selectedSymbol, selectedExchange, selectedTradeStatus,
                    selectedTradeType);
}

SuccessTradeListController::~SuccessTradeListController() = default;

std::optional<qint64> SuccessTradeListController::tradeKey(const TradeData& row) { return tradeRows::key(row); }

void SuccessTradeListController::onInit() {
    BaseController::onInit();
    setIsFilterOpen(false);
    screenColumnData::getColumnListFromDB(ScreenIds::trades, columnList);
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    rows.setColumnTitles(titles);
    MainState& state = core().state();
    state.dropdownLists.arrTradeStatus =
        state.constants ? state.constants->tradeStatusFilter : std::vector<constantModelClass::Type>();
    update();
    // The window shows first; an opener that loads the list itself has set isFirstLoadSkipped by then.
    firstLoadDue_ = true;
    openingSteps::schedule(*clock_, firstLoadDelayMs, this, [this] {
        firstLoadDue_ = false;
        if (!isFirstLoadSkipped) getTradeList();
    });
}

void SuccessTradeListController::onClose() { BaseController::onClose(); }

// ---- loading

void SuccessTradeListController::getTradeList(bool isFromClear, bool isFromFilter, bool isFromPaging) {
    if (isFromClear) {
        reload(&isClearLoading);
    } else if (isFromFilter) {
        reload(&isViewLoading);
    } else if (isFromPaging) {
        loadMore();
    } else {
        reloadShown();
    }
    update();
}

void SuccessTradeListController::onView() {
    if (userPick::refused(userSearchController, selectedUser())) return;
    getTradeList(false, true);
}

void SuccessTradeListController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    selectedUser.set({});
    selectedTradeStatus.set({});
    selectedTradeType.set({});
    if (userSearchController) userSearchController->set(QString());
    startDate.set(startDatePlaceholder);
    endDate.set(endDatePlaceholder);
    searchText.clear();
    // The rows and their mark stay until the unfiltered list comes.
    getTradeList(true);
}

bool SuccessTradeListController::anyFilter() const {
    return startDate() != startDatePlaceholder || endDate() != endDatePlaceholder || selectedUser().userId ||
           selectedExchange().exchangeId || selectedSymbol().symbolId || selectedTradeType().id ||
           selectedTradeStatus().id || !searchText.isEmpty();
}

QString SuccessTradeListController::requestStartDate() const {
    if (!searchText.isEmpty()) return RecentDays::endingAt(clock_->now(), searchSpanSeconds).start;
    return stlDateOrEmpty(startDate(), startDatePlaceholder);
}

QString SuccessTradeListController::requestEndDate() const {
    if (!searchText.isEmpty()) return RecentDays::endingAt(clock_->now(), searchSpanSeconds).end;
    return stlDateOrEmpty(endDate(), endDatePlaceholder);
}

SuccessTradeListController::PageRequest SuccessTradeListController::listRequest() {
    // "All" lists the executed trades, as no status does.
    std::optional<QString> status = tradeRows::chosenText(selectedTradeStatus().id);
    if (status && status->compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) status.reset();
    shownList_.ask({.applied = anyFilter(),
                    .filter = {.userId = idRules::chosenId(selectedUser().userId),
                               .userIsClient = tradeRows::isClient(selectedUser()),
                               .exchangeId = idRules::chosenId(selectedExchange().exchangeId),
                               .symbolId = idRules::chosenId(selectedSymbol().symbolId),
                               .tradeType = tradeRows::chosenText(selectedTradeType().id),
                               .status = std::move(status),
                               .from = stlDayStart(requestStartDate(), 0),
                               .until = stlDayStart(requestEndDate(), 1),
                               .untold = !searchText.isEmpty()}});
    // The dates the trader chose go as chosen; a search's week is the clock's at each new list.
    return [this, chosen = RecentDays::Dates{requestStartDate(), requestEndDate()},
            exchange = selectedExchange().exchangeId, symbol = selectedSymbol().symbolId, search = searchText,
            user = selectedUser().userId, status = selectedTradeStatus().id,
            type = selectedTradeType().id.value_or(QString())](std::int64_t page, PageDone done) {
        const RecentDays::Dates dates = search.isEmpty() ? chosen : searchDays_.forPage(page, clock());
        dropdownFunctions::service().getMyTradeListCall(
            dates.end, exchange, page, dates.start, QStringLiteral("executed"), symbol, search, user, this,
            [done](std::optional<AllApiCallService::MyTradeListModel> reply) {
                done(tradeRows::pageOf(std::move(reply)));
            },
            std::nullopt, status, type);
    };
}

tradeEventTargets::TradeFilter SuccessTradeListController::shownFilter() const {
    tradeEventTargets::TradeFilter filter = shownList_.shownOrEmpty().filter;
    filter.now = clock_->now();
    return filter;
}

void SuccessTradeListController::listRequested() { editsDuringLoad_.open(); }

void SuccessTradeListController::shownListAskedAgain() { shownList_.askShownAgain(); }

void SuccessTradeListController::newListArriving(std::vector<TradeData>& pageRows) {
    // The same list again (an event's or an action's reload) keeps what the trader ticked on it.
    keptTicks_ = shownList_.asksShownAgain();
    if (!keptTicks_) return;
    QSet<qint64> ticked;
    for (const TradeData& row : rows.rows())
        if (row.isSelected) {
            if (const std::optional<qint64> key = tradeKey(row)) ticked.insert(*key);
        }
    if (ticked.isEmpty()) return;
    for (TradeData& row : pageRows) {
        const std::optional<qint64> key = tradeKey(row);
        row.isSelected = key && ticked.contains(*key);
    }
}

void SuccessTradeListController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    if (!ticket.isFromPaging) {
        isFilterApplied = shownList_.landed().applied;
        searchDays_.listCame();
        // A new first page starts the ticks over, unless it is the list shown asked again.
        const GridRows<const TradeData> shownRows = rows.rows();
        setIsAllSelected(
            keptTicks_ && !shownRows.empty() &&
            std::all_of(shownRows.begin(), shownRows.end(), [](const TradeData& r) { return r.isSelected; }));
    }
    // What events changed while the page loaded, made again on its rows (on the whole list for a new one).
    if (ticket.isFromPaging) {
        tradeRows::PageRows page(rows, firstRow, *this, totalRecord);
        editsDuringLoad_.replay(page);
    } else {
        editsDuringLoad_.replay(*this);
    }
}

void SuccessTradeListController::pageFailed(const GridPaging::Ticket&) {
    // The edits stay where they were made.
    editsDuringLoad_.close();
}

void SuccessTradeListController::trimNextPage(std::vector<TradeData>& pageRows) { tradeRows::dropHeld(rows, pageRows); }

// ---- the "trade" event

bool SuccessTradeListController::hasTrade(const tradeEventTargets::RowKey& tradeId) const {
    return tradeRows::hasTrade(rows, tradeId);
}

void SuccessTradeListController::removeTrades(const tradeEventTargets::RowKey& tradeId) {
    tradeRows::moveCount(totalRecord, -tradeRows::removeTrades(rows, tradeId));
}

void SuccessTradeListController::insertTradeAtTop(TradeData&& trade) {
    tradeRows::insertAtTop(rows, totalRecord, std::move(trade));
}

bool SuccessTradeListController::replaceTrade(TradeData&& trade) {
    return tradeRows::replaceTrade(rows, std::move(trade));
}

void SuccessTradeListController::refresh() { update(); }

// ---- ticks

bool SuccessTradeListController::isHiddenTitle(const QString& title) {
    return title == checkBoxTitle && AppCore::current().state().ownRole() != 1;
}

void SuccessTradeListController::isAllSelectedUpdate(bool selected) {
    for (const TradeData& row : rows.rows()) {
        if (const std::optional<qint64> key = tradeKey(row))
            rows.updateRow(*key, [selected](TradeData& r) { r.isSelected = selected; }, {checkBoxTitle});
    }
    update();
}

void SuccessTradeListController::toggleSelected(const std::optional<Num>& tradeId) {
    if (!tradeId) return;
    rows.updateRow(tradeId->toInt(), [](TradeData& r) { r.isSelected = !r.isSelected; }, {checkBoxTitle});
    const bool every = !rows.rows().empty() && std::all_of(rows.rows().begin(), rows.rows().end(),
                                                           [](const TradeData& r) { return r.isSelected; });
    setIsAllSelected(every);
    update();
}

// ---- delete

namespace {

// The orders with a write on their way, their ids as received by the key their rows have: asked of the
// registry's few ids rather than of every row, as a day's Trades holds 100,000 and the select-all box
// ticks them all.
QHash<qint64, QString> busyOrders() {
    QHash<qint64, QString> byKey;
    for (const QString& id : WritesInFlight::shared().busyIds(writeRecords::orderKind)) {
        // The key a row makes of its id (Num::toInt): an integer as it is, a real cut to its whole part.
        bool read = false;
        const qint64 whole = id.toLongLong(&read);
        if (read) {
            byKey.insert(whole, id);
            continue;
        }
        const double real = id.toDouble(&read);
        if (read && std::abs(real) < 9.0e18) byKey.insert(static_cast<qint64>(real), id);
    }
    return byKey;
}

// Whether a write on the row's order is on its way; the key finds it, the id as received confirms it.
bool isBusy(const QHash<qint64, QString>& busy, const SuccessTradeListController::TradeData& row) {
    const std::optional<qint64> key = SuccessTradeListController::tradeKey(row);
    if (!key) return false;
    const auto found = busy.constFind(*key);
    return found != busy.cend() && *found == numText::asReceived(*row.tradeId);
}

}  // namespace

bool SuccessTradeListController::isTickedBusy() const {
    // Asked at every repaint of the Delete button and at every start and end of a write: each order on
    // its way is looked up by its key, never a walk of the rows.
    if (WritesInFlight::shared().isEmpty()) return false;
    const QHash<qint64, QString> busy = busyOrders();
    for (auto at = busy.cbegin(); at != busy.cend(); ++at) {
        const TradeData* row = rows.find(at.key());
        if (row && row->isSelected && isBusy(busy, *row)) return true;
    }
    return false;
}

void SuccessTradeListController::onDeleteTrade() {
    if (isTickedBusy()) return;
    std::vector<TradeData> ticked;
    for (const TradeData& row : rows.rows())
        if (row.isSelected) ticked.push_back(row);
    if (ticked.empty()) {
        utilities::showWarningToast(selectTradeText);
        return;
    }
    // One trade ticked: the question names it whole; of several, how many and the first three.
    QString named;
    if (ticked.size() == 1) {
        named = tradeRows::orderLine(ticked.front());
    } else {
        QStringList trades;
        for (const TradeData& row : ticked) trades.push_back(stlShortName(row));
        named =
            writeNames::question(QStringLiteral("Delete"), trades, QStringLiteral("trade"), QStringLiteral("trades"));
    }
    QPointer<SuccessTradeListController> self(this);
    utilities::showPermissionDialog(deleteQuestion, named, {}, [self, ticked = std::move(ticked)] {
        if (self) self->deleteTrade(ticked);
    });
}

void SuccessTradeListController::deleteTrade(const std::vector<TradeData>& trades) {
    // A write on one of them that went out since the press is refused and told by the API layer.
    QStringList ids;
    for (const TradeData& row : trades) {
        if (!row.tradeId) {
            utilities::showWarningToast(missingIds::order);
            return;
        }
        ids.push_back(numText::asReceived(*row.tradeId));
    }
    dropdownFunctions::service().tradeDeleteCall(
        ids, this,
        [this](std::optional<AllApiCallService::CommonModel> reply) {
            // The API layer tells every end, a success too. A refusal may have found a trade gone: the list
            // shown loads again, within the bound of the loads the trader did not ask for.
            if (reply && !reply->isSuccess()) reloadForEvent();
            if (!reply || !reply->isSuccess()) return;
            // From page 1 of the list shown: a reload of the current page alone would leave the pages
            // above it with holes.
            getTradeList();
        },
        {.description = QStringLiteral("Delete ") +
                        writeNames::count(ids.size(), QStringLiteral("trade"), QStringLiteral("trades"))});
}

// ---- exports

QStringList SuccessTradeListController::exportHeaders() const {
    QStringList headers;
    for (const ColumnItem& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

QList<QStringList> SuccessTradeListController::exportLines() const {
    return successTradeListCells::exportLines(exportHeaders(), rows.rows());
}

void SuccessTradeListController::onClickPDF() {
    utilities::exportPDFFile(exportLines(), QStringLiteral("Trades"), QStringLiteral("Trades"), exportHeaders(),
                             core().state().exportPageWidth);
}

void SuccessTradeListController::onClickExcel() {
    MainState& state = core().state();
    state.isFileDwonloading.set(true);
    update();
    // The server builds the file of every filtered trade; the download ends its dialog on any outcome.
    dropdownFunctions::service().TradeExcelDownloadCall(
        stlDateOrEmpty(endDate(), endDatePlaceholder), selectedExchange().exchangeId, true,
        stlDateOrEmpty(startDate(), startDatePlaceholder), selectedSymbol().symbolId, selectedTradeStatus().id,
        selectedTradeType().id.value_or(QString()), selectedUser().userId, this,
        [](std::optional<AllApiCallService::TradeExcelDownloadModel>) {});
}

/*
 * Loads the orders held as pending page by page, applies live quotes and trade events to the
 * loaded rows, and exports those rows. Init, View, Clear and paging go through the base class's
 * load calls, which use the request that listRequest() builds and come back in pageLoaded() or
 * pageFailed(). Events that arrive during a load are recorded in editsDuringLoad_ and made again
 * on the rows that come, so a reply built before an event does not undo it. shownList_ keeps the
 * filter asked for apart from the filter of the rows on screen until the new list lands.
 */
#include "ui/orders/TradeListController.h"

#include <algorithm>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/UserPick.h"
#include "export/Exports.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/IdRules.h"
#include "ui/orders/TradeListCells.h"
#include "ui/orders/TradeRows.h"

using myTradeListModelClass::TradeData;

TradeListController::TradeListController(std::shared_ptr<TimeSource> clock)
    : PendingOrderListController(tradeListCells::columns(), std::move(clock)) {
    filterBoxes.add(selectedUser, selectedExchange, selectedSymbol, selectedOrderType);
}

TradeListController::~TradeListController() = default;

void TradeListController::onInit() {
    BaseController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::TradeList, &TradeListController::listenTradeScriptFromSocket);
    // The stored layout replaces the defaults when it is read; the list does not wait for it.
    screenColumnData::getColumnListFromDB(ScreenIds::pendingOrders, columnList);
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    rows.setColumnTitles(titles);
    setIsFilterOpen(false);
    update();
    auto& exchanges = core().state().dropdownLists.arrExchange;
    // This edits the exchange list in the application state itself, not a copy, so whatever else
    // reads that list no longer finds ALL in it.
    std::erase_if(exchanges, [](const auto& e) { return e.name == QLatin1String("ALL"); });
    // The first load takes the same path as Clear, so the Clear button shows as busy while it
    // runs.
    getTradeList(true);
    watchLots();
    followLiveness();
}

void TradeListController::onClose() { BaseController::onClose(); }

// ---- loading

void TradeListController::getTradeList(bool isFromClear, bool isFromPaging) {
    // The rows shown stay until the new list comes, and stay on a failure.
    if (isFromClear) {
        reload(&isClearLoading);
    } else if (isFromPaging) {
        loadMore();
    } else {
        reloadShown();
    }
    update();
}

void TradeListController::onView() {
    if (userPick::refused(userSearchController, selectedUser())) return;
    // The rows shown stay until the new list comes, and stay on a failure.
    reload(&isViewLoading);
    update();
}

// The boxes are emptied before the load is asked for, because listRequest() reads them to build
// the filter.
void TradeListController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    selectedUser.set({});
    selectedOrderType.set({});
    // The mark falls when the unfiltered list comes.
    if (userSearchController) userSearchController->set(QString());
    getTradeList(true);
}

TradeListController::PageRequest TradeListController::listRequest() {
    // One id set in any of the four boxes is enough to mark the list as filtered. With only a
    // symbol chosen, applied is true and the other filter fields come from empty choices.
    shownList_.ask({.applied = selectedUser().userId || selectedExchange().exchangeId || selectedSymbol().symbolId ||
                               selectedOrderType().id,
                    .filter = {.userId = idRules::chosenId(selectedUser().userId),
                               .userIsClient = tradeRows::isClient(selectedUser()),
                               .exchangeId = idRules::chosenId(selectedExchange().exchangeId),
                               .symbolId = idRules::chosenId(selectedSymbol().symbolId),
                               .orderType = tradeRows::chosenText(selectedOrderType().id)}});
    // The choices are copied into the request, so a page asked for through it later keeps these
    // filters even if the boxes have changed since. Reading the boxes at that point could mix two
    // filters in one list.
    return [this, exchange = selectedExchange().exchangeId, symbol = selectedSymbol().symbolId,
            user = selectedUser().userId,
            orderType = selectedOrderType().id.value_or(QString())](std::int64_t page, PageDone done) {
        // The clock is read for each page, and listDays_ turns the page number and that time into
        // the date range to send.
        const RecentDays::Dates dates = listDays_.forPage(page, clock());
        dropdownFunctions::service().getMyTradeListCall(
            dates.end, exchange, page, dates.start, QStringLiteral("pending"), symbol, QString(), user, this,
            [done](std::optional<AllApiCallService::MyTradeListModel> reply) {
                done(tradeRows::pageOf(std::move(reply)));
            },
            orderType, QString(), QString());
    };
}

void TradeListController::listRequested() { editsDuringLoad_.open(); }

void TradeListController::shownListAskedAgain() { shownList_.askShownAgain(); }

// For a new list the asked filter becomes the shown one first, so isFilterApplied and
// shownFilter() describe the new rows before the kept edits run on them.
void TradeListController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    if (!ticket.isFromPaging) {
        isFilterApplied = shownList_.landed().applied;
        listDays_.listCame();
    }
    // This comes before the replay, since an edit that inserts or removes rows can move the page's
    // first row away from firstRow.
    tradeRows::takeSymbols(symbols_, listDigest(), rows, firstRow);
    // What events changed while the page loaded, made again on its rows (on the whole list for a new one).
    if (ticket.isFromPaging) {
        // For a next page the edits go only to the rows from firstRow on; the rows above already
        // took them when the events came.
        tradeRows::PageRows page(rows, firstRow, *this, totalRecord);
        editsDuringLoad_.replay(page);
    } else {
        editsDuringLoad_.replay(*this);
    }
    emit selectedOrderChanged();
}

TradeListController::Digester TradeListController::listDigester() const { return &tradeRows::digestList; }

void TradeListController::pageFailed(const GridPaging::Ticket&) {
    // The edits stay where they were made.
    editsDuringLoad_.close();
}

// Pages are cut by offset, so an order inserted at the top pushes the others down by one: the last
// order of page 1 comes again as the first of page 2. Rows already held are dropped here so that
// an order is not listed twice.
void TradeListController::trimNextPage(std::vector<TradeData>& pageRows) { tradeRows::dropHeld(rows, pageRows); }

// ---- live prices

void TradeListController::listenTradeScriptFromSocket(const Message& message) { takeQuote(message); }

void TradeListController::orderChanged(bool executed) {
    if (executed) getTradeList();
}

void TradeListController::addSymbolInSocket(const QString& symbolName) {
    SocketService::shared().addSymbolInSocket(symbolName);
}

// ---- the "trade" event

bool TradeListController::hasTrade(const tradeEventTargets::RowKey& tradeId) const {
    return tradeRows::hasTrade(rows, tradeId);
}

void TradeListController::removeTrades(const tradeEventTargets::RowKey& tradeId) {
    // The total falls by the number of rows taken out: one removed from 40 leaves 39, and an id
    // not in the list leaves 40.
    tradeRows::moveCount(totalRecord, -tradeRows::removeTrades(rows, tradeId));
}

void TradeListController::insertTradeAtTop(TradeData&& trade) {
    tradeRows::insertAtTop(rows, totalRecord, std::move(trade));
}

// The total is not passed on, since putting one order in the place of another leaves the count as
// it was.
bool TradeListController::replaceTrade(TradeData&& trade) { return tradeRows::replaceTrade(rows, std::move(trade)); }

void TradeListController::refresh() { PendingOrderListController::refresh(); }

// ---- exports

void TradeListController::onClickPDF() {
    // The headers follow the column layout and also choose the cell texts, so titles and cells
    // stay in the same order. Pages not yet loaded are not in the export.
    const QStringList headers = tradeListCells::exportHeaders(columnList);
    utilities::exportPDFFile(tradeListCells::exportLines(headers, rows.rows()), QStringLiteral("Orders"),
                             QStringLiteral("Orders"), headers, core().state().exportPageWidth);
}

void TradeListController::onClickExcel(bool isFromPDF) {
    (void)isFromPDF;
    const QStringList headers = tradeListCells::exportHeaders(columnList);
    utilities::exportExcelFile(QStringLiteral("Orders.xlsx"), headers,
                               tradeListCells::exportLines(headers, rows.rows()));
}

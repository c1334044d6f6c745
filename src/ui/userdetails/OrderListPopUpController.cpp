/*
 * Drives a pop-up list of pending orders, filtered by order type, exchange and symbol. The View
 * and Clear actions go through getTradeList() to the load helper; listRequest() supplies the call
 * for each page, and pageLoaded() or pageFailed() ends the load. Arrived rows are subscribed for
 * prices, and live quotes are handed to the inherited quote step between onInit() and onClose().
 */
#include "ui/userdetails/OrderListPopUpController.h"

#include "core/AppCore.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/orders/TradeListCells.h"

using myTradeListModelClass::TradeData;

OrderListPopUpController::OrderListPopUpController(std::shared_ptr<TimeSource> clock)
    : PendingOrderListController(tradeListCells::popUpColumns(), std::move(clock)) {
    filterBoxes.add(selectedOrderType, selectedExchange, selectedSymbol);
}

OrderListPopUpController::~OrderListPopUpController() = default;

void OrderListPopUpController::onInit() {
    BaseController::onInit();
    // Attached here and detached in onClose(); the two must stay paired, or quotes would keep
    // coming to a closed controller.
    SocketService::shared().attachReceiver(QuoteReceiver::OrderListPopUp,
                                           &OrderListPopUpController::listenTradePopUpScriptFromSocket);
    tradeTabLoads::setUp(*this, ScreenIds::userPendingOrders, core().state());
    watchLots();
    followLiveness();
    update();
}

void OrderListPopUpController::onClose() {
    // Detaches before the base class closes, so no quote arrives at a half-closed controller.
    SocketService::shared().detachReceiver(QuoteReceiver::OrderListPopUp);
    BaseController::onClose();
}

void OrderListPopUpController::onCLickFilter() {
    setIsFilterOpen(!isFilterOpen());
    update();
}

// ---- loading

void OrderListPopUpController::getTradeList(bool isFromClear, bool isFromFilter, bool isFromPaging,
                                            std::function<void()> done) {
    loads_.start(*this, isClearLoading, isViewLoading, isFromClear, isFromFilter, isFromPaging, std::move(done));
}

void OrderListPopUpController::onView() { getTradeList(false, true); }

// Empties exchange and symbol before loading, because the request reads them. The order type is
// left as chosen.
void OrderListPopUpController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    getTradeList(true);
}

// Copies the filters when the request is made, so pages fetched through it share the same filters
// even if the boxes change meanwhile. The dates are worked out per page, when that page is asked
// for.
OrderListPopUpController::PageRequest OrderListPopUpController::listRequest() {
    return [this, exchange = selectedExchange().exchangeId, symbol = selectedSymbol().symbolId, user = userId,
            orderType = selectedOrderType().id.value_or(QString())](std::int64_t page, PageDone done) {
        const RecentDays::Dates dates = listDays_.forPage(page, clock());
        dropdownFunctions::service().getMyTradeListCall(
            dates.end, exchange, page, dates.start, QStringLiteral("pending"), symbol, QString(), user, this,
            [done](std::optional<AllApiCallService::MyTradeListModel> reply) {
                done(tradeTabLoads::page<Page>(std::move(reply)));
            },
            orderType, QString(), QString());
    };
}

// Handles first and further pages alike up to the subscription, then separates them: a first page
// settles the selection and ends the load.
void OrderListPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    symbols_.rebuildIfStale();
    // Starts at `firstRow`, since earlier rows were subscribed when their own page came. If a page
    // begins at row 50, rows 0 to 49 are skipped.
    symbolSubscription::subscribe(tradeRows::symbolNames(rows.rows(), firstRow));
    // A new list drops the selection (the order it named may be gone or elsewhere), but the reload of
    // the list shown keeps it while its order is among the rows.
    if (!ticket.isFromPaging) {
        listDays_.listCame();
        selectTrade(keepsSelection_ ? selectedTradeId() : std::nullopt);
        loads_.ended();
    } else {
        // A further page leaves the selection alone, but listeners are still told, as the list
        // around it has grown.
        emit selectedOrderChanged();
    }
}

// A failed first page must end the load too, or it would stay marked as running. A failed further
// page did not start one.
void OrderListPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    if (!ticket.isFromPaging) loads_.ended();
}

// Reloads whether or not the order was executed, since either way the pending list may differ.
void OrderListPopUpController::orderChanged(bool executed) {
    (void)executed;
    reloadShown();
    update();
}

// ---- live prices

void OrderListPopUpController::listenTradePopUpScriptFromSocket(const Message& message) { takeQuote(message); }

// ---- exports

QStringList OrderListPopUpController::exportHeaders() const { return tradeListCells::exportHeaders(columnList); }

// Exports the rows loaded so far, not pages still to be fetched. The same headers go to the line
// builder and the file, so titles and values stay in step.
void OrderListPopUpController::onClickPDF() {
    const QStringList headers = exportHeaders();
    utilities::exportPDFFile(tradeListCells::popUpExportLines(headers, rows.rows()), QStringLiteral("UserTrades"),
                             QStringLiteral("Trades"), headers, core().state().exportPageWidth);
}

// Works from the same headers and loaded rows as the PDF, so both exports carry the same columns.
void OrderListPopUpController::onClickExcel() {
    const QStringList headers = exportHeaders();
    utilities::exportExcelFile(QStringLiteral("UserTrades.xlsx"), headers,
                               tradeListCells::popUpExportLines(headers, rows.rows()));
}

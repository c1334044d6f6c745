/*
 * Loads the viewed user's executed trades page by page and exports the loaded rows. View, Clear
 * and paging all go through getTradeList, where loads_ starts the load; the request takes its
 * filters from the boxes, and the base class reports back through pageLoaded or pageFailed. The
 * two busy flags belong to View and Clear loads only, so a paging load neither needs nor ends
 * them.
 */
#include "ui/userdetails/TradeListPopUpController.h"

#include "core/AppCore.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/userdetails/TradeListPopUpCells.h"

using myTradeListModelClass::TradeData;

TradeListPopUpController::TradeListPopUpController()
    : GridListController(tradeListPopUpCells::columns(), &tradeRows::key) {
    filterBoxes.add(fromDate, toDate, selectedTradeStatus, selectedExchange, selectedSymbol);
}

TradeListPopUpController::~TradeListPopUpController() = default;

void TradeListPopUpController::onInit() {
    BaseController::onInit();
    tradeTabLoads::setUp(*this, ScreenIds::userTrade, core().state());
    update();
}

double TradeListPopUpController::getNetPrice(const QString& tradeType, double price, double brokeragePerUnit) {
    return tradeListPopUpCells::getNetPrice(tradeType, price, brokeragePerUnit);
}

// ---- loading

void TradeListPopUpController::getTradeList(bool isFromClear, bool isFromFilter, bool isFromPaging,
                                            std::function<void()> done) {
    // loads_ receives both busy flags along with the three mode flags, so the controller keeps no
    // load state of its own beyond loads_ and the paging.
    loads_.start(*this, isClearLoading, isFilterLoading, isFromClear, isFromFilter, isFromPaging, std::move(done));
}

void TradeListPopUpController::onView() { getTradeList(false, true); }

// The boxes are emptied before the load starts, so its request carries no old filters. The dates
// become empty texts rather than their placeholders; the request sends an empty date for either
// form.
void TradeListPopUpController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    fromDate.set(QString());
    toDate.set(QString());
    getTradeList(true);
}

QString TradeListPopUpController::requestStartDate() const {
    return fromDate() == startDatePlaceholder ? QString() : fromDate();
}

QString TradeListPopUpController::requestEndDate() const {
    return toDate() == endDatePlaceholder ? QString() : toDate();
}

TradeListPopUpController::PageRequest TradeListPopUpController::listRequest() {
    // The filters are copied when the request is made, not when a page is fetched, so every page
    // fetched through this request uses the same filters even if the user edits the boxes
    // meanwhile.
    return [this, end = requestEndDate(), exchange = selectedExchange().exchangeId, start = requestStartDate(),
            symbol = selectedSymbol().symbolId, user = userId,
            status = selectedTradeStatus().id](std::int64_t page, PageDone done) {
        dropdownFunctions::service().getMyTradeListCall(
            end, exchange, page, start, QStringLiteral("executed"), symbol, QString(), user, this,
            [done](std::optional<AllApiCallService::MyTradeListModel> reply) {
                // The reply is passed on even when it holds no value, so done is called for a
                // failed call too.
                done(tradeTabLoads::page<Page>(std::move(reply)));
            },
            std::nullopt, status, QString());
    };
}

void TradeListPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)firstRow;
    // A paging load leaves the flags alone; ending them here for one would be wrong while a View
    // or Clear load is the one that set them.
    if (!ticket.isFromPaging) loads_.ended();
}

void TradeListPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    if (!ticket.isFromPaging) loads_.ended();
}

// ---- exports

QStringList TradeListPopUpController::exportHeaders() const {
    QStringList headers;
    // A column without a title still adds an empty header, so headers and cells keep the same
    // positions.
    for (const ColumnItem& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

void TradeListPopUpController::onClickPDF() {
    const QStringList headers = exportHeaders();
    // Only the rows held now are written, so pages not yet loaded are absent from the export.
    utilities::exportPDFFile(
        tradeListPopUpCells::exportLines(headers, rows.rows(), tradeListPopUpCells::ExportKind::Pdf),
        QStringLiteral("UserTrades"), QStringLiteral("Trades"), headers, core().state().exportPageWidth);
}

void TradeListPopUpController::onClickExcel() {
    const QStringList headers = exportHeaders();
    utilities::exportExcelFile(
        QStringLiteral("UserTrades.xlsx"), headers,
        tradeListPopUpCells::exportLines(headers, rows.rows(), tradeListPopUpCells::ExportKind::Spreadsheet));
}

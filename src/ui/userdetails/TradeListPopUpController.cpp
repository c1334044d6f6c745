#include "ui/userdetails/TradeListPopUpController.h"

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/userdetails/TradeListPopUpCells.h"

using myTradeListModelClass::TradeData;

TradeListPopUpController::TradeListPopUpController()
    : GridListController(tradeListPopUpCells::columns(), &tradeRows::key) {}

TradeListPopUpController::~TradeListPopUpController() = default;

void TradeListPopUpController::onInit() {
    BaseController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::TradeListPopUp,
                                           &TradeListPopUpController::listenTradePopUpScriptFromSocket);
    // The stored layout replaces the defaults when it is read; the list does not wait for it.
    screenColumnData::getColumnListFromDB(ScreenIds::userTrade, columnList);
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    rows.setColumnTitles(titles);
    MainState& state = core().state();
    state.dropdownLists.arrTradeStatus =
        state.constants ? state.constants->tradeStatusFilter : std::vector<constantModelClass::Type>();
    update();
}

void TradeListPopUpController::onClose() {
    SocketService::shared().detachReceiver(QuoteReceiver::TradeListPopUp);
    BaseController::onClose();
}

double TradeListPopUpController::getNetPrice(const QString& tradeType, double price, double brokeragePerUnit) {
    return tradeListPopUpCells::getNetPrice(tradeType, price, brokeragePerUnit);
}

// ---- loading

void TradeListPopUpController::getTradeList(bool isFromClear, bool isFromFilter, bool isFromPaging,
                                            std::function<void()> done) {
    if (isFromPaging) {
        loadMore(std::move(done));
        update();
        return;
    }
    if (done) loadDone_.push_back(std::move(done));
    if (isFromClear) {
        reload(&isClearLoading);
    } else if (isFromFilter) {
        reload(&isFilterLoading);
    } else {
        reload();
    }
    update();
}

void TradeListPopUpController::onView() { getTradeList(false, true); }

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

void TradeListPopUpController::requestPage(std::int64_t page, PageDone done) {
    dropdownFunctions::service().getMyTradeListCall(
        requestEndDate(), selectedExchange().exchangeId, page, requestStartDate(), QStringLiteral("executed"),
        selectedSymbol().symbolId, QString(), userId, this,
        [done](std::optional<AllApiCallService::MyTradeListModel> reply) {
            std::optional<Page> loaded = listPages::fromReply(std::move(reply));
            if (loaded) {
                // A reply without paging numbers allows no further page and counts no records.
                if (!loaded->totalPage) loaded->totalPage = 0;
                if (!loaded->totalCount) loaded->totalCount = 0;
            }
            done(std::move(loaded));
        },
        std::nullopt, selectedTradeStatus().id, QString());
}

void TradeListPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    symbols_.rebuildIfStale();
    // Every load sends the whole list again, also when it brought no new name.
    symbolSubscription::subscribe(tradeRows::symbolNames(rows.rows(), firstRow));
    if (!ticket.isFromPaging) loadEnded();
}

void TradeListPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    if (!ticket.isFromPaging) loadEnded();
}

void TradeListPopUpController::loadEnded() {
    std::vector<std::function<void()>> waiting = std::move(loadDone_);
    for (auto& step : waiting)
        if (step) step();
}

// ---- live prices

void TradeListPopUpController::listenTradePopUpScriptFromSocket(const Message& message) {
    if (!message.isLive() || !message.data) return;
    const getScriptFromSocket::ScriptData& quote = *message.data;
    symbols_.rebuildIfStale();
    // No cell shows the current price: the rows change, the grid has nothing to repaint.
    for (const int slot : symbols_.find(quote.symbol)) {
        rows.updateAtSlot(
            slot,
            [&](TradeData& row) {
                row.currentPrice = (row.tradeType == QLatin1String("buy") ? quote.bid : quote.ask).toDouble();
                return false;
            },
            {});
    }
}

// ---- exports

QStringList TradeListPopUpController::exportHeaders() const {
    QStringList headers;
    for (const ColumnItem& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

void TradeListPopUpController::onClickPDF() {
    const QStringList headers = exportHeaders();
    utilities::exportPDFFile(tradeListPopUpCells::exportLines(headers, rows.rows(), tradeListPopUpCells::ExportKind::Pdf),
                             QStringLiteral("UserTrades"), QStringLiteral("Trades"), headers,
                             core().state().exportPageWidth);
}

void TradeListPopUpController::onClickExcel() {
    const QStringList headers = exportHeaders();
    utilities::exportExcelFile(
        QStringLiteral("UserTrades.xlsx"), headers,
        tradeListPopUpCells::exportLines(headers, rows.rows(), tradeListPopUpCells::ExportKind::Spreadsheet));
}

/*
 * Loads one page of a user's rejected orders into a grid and exports the rows that are loaded. A
 * load starts in rejectLogList(), takes its server call from listRequest(), and comes back through
 * pageLoaded() or pageFailed(). Both finish in loadEnded(), which runs the callbacks waiting for
 * the load.
 */
#include "ui/userdetails/RejectionLogPopUpController.h"

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/orders/AuditTradeListCells.h"
#include "ui/orders/AuditTradeListController.h"

RejectionLogPopUpController::RejectionLogPopUpController()
    : GridListController(auditTradeListCells::columns(), &AuditTradeListController::tradeKey) {
    // One page only: the grid's end asks for nothing.
    rows.setLoadMoreHandler([](std::function<void()> finished) {
        // The callback is still run, so whoever asked for more rows is told at once that the
        // request is over.
        if (finished) finished();
    });
    filterBoxes.add(fromDate, toDate, selectedExchange, selectedSymbol);
}

RejectionLogPopUpController::~RejectionLogPopUpController() = default;

void RejectionLogPopUpController::onInit() {
    BaseController::onInit();
    // This fills columnList, which exportHeaders() reads later, so exports follow the same stored
    // layout.
    screenColumnData::getColumnListFromDB(ScreenIds::userRejectionLog, columnList);
    QStringList shown;
    for (const GridColumn& column : updatetitles()) shown.push_back(column.name);
    rows.setColumnTitles(shown);
    update();
}

void RejectionLogPopUpController::rejectLogList(std::function<void()> done) {
    // Queued before the load starts, so even a load that ended at once would find it. Callbacks
    // from several calls collect here and run together at the next loadEnded().
    if (done) loadDone_.push_back(std::move(done));
    reload(&isLoading);
    update();
}

void RejectionLogPopUpController::onClear() {
    // The boxes are emptied before the load because listRequest() reads them when it builds the
    // request.
    selectedExchange.set({});
    selectedSymbol.set({});
    fromDate.set(QString());
    toDate.set(QString());
    rejectLogList();
}

RejectionLogPopUpController::PageRequest RejectionLogPopUpController::listRequest() {
    // Nothing chosen goes as the "ALL" entry does: the empty text.
    const auto orAll = [](const std::optional<Num>& id) { return id ? *id : Num::integer(-1); };
    // The filters are read here, when the request is built, and kept by value. Changing a box
    // afterwards doesn't alter a call made from this request. An exchange or symbol without an id
    // becomes -1.
    return [this, end = AuditTradeListController::dateForRequest(toDate()),
            exchange = std::optional<Num>(orAll(selectedExchange().exchangeId)),
            start = AuditTradeListController::dateForRequest(fromDate()),
            symbol = std::optional<Num>(orAll(selectedSymbol().symbolId)),
            user = userId](std::int64_t page, PageDone done) {
        (void)page;
        // The call fills in the status by the signed-in role; the reply counts whatever its statusCode.
        dropdownFunctions::service().getRejectLogListCall(
            end, exchange, 1, start, symbol, user, this,
            [done](std::optional<AllApiCallService::RejectLogListModel> reply) {
                // No reply is passed on as an empty page result, which is different from a reply
                // with zero rows.
                if (!reply) {
                    done(std::nullopt);
                    return;
                }
                Page loaded;
                loaded.rows = std::move(reply->data);
                loaded.totalPage = 1;
                // The count may exceed the rows held: 50 rows with a server count of 120 keep 120
                // here. Missing or unreadable counts become 0.
                loaded.totalCount = reply->meta ? listPages::count(reply->meta->totalCount).value_or(0) : 0;
                done(std::move(loaded));
            });
    };
}

void RejectionLogPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    loadEnded();
}

void RejectionLogPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    (void)ticket;
    loadEnded();
}

void RejectionLogPopUpController::loadEnded() {
    // The list is moved out first, so a callback that calls rejectLogList() again adds to a fresh
    // list and not to the one being walked.
    std::vector<std::function<void()>> waiting = std::move(loadDone_);
    loadDone_.clear();
    // Called while the load still counts as running: the busy state ends right after.
    for (auto& done : waiting)
        if (done) done();
}

QStringList RejectionLogPopUpController::exportHeaders() const {
    return auditTradeListCells::exportHeaders(columnList);
}

QList<QStringList> RejectionLogPopUpController::exportLines() const {
    // Lines are built from the same headers the export prints, so cells and titles stay in step.
    // Rows beyond the loaded page are not exported.
    return auditTradeListCells::exportLines(exportHeaders(), rows.rows());
}

void RejectionLogPopUpController::onClickPDF() {
    // The PDF call takes lines before headers and a name without extension; the spreadsheet call
    // below takes headers first and a full file name.
    utilities::exportPDFFile(exportLines(), QStringLiteral("UserRejectionLog"), QStringLiteral("Rejection Log"),
                             exportHeaders(), core().state().exportPageWidth);
}

void RejectionLogPopUpController::onClickExcel() {
    utilities::exportExcelFile(QStringLiteral("UserRejectionLog.xlsx"), exportHeaders(), exportLines());
}

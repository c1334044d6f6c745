/*
 * Runs the manual trades, deleted trades and rejection log lists with one controller, told apart
 * by a Differences record. On start it reads the column layout and loads the first rows; View and
 * Clear reload them, and scrolling loads further pages. These loads go through the base class, for
 * which listRequest supplies the function that sends one page's request and turns the reply into a
 * Page. The filter boxes feed that request, and exports are built from the rows already loaded and
 * the current column list.
 */
#include "ui/orders/AuditTradeListController.h"

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/UserPick.h"
#include "model/DateFormats.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/orders/AuditTradeListCells.h"
#include "ui/reports/ReportExports.h"

namespace auditTradeLists {

// The manual and deleted lists share screen 29, so a column moved in one shows in the other.
const Differences& manualTrades() {
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid for any controller built from it.
    static const Differences d{Request::manualTrades,
                               QStringLiteral("Manual Trades"),
                               ScreenIds::deletedTrades,
                               true,
                               270,
                               false,
                               QStringLiteral("Manual Trades not found"),
                               false,
                               QStringLiteral("ManualTrades"),
                               QStringLiteral("Manual Trades"),
                               QStringLiteral("ManualTrades.xlsx")};
    return d;
}

const Differences& deletedTrades() {
    // The last three texts are empty, and onClickPDF and onClickExcel return on an empty file
    // name, so this list exports nothing.
    static const Differences d{Request::deletedTrades,
                               QStringLiteral("Deleted Trades"),
                               ScreenIds::deletedTrades,
                               false,
                               270,
                               false,
                               QStringLiteral("Deleted Trades not found"),
                               true,
                               QString(),
                               QString(),
                               QString()};
    return d;
}

const Differences& rejectionLog() {
    // Has a screen id of its own, so its column layout is separate from the one the other two
    // lists share.
    static const Differences d{Request::rejectLog,
                               QStringLiteral("Rejection Log"),
                               ScreenIds::rejectionLog,
                               true,
                               250,
                               true,
                               QStringLiteral("Rejection log not found"),
                               true,
                               QStringLiteral("RejectionLog"),
                               QStringLiteral("Rejection Log"),
                               QStringLiteral("RejectionLog.xlsx")};
    return d;
}

}  // namespace auditTradeLists

using rejectLogLisTModelClass::RejectLogData;

// The base class receives every column the lists can show and tradeKey to identify rows; which of
// the columns appear is settled later, in onInit.
AuditTradeListController::AuditTradeListController(const auditTradeLists::Differences& differences)
    : GridListController(auditTradeListCells::columns(), &AuditTradeListController::tradeKey),
      differences_(differences) {
    filterBoxes.add(startDate, endDate, selectedUser, selectedExchange, selectedSymbol, selectedStatus);
}

// A record without a tradeId has no key, so callers must allow for rows that cannot be identified.
std::optional<qint64> AuditTradeListController::tradeKey(const RejectLogData& row) {
    if (!row.tradeId) return std::nullopt;
    return row.tradeId->toInt();
}

// The boxes hold either a prompt or a date as text. A prompt becomes an empty text and anything
// else is passed on unchanged, so neither prompt can reach the server as a date.
QString AuditTradeListController::dateForRequest(const QString& shown) {
    return shown == startDatePlaceholder || shown == endDatePlaceholder ? QString() : shown;
}

void AuditTradeListController::onInit() {
    BaseController::onInit();
    // The stored layout replaces the defaults when it is read; the list does not wait for it.
    screenColumnData::getColumnListFromDB(differences_.screenId, columnList);
    // The grid gets its titles before the first load, so rows that arrive already have columns to
    // appear in. They come from updatetitles, not straight from columnList.
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    rows.setColumnTitles(titles);
    rejectLogList();
}

// Paging wins over the other flags, and isFromClear counts only together with isFromFilter. The
// flag handed to reload decides which button shows as busy: (true, true) uses isClearLoading, and
// (false, true) uses isViewLoading.
void AuditTradeListController::rejectLogList(bool isFromClear, bool isFromFilter, bool isFromPaging) {
    if (isFromPaging) {
        loadMore();
    } else if (isFromFilter) {
        reload(isFromClear ? &isClearLoading : &isViewLoading);
    } else {
        reload(&isViewLoading);
    }
    update();
}

void AuditTradeListController::onView() {
    // A refused user entry stops here, before any loading flag or request, and the rows on screen
    // stay as they were.
    if (userPick::refused(userSearchController, selectedUser())) return;
    rejectLogList(false, true);
}

// The boxes must be emptied before the reload at the end, which would otherwise go out with the
// old filters.
void AuditTradeListController::onClear() {
    selectedExchange.set({});
    selectedSymbol.set({});
    selectedUser.set({});
    selectedStatus.set({});
    // The search box's text is held apart from selectedUser, so it has to be cleared too or the
    // old name would stay visible. The controller may be null.
    if (userSearchController) userSearchController->set(QString());
    // A cleared box shows its prompt, which the request sends as no date.
    startDate.set(startDatePlaceholder);
    endDate.set(endDatePlaceholder);
    rejectLogList(true, true);
}

// Passes the grid's callback on to loadMore, which rejectLogList cannot do because it takes only
// flags.
void AuditTradeListController::handleLoadMoreRows(std::function<void()> finished) { loadMore(std::move(finished)); }

// A pick only fills the box with the text form the request uses; the list is not reloaded until
// onView runs.
void AuditTradeListController::onStartDatePicked(const DateTime& day) {
    startDate.set(utilities::shortDateForBackend(day));
    update();
}

void AuditTradeListController::onEndDatePicked(const DateTime& day) {
    endDate.set(utilities::shortDateForBackend(day));
    update();
}

AuditTradeListController::PageRequest AuditTradeListController::listRequest() {
    // An id not chosen goes as the "ALL" entry, which the calls send as "": a server that filters on a
    // null id would list nothing on the first load and after Clear.
    const auto orAll = [](const std::optional<Num>& id) { return id ? *id : Num::integer(-1); };
    // The filters are copied now, not read when a page is asked for, so each page requested
    // through this function uses the same filters even if a box changes in between. With no user
    // picked and symbol 7 chosen, user goes as -1 and symbol as 7.
    return [this, user = std::optional<Num>(orAll(selectedUser().userId)),
            symbol = std::optional<Num>(orAll(selectedSymbol().symbolId)),
            exchange = std::optional<Num>(orAll(selectedExchange().exchangeId)), start = dateForRequest(startDate()),
            end = dateForRequest(endDate()), status = selectedStatus().id](std::int64_t page, PageDone done) {
        // A reply counts whatever its statusCode, as long as it says how many pages there are.
        auto taken = [done](std::optional<AllApiCallService::RejectLogListModel> reply) {
            // Without a page total the reply is passed on as a refusal and its rows are not used.
            // The test also guards the reads of meta below.
            if (!reply || !reply->meta || !reply->meta->totalPage) {
                done(Outcome::refusal(reply));
                return;
            }
            Page loaded;
            // The rows are moved out of the reply, so it must not be read for data after this.
            loaded.rows = std::move(reply->data);
            loaded.totalPage = listPages::count(reply->meta->totalPage);
            loaded.totalCount = listPages::count(reply->meta->totalCount);
            done(std::move(loaded));
        };
        AllApiCallService& service = dropdownFunctions::service();
        // Each case returns after its call, so taken is moved only once. The dates and the status
        // go only with the rejectLog request; the other two send exchange, symbol, user and page.
        switch (differences_.request) {
            case auditTradeLists::Request::manualTrades:
                service.getManualTradesListByStatusCall(exchange, page, symbol, user, this, std::move(taken));
                return;
            case auditTradeLists::Request::deletedTrades:
                service.getTradesListByStatusCall(exchange, page, symbol, user, this, std::move(taken));
                return;
            case auditTradeLists::Request::rejectLog:
                service.getRejectLogListCall(end, exchange, page, start, symbol, user, this, std::move(taken), status);
                return;
        }
    };
}

// Follows columnList, so an export has the columns in the order of the current layout.
QStringList AuditTradeListController::exportHeaders() const { return auditTradeListCells::exportHeaders(columnList); }

// Exports the rows loaded so far and requests nothing, so pages not yet scrolled to are left out.
utilities::ExportRows AuditTradeListController::exportLines() const {
    return auditTradeListCells::exportLines(exportHeaders(), rows.rows());
}

double AuditTradeListController::pdfPageWidth() const { return reportExports::narrowPageWidth(); }

void AuditTradeListController::onClickPDF() {
    // An empty file name marks a list without this export, and the click then does nothing.
    if (differences_.pdfFileName.isEmpty()) return;
    utilities::exportPDFFile(exportLines(), differences_.pdfFileName, differences_.pdfTitle, exportHeaders(),
                             pdfPageWidth());
}

void AuditTradeListController::onClickExcel() {
    // Checked apart from the PDF name, so a list could offer one export without the other.
    if (differences_.excelFileName.isEmpty()) return;
    utilities::exportExcelFile(differences_.excelFileName, exportHeaders(), exportLines());
}

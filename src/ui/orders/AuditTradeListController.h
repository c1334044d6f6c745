#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "export/Exports.h"
#include "model/DateTime.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "ui/grid/GridListController.h"

// The three audit lists ("Manual Trades", "Deleted Trades", "Rejection Log") are one window; what
// tells them apart is this table.
namespace auditTradeLists {

enum class Request {
    manualTrades,   // POST manually-trade/list
    deletedTrades,  // POST reject-trade/list, status "deleted"
    rejectLog,      // POST reject-trade/list with the dates and the status filter
};

struct Differences {
    Request request;
    QString title;  // window title and open-screen name
    int screenId;   // the column layout
    bool tools;     // the title bar's filter, spreadsheet and PDF buttons
    int filterWidth;
    bool recordCount;  // the record strip shows the server's count
    QString notFoundText;
    bool sorting;
    // Empty: the window has no exports.
    QString pdfFileName;
    QString pdfTitle;
    QString excelFileName;
};

const Differences& manualTrades();
const Differences& deletedTrades();
const Differences& rejectionLog();

}  // namespace auditTradeLists

// One audit list: its filters, the rows of the pages loaded so far (by tradeId) and the exports.
// Nothing live reaches it: no quotes and no "trade" events.
class AuditTradeListController : public GridListController<rejectLogLisTModelClass::RejectLogData, qint64> {
    Q_OBJECT
public:
    using RejectLogData = rejectLogLisTModelClass::RejectLogData;

    static inline const QString startDatePlaceholder = QStringLiteral("Start Date");
    static inline const QString endDatePlaceholder = QStringLiteral("End Date");

    explicit AuditTradeListController(const auditTradeLists::Differences& differences);

    const auditTradeLists::Differences& differences() const { return differences_; }

    // The layout of the window's screen (not awaited) and the first load at once, busy as a View.
    void onInit() override;

    // One page: isFromFilter starts over from page 1 (busy on View, or on Clear with isFromClear),
    // isFromPaging asks for the next page when the paging rules allow, no flag loads page 1 busy as
    // the first load. A newer View or Clear drops the reply of an older load.
    void rejectLogList(bool isFromClear = false, bool isFromFilter = false, bool isFromPaging = false);
    // The filter panel's buttons: the rows shown stay until the new list comes, and stay on a failure;
    // Clear also empties every filter and leaves the date boxes blank.
    void onView();
    void onClear();
    // The grid reached its end.
    void handleLoadMoreRows(std::function<void()> finished = {});

    // The calendar's picks, kept as "yyyy-MM-dd".
    void onStartDatePicked(const DateTime& day);
    void onEndDatePicked(const DateTime& day);

    // Exports of the loaded rows (nothing for a window without exports).
    void onClickPDF();
    void onClickExcel();
    QStringList exportHeaders() const;
    utilities::ExportRows exportLines() const;
    // The PDF page: the shared export width less 5 % of the screen's.
    double pdfPageWidth() const;

    GridRows<const RejectLogData> arrRejectLogList() const { return rows.rows(); }
    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    bool isApiCallRunning() const { return paging.isPageLoading(); }

    static std::optional<qint64> tradeKey(const RejectLogData& row);
    // A date as the request sends it: empty while its placeholder shows.
    static QString dateForRequest(const QString& shown);

    Observable<QString> startDate{startDatePlaceholder};
    Observable<QString> endDate{endDatePlaceholder};
    Observable<myUserListModelClass::UserData> selectedUser;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    Observable<constantModelClass::Type> selectedStatus;
    Observable<bool> isViewLoading{false};
    Observable<bool> isClearLoading{false};

protected:
    PageRequest listRequest() override;

private:
    const auditTradeLists::Differences& differences_;
};

// Distinct types, so the controller registry and the close rule tell the three windows apart.
class ManualTradesController : public AuditTradeListController {
    Q_OBJECT
public:
    ManualTradesController() : AuditTradeListController(auditTradeLists::manualTrades()) {}
};

class DeletedTeadesController : public AuditTradeListController {
    Q_OBJECT
public:
    DeletedTeadesController() : AuditTradeListController(auditTradeLists::deletedTrades()) {}
};

class RejectionLogController : public AuditTradeListController {
    Q_OBJECT
public:
    RejectionLogController() : AuditTradeListController(auditTradeLists::rejectionLog()) {}
};

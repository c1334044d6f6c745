#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "ui/grid/GridListController.h"

// The user window's Rejection Log tab: the viewed user's rejected orders, first page only (the record
// strip shows the server's whole count), narrowed by dates, exchange and symbol. Its rows are the
// Rejection Log window's records with that window's cell rules (RejectionLogPopUpDataSource: this
// row model with auditTradeListCells::columns()).
class RejectionLogPopUpController : public GridListController<rejectLogLisTModelClass::RejectLogData, qint64> {
    Q_OBJECT
public:
    using RejectLogData = rejectLogLisTModelClass::RejectLogData;

    static inline const QString tabLabel = QStringLiteral("Rejection Log");
    static inline const QString notFoundText = QStringLiteral("Rejection data not found");
    static constexpr int filterWidth = 270;

    RejectionLogPopUpController();
    ~RejectionLogPopUpController() override;

    // The layout of its grid; nothing is loaded before the window sets the user.
    void onInit() override;

    Num userId = Num::integer(-1);
    Observable<QString> fromDate{QStringLiteral("Start Date")};
    Observable<QString> toDate{QStringLiteral("End Date")};
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    // isLoading (View busy, the loading view) comes from BaseController.

    GridRows<const RejectLogData> arrRejectLog() const { return rows.rows(); }
    std::int64_t totalRecordCount() const { return totalRecord(); }

    // Page 1 for the filters shown; a newer load supersedes this one. Every outcome ends the busy
    // state; a failure keeps the rows shown. `done` runs once this load ended.
    void rejectLogList(std::function<void()> done = {});
    void onView() { rejectLogList(); }
    // Empties exchange, symbol and both dates, then loads.
    void onClear();

    void onClickPDF();
    void onClickExcel();
    QStringList exportHeaders() const;
    QList<QStringList> exportLines() const;

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    void loadEnded();
    std::vector<std::function<void()>> loadDone_;
};

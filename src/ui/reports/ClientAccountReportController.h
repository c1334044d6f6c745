#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "core/OncePerTurn.h"
#include "model/Observable.h"
#include "model/accountSummaryNewListModelClass.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "net/PriceLiveness.h"
#include "net/SocketService.h"
#include "ui/grid/GridListController.h"
#include "ui/reports/ClientAccountReportFigures.h"
#include "ui/reports/SymbolIndex.h"

// The "Account Report" window: one row per user and symbol of the account summary, paged, with MTM,
// TOTAL and OUR % recomputed from the quote stream and seven sums under the grid. A client sees its
// own rows at once; other roles load with View. Rows are held by user and symbol.
class ClientAccountReportController
    : public GridListController<accountSummaryNewListModelClass::AccountSummaryNewListData, QString> {
    Q_OBJECT
public:
    using Row = accountSummaryNewListModelClass::AccountSummaryNewListData;
    using Message = SocketService::Message;

    static inline const QString notFoundText = QStringLiteral("Account Report not found");
    static inline const QString plTypeAll = QStringLiteral("All");
    static inline const QString plTypeOnlyM2M = QStringLiteral("Only M2M");
    static inline const QString plTypeOnlyRelease = QStringLiteral("Only Release");
    static constexpr int gridScreen = 8;

    ClientAccountReportController();
    ~ClientAccountReportController() override;

    void onInit() override;

    // One page: isFromfilter starts over from page 1, the rows and sums shown staying until it comes
    // (and on a failure), isFromPaging asks for the next page, neither asks for page 1 (the client's
    // first load).
    void getAccountSummaryNewList(bool isFromPaging = false, bool isFromfilter = false);
    // The filter panel's buttons. Clear sends nothing and keeps the Type and P/L Type choices.
    void onView();
    void onClear();

    void listenClientAccountScriptFromSocket(const Message& message);

    // The P/L type's columns: "Only M2M" leaves out REL. P/L, "Only Release" the three live columns.
    bool isHiddenTitle(const QString& title) override;
    // The layout's columns the grid shows now, in its order (the footer's cells).
    std::vector<ColumnItem> shownColumns();

    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);

    // The U. NAME cell's tap.
    static void openUser(const std::optional<Num>& userId, const QString& userName);

    // Whether the signed-in user is a client (the CMP colours read the other way round).
    static bool isClientViewer();

    // Rows in place of the held ones, computed and summed as a loaded page is.
    void takeRows(std::vector<Row> rows);

    static std::optional<QString> rowKey(const Row& row);

    // Whether a row's price is live, and every row's (the totals made from prices).
    bool isRowLive(const Row& row) const { return shownMark_.isLive(row.symbolName.value_or(QString())); }
    bool areTotalsLive() const;
    // The cells and totals made from a price: greyed while it is not live.
    static const QStringList& pricedTitles();
    GridRows<const Row> arrAccountSummaryNewList() const { return rows.rows(); }

    Observable<myUserListModelClass::UserData> selectedUser;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    Observable<constantModelClass::Type> selectedProductType;
    Observable<QString> selectedPlType{plTypeAll};
    Observable<QString> startDate;
    Observable<QString> endDate;
    Observable<bool> isClearLoading{false};

    // The footer's sums, from 0 after every page and every live quote.
    Observable<double> totalNetPL{0.0};
    Observable<double> totalOurShare{0.0};
    Observable<double> totalBrk{0.0};
    Observable<double> totalProfitLoss{0.0};
    Observable<double> totalReleasePL{0.0};
    Observable<double> totalMTM{0.0};
    Observable<double> totalMTMWithBrk{0.0};

    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    bool isPageLoading() const { return paging.isPageLoading(); }

signals:
    // A sum may have changed: the footer is made again.
    void totalsChanged();

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;

private:
    void emptyRows();
    // The page pass over every row: figures, symbol index and sums.
    void computeAll(int firstNew);
    void reindexSymbols();
    // After a load every sum; after a quote the four it can move (no quote changes a row's brokerage or
    // profit, so those sums stand as the load made them). Quotes ask for theirs once per turn.
    void sumTotals(bool afterQuote = false);

    // Each row's part of the live sums side by side, so a quote's re-sum reads no record.
    std::vector<clientAccountFigures::LiveSums> rowSums_;
    double brkSum_ = 0;
    double profitLossSum_ = 0;
    SymbolIndex symbols_;
    // The cells a quote changes.
    LiveColumns liveColumns_{rows,
                             {QStringLiteral("CMP"), QStringLiteral("MTM"), QStringLiteral("MTM WITH BRK"),
                              QStringLiteral("TOTAL"), QStringLiteral("OUR %")}};
    OncePerTurn totalsSoon_;
    // Raised by Clear: a reply to a request sent before it adds no rows.
    std::uint64_t clearEpoch_ = 0;
    // The prices of the pages came with page 1's, as the stream was when it was asked.
    priceLiveness::ShownMark shownMark_;
};

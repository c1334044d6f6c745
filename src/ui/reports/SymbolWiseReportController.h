#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/OncePerTurn.h"
#include "model/Observable.h"
#include "model/SymbolIds.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "net/PriceLiveness.h"
#include "net/SocketService.h"
#include "ui/grid/GridListController.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/SymbolWiseRow.h"

// What the two symbol-wise report windows share: the filters, the paged request, the live values kept
// on each row and the per-quote step. Rows are held by their place in load order. Nothing is
// requested until View; View shows the loading view until its reply, the rows and totals shown
// staying until the new list comes (and on a failure).
class SymbolWiseReportController : public GridListController<SymbolWiseRow, qint64> {
    Q_OBJECT
public:
    using Data = accountSummaryNewListModelClass::AccountSummaryNewListData;
    using Message = SocketService::Message;

    // `gridScreen`: the column layout's screen; `withShare`: the rows keep shareM2m as well; `pricedTitles`:
    // the cells made from the row's price, greyed while it is not live.
    SymbolWiseReportController(GridColumnSet<SymbolWiseRow> columns, int gridScreen, bool withShare,
                               const QStringList& pricedTitles, QObject* parent = nullptr);

    void onInit() override;

    // The window's filters. Only the exchange and the symbol are offered; the others go as empty texts.
    Observable<QString> startDate;
    Observable<QString> endDate;
    Observable<myUserListModelClass::UserData> selectedUser;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    Observable<constantModelClass::Type> selectedProductType;

    // View: page 1, the rows shown staying until it comes; a page still on its way is dropped.
    // Paging: the next page, when pages remain and no request runs.
    void getAccountSummaryNewList(bool isFromPaging = false, bool isFromfilter = false);
    void onView() { getAccountSummaryNewList(false, true); }
    // Empty choices and an empty grid, without a request; the symbols offered stay.
    void onClear();
    // The Exchange pick: the symbols offered become that exchange's ("ALL" first); an entry without an
    // exchange id reloads nothing.
    void onExchangeChosen();

    // Rows in place of the held ones, valued from the prices they hold, with the totals summed.
    void takeRows(std::vector<SymbolWiseRow> rows);

    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    bool isApiCalling() const { return paging.isPageLoading(); }
    GridRows<const SymbolWiseRow> arrAccountSummaryNewList() const { return rows.rows(); }

    // Whether a row's price is live, and every row's (the totals made from prices).
    bool isRowLive(const SymbolWiseRow& row) const;
    bool areTotalsLive() const;

    // The exports of every loaded row, in load order, under every column of the layout.
    void onClickPDF();
    void onClickExcel();

signals:
    // A total changed (after a load, a Clear or a quote): the footer is made again.
    void totalsChanged();

protected:
    // The per-quote step both windows' receivers run: a message whose status is not true is ignored;
    // the first row of the quote's symbol takes it, and the totals are summed again once this turn.
    void takeQuote(const Message& message);
    // Up to five figures per row that the window's totals add up.
    using Sums = std::array<double, 5>;
    virtual Sums sumsOf(const Data& row) const = 0;
    // The totals summed from 0 over the rows' figures; true when one changed.
    virtual bool setTotals(const Sums& totals) = 0;
    // The titles of the cells a quote can change.
    virtual std::span<const QString> liveTitles() const = 0;

    // The window's export table of `records` and its file names.
    virtual reportExports::Table exportTable(const std::vector<Data>& records) const = 0;
    virtual const reportExports::Files& exportFiles() const = 0;

    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    // Sums the totals again from 0; after a load the footer is made again whatever changed.
    void sumTotals(bool always);
    void forget();
    // Indexes the rows from `firstRow` on, values every row and sums the totals.
    void valueRows(int firstRow);

    int gridScreen_;
    bool withShare_;
    // The first row of each symbol name, as the quote step finds it.
    symbolIds::FirstRows firstRowOf_;
    // The columns of liveTitles(), made at the first quote (the titles are the window's own).
    std::optional<LiveColumns> liveColumns_;
    OncePerTurn totalsSoon_;
    std::vector<Sums> sums_;
    qint64 nextPlace_ = 0;
    // Raised by Clear, so a reply already on its way adds no rows to the cleared list.
    std::uint64_t clears_ = 0;
    // The prices of the pages came with page 1's, as the stream was when it was asked.
    priceLiveness::ShownMark shownMark_;
};

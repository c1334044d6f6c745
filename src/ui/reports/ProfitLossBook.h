#pragma once

#include <QString>
#include <vector>

#include "core/OncePerTurn.h"
#include "model/Observable.h"
#include "net/PriceLiveness.h"
#include "net/SocketService.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/ReportFooter.h"
#include "ui/reports/ReportRowsModel.h"
#include "ui/reports/SymbolIndex.h"

// The live rows of a profit-and-loss grid and their five totals: the Profit & Loss report and a user's
// profit-and-loss summary window hold the same rows, valued the same way at the load and on every
// quote. Only the positions of a quote's symbol are valued again, and only their rows' live cells
// announced; the totals stay the sums over all rows.
class ProfitLossBook {
public:
    using Message = SocketService::Message;
    using Records = std::vector<userWiseProfitLossSummaryModelClass::UserWiseProfitLossData>;

    explicit ProfitLossBook(GridColumnSet<ProfitLossRow> columns);
    virtual ~ProfitLossBook();
    ProfitLossBook(const ProfitLossBook&) = delete;
    ProfitLossBook& operator=(const ProfitLossBook&) = delete;

    // The reply's records as rows valued from their quote snapshots.
    static std::vector<ProfitLossRow> valuedRows(Records records);

    // A load of the rows goes out: their snapshot prices are live as the stream is now.
    void loadAsked() { shownMark_.asked(); }
    // Valued rows in place of the held ones (those of the last load asked): the grid source, the symbol
    // index and the totals follow.
    void takeRows(std::vector<ProfitLossRow> rows);
    // A quote: the positions of its symbol, their rows and the totals (once per turn) follow it.
    void listenUserWiseProfitLossScriptFromSocket(const Message& message);
    // Adds the positions' symbols to the session's subscription.
    void subscribeSymbols() const;

    // The totals row's cell under `title` (USERNAME's "Total" is the caller's).
    ReportFooter::Cell totalCell(const QString& title) const;

    // Whether every price a row's figures are made of is live, and every row's (the totals').
    bool isRowLive(const ProfitLossRow& row) const { return shownMark_.allLive(row.record.childUserDataPosition); }
    bool areTotalsLive() const;

    Observable<double> totalBrk{0.0};
    Observable<double> totalM2M{0.0};
    Observable<double> totalNetPL{0.0};
    Observable<double> totalOurBrk{0.0};
    Observable<double> totalOurPL{0.0};

    // The grid source, holding the rows in reply order.
    ReportRowsModel<ProfitLossRow> dataSource;
    GridRows<const ProfitLossRow> arrProfitLoss() const { return dataSource.rows(); }

protected:
    // A total changed (after a load or a quote).
    virtual void totalsMoved() {}
    // The cells and totals made from prices are drawn again as prices stop or start being live.
    void followLiveness(QObject* context);

private:
    // The compact figures the totals are summed from, one per row.
    struct Sums {
        double brk = 0.0;
        double m2m = 0.0;
        double netPL = 0.0;
        double ourBrk = 0.0;
        double ourPL = 0.0;
    };

    void noteSums(int row);
    // All five after a load; after a quote the three it can move (M2M, NET P/L, OUR), as the BRK and
    // OUR BRK cells never change with a quote. Quotes ask for theirs once per turn.
    void sumTotals(bool afterQuote = false);

    std::vector<Sums> sums_;
    SymbolIndex index_;
    // The cells a quote changes.
    LiveColumns liveColumns_{dataSource, {QStringLiteral("M2M"), QStringLiteral("NET P/L"), QStringLiteral("OUR")}};
    OncePerTurn totalsSoon_;
    priceLiveness::ShownMark shownMark_;
};

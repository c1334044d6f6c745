#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "core/BaseController.h"
#include "core/OncePerTurn.h"
#include "model/Observable.h"
#include "model/myUserListModelClass.h"
#include "net/SocketService.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/ReportRowsModel.h"
#include "ui/reports/SymbolIndex.h"

// The "Profit & Loss" window: one row per user the server returns for the chosen user, valued from
// each row's quote snapshot at the load and from every quote after, with five totals under the grid.
class ProfitAndLossController : public BaseController {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;
    using Message = SocketService::Message;

    static inline const QString notFoundText = QStringLiteral("Profit and Loss not found");
    static constexpr int gridScreen = 32;

    explicit ProfitAndLossController(QObject* parent = nullptr);
    ~ProfitAndLossController() override;

    void onInit() override;
    void onClose() override;

    // Loads the rows for selectedUser; a reply for an older load is dropped, and the newest load's end
    // clears both busy flags.
    void getProfitLossList(bool isFromClear = false);
    void listenUserWiseProfitLossScriptFromSocket(const Message& message);

    // The filter panel's buttons: both empty the rows first; Clear also forgets the chosen user.
    void onApply();
    void onClear();
    // The title bar's exports of the rows as loaded (isFromPDF is accepted and ignored).
    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);

    // Taps on a row, found by its user id.
    void openUser(qint64 userId);
    void openSummary(qint64 userId);

    // The live cells show 0 while the session takes no quotes.
    bool isSocketConnect() const;

    Observable<bool> isApplyLoading{false};
    Observable<bool> isClearLoading{false};
    Observable<UserData> selectedUser;
    Observable<double> totalBrk{0.0};
    Observable<double> totalM2M{0.0};
    Observable<double> totalNetPL{0.0};
    Observable<double> totalOurBrk{0.0};
    Observable<double> totalOurPL{0.0};

    // Valued rows in place of the held ones: the grid source, the symbol index and the totals follow.
    void takeRows(std::vector<ProfitLossRow> rows);

    // The grid source, holding the rows in reply order.
    ReportRowsModel<ProfitLossRow> dataSource;
    GridRows<const ProfitLossRow> arrProfitLoss() const { return dataSource.rows(); }

signals:
    // A total changed (after a load or a quote): the footer is made again.
    void totalsChanged();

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
    void subscribeSymbols() const;

    std::vector<Sums> sums_;
    SymbolIndex index_;
    // The cells a quote changes.
    LiveColumns liveColumns_{dataSource, {QStringLiteral("M2M"), QStringLiteral("NET P/L"), QStringLiteral("OUR")}};
    OncePerTurn totalsSoon_;
    std::uint64_t generation_ = 0;
};

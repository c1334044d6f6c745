#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "core/EventReloads.h"
#include "core/OncePerTurn.h"
#include "core/TimeSource.h"
#include "core/UnaskedLoads.h"
#include "model/DateTime.h"
#include "model/Observable.h"
#include "model/myUserListModelClass.h"
#include "net/PriceLiveness.h"
#include "net/SocketService.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/reports/ReportRowsModel.h"
#include "ui/reports/SymbolIndex.h"
#include "ui/reports/UserWiseRow.h"

// The "User wise Profit & Loss" window: every user of the chosen user's downline with live MTM and
// NET P/L, the account figures computed at the load, and eleven totals; optionally over a period of
// at most a week, whose rows keep their MTM at 0.
class userWiseProfitAndLossController : public BaseController {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;
    using Message = SocketService::Message;

    static inline const QString notFoundText = QStringLiteral("User wise profit loss not found");
    static inline const QString startDate = QStringLiteral("Start Date");
    static inline const QString endDate = QStringLiteral("End Date");
    static constexpr int gridScreen = 13;

    explicit userWiseProfitAndLossController(std::shared_ptr<TimeSource> clock = nullptr, QObject* parent = nullptr);
    ~userWiseProfitAndLossController() override;

    void onInit() override;

    // Refused by the date check: a warning toast, nothing sent, nothing else changes. The rows shown
    // stay until the new list comes, and stay on a failure.
    void getProfitLossList(bool isFromClear = false);
    void listenUserWiseProfitLossScriptFromSocket(const Message& message);

    // The first failing date rule's message, or an empty text.
    QString validateDateRange() const;
    // The last day the To calendar offers: From plus 7 days, but not after now.
    DateTime getMaxToDate() const;
    void onFromDateSelected(const DateTime& date);
    void onToDateSelected(const DateTime& date);

    void onApply();
    void onClear();
    // The title bar's exports of the rows as loaded (isFromPDF is accepted and ignored).
    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);

    // A tap on an underlined cell of the row of `userId`: the user window on that tab.
    void openUser(qint64 userId, int tab);

    Observable<QString> fromDateText{startDate};
    Observable<QString> toDateText{endDate};
    Observable<DateTime> fromDateValue;
    Observable<bool> isApplyLoading{false};
    Observable<bool> isClearLoading{false};
    Observable<UserData> selectedUser;

    struct Totals {
        double mtm = 0, releasePL = 0, brk = 0, netPL = 0, credit = 0, equity = 0, margin = 0, usedMargin = 0,
               freeMargin = 0, standingVol = 0, marginLevel = 0;
    };
    const Totals& totals() const { return totals_; }

    // Valued rows in place of the held ones: the grid source, the symbol index and the totals follow.
    // `keepView`: the list shown again, its grid keeping its place.
    void takeRows(std::vector<UserWiseRow> rows, bool keepView = false);

    // Whether the prices a row's MTM and NET P/L are made of are live (a period's rows take none), and
    // every row's (the totals'). Its EQTY, taken at the load, is live only when the load's prices are.
    bool isRowLive(const UserWiseRow& row) const;
    bool areTotalsLive() const;
    bool isEquityLive(const UserWiseRow& row) const;
    bool isEquityTotalLive() const;
    // The list shown again with its own query, within its bound.
    EventReloads& eventReloads() { return eventReloads_; }
    const unaskedLoads::ListFreshness& freshness() const { return freshness_; }

    ReportRowsModel<UserWiseRow> dataSource;
    GridRows<const UserWiseRow> arrUserWiseProfitLoss() const { return dataSource.rows(); }

    TimeSource& clock() const { return *clock_; }

signals:
    void totalsChanged();

private:
    // What a list was asked with.
    struct Query {
        std::optional<Num> userId;
        QString from;
        QString to;
        bool unasked = false;
        bool isPeriod() const { return !from.isEmpty() && !to.isEmpty(); }
    };
    // `boxes`: what the filter boxes held when the trader asked for it (none for a reload of the list
    // shown).
    void load(Query query, std::optional<FilterBoxes::Held> boxes);
    void reloadShown();
    bool isLoadOut() const { return isApplyLoading() || isClearLoading() || reloading_; }
    // The stream is back: the equity taken at the load is made of prices no quote values again.
    void streamBack();
    void sumTotals();
    // After a quote: MTM and NET P/L summed again from 0; no quote changes what the other nine sum.
    // Quotes ask for it once per turn.
    void sumLiveTotals();
    void subscribeSymbols() const;

    std::shared_ptr<TimeSource> clock_;
    Totals totals_;
    // Each row's MTM and NET P/L side by side, so a quote's re-sum reads no record.
    std::vector<double> rowMtm_;
    std::vector<double> rowNetPL_;
    SymbolIndex index_;
    // The cells a quote changes.
    LiveColumns liveColumns_{dataSource, {QStringLiteral("MTM"), QStringLiteral("NET P/L")}};
    OncePerTurn totalsSoon_;
    std::uint64_t generation_ = 0;
    // The filter boxes, and what they held when the rows shown were asked for: a failed load puts them
    // back.
    FilterBoxes filterBoxes_;
    std::optional<FilterBoxes::Held> shownBoxes_;
    std::optional<Query> shownQuery_;
    // The load out is the list shown again, which shows no busy state.
    bool reloading_ = false;
    priceLiveness::ShownMark shownMark_;
    unaskedLoads::ListFreshness freshness_;
    EventReloads eventReloads_{this, [this] { return isLoadOut(); }, [this] { reloadShown(); }};
};

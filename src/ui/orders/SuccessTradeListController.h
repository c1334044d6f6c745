#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/TimeSource.h"
#include "core/TradeEventTargets.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "ui/grid/GridListController.h"
#include "ui/orders/RecentDays.h"
#include "ui/orders/TradeRows.h"

// The "Trades" window: the executed trades of the user's tree, page by page, narrowed by dates, user,
// exchange, symbol, trade type and status, or by a search text an opener presets. It shows no current
// price, so it takes no quotes; the "trade" event inserts and removes rows. The Super Admin ticks rows
// and deletes them. Rows are held by tradeId.
class SuccessTradeListController : public GridListController<myTradeListModelClass::TradeData, qint64>,
                                   public tradeEventTargets::TradeRowsTarget {
    Q_OBJECT
public:
    using TradeData = myTradeListModelClass::TradeData;

    static inline const QString notFoundText = QStringLiteral("Trade not found");
    static inline const QString startDatePlaceholder = QStringLiteral("Start Date");
    static inline const QString endDatePlaceholder = QStringLiteral("End Date");
    static inline const QString selectTradeText = QStringLiteral("Please select Trade");
    static inline const QString deleteQuestion = QStringLiteral("Are you sure you want to delete trade?");
    static constexpr int firstLoadDelayMs = 1000;
    // A search text narrows the list to the last week.
    static constexpr std::int64_t searchSpanDays = 7;
    static constexpr std::int64_t searchSpanSeconds = searchSpanDays * 86400;

    // `ip`: the search text an opener presets (an IP address or a device id).
    explicit SuccessTradeListController(QString ip = {}, std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~SuccessTradeListController() override;

    void onInit() override;
    void onClose() override;

    // One page. isFromClear and isFromFilter start over from page 1 with the filter boxes (busy on
    // Clear or View); isFromPaging asks for the next page when the paging rules allow one; without a
    // flag page 1 of the list shown is loaded again (the filter boxes' before any list came). The rows
    // shown stay until the new list comes.
    void getTradeList(bool isFromClear = false, bool isFromFilter = false, bool isFromPaging = false);
    // The filter panel's buttons.
    void onView();
    void onClear();

    bool isHiddenTitle(const QString& title) override;
    void isAllSelectedUpdate(bool selected) override;
    // A row's check box.
    void toggleSelected(const std::optional<Num>& tradeId);

    // "Delete Trade": the ticked rows after a confirmation; while a delete is out, the button asks
    // nothing and sends nothing.
    void onDeleteTrade();
    void deleteTrade(const std::vector<TradeData>& trades);

    void onClickPDF();
    void onClickExcel();
    // The PDF's headers (every column of the layout, hidden ones included) and lines.
    QStringList exportHeaders() const;
    QList<QStringList> exportLines() const;

    GridRows<const TradeData> arrTradeList() const { return rows.rows(); }
    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    bool isApiCallRunning() const { return paging.isPageLoading(); }
    // The dates the list request sends now: the chosen days, "" for a placeholder, or the last week
    // while a search text is set.
    QString requestStartDate() const;
    QString requestEndDate() const;

    static std::optional<qint64> tradeKey(const TradeData& row);

    // TradeRowsTarget
    bool isFiltered() const override { return isFilterApplied; }
    tradeEventTargets::TradeFilter shownFilter() const override;
    void reloadForEvent() override { GridListController::reloadForEvent(); }
    bool replaceTrade(TradeData&& trade) override;
    bool hasTrade(const tradeEventTargets::RowKey& tradeId) const override;
    void removeTrades(const tradeEventTargets::RowKey& tradeId) override;
    void insertTradeAtTop(TradeData&& trade) override;
    void refresh() override;
    // A next page's load counts too: its page is made by offset at some moment of the load.
    bool isLoadingList() const override { return editsDuringLoad_.isOpen() || paging.isPageLoading(); }
    void keepForNewList(std::function<void(tradeEventTargets::TradeRowsTarget&)> edit) override {
        // A new list opened the record when it was asked for; a next page opens it at its first event.
        if (!editsDuringLoad_.isOpen()) editsDuringLoad_.open();
        editsDuringLoad_.keep(std::move(edit));
    }

    Observable<QString> startDate{startDatePlaceholder};
    Observable<QString> endDate{endDatePlaceholder};
    Observable<myUserListModelClass::UserData> selectedUser;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<constantModelClass::Type> selectedTradeStatus;
    Observable<constantModelClass::Type> selectedTradeType;
    Observable<bool> isViewLoading{false};
    Observable<bool> isClearLoading{false};
    // A write on a ticked trade (a delete) is on its way, from this window or any other.
    bool isTickedBusy() const;
    // Set when the list shown was asked for with any filter.
    bool isFilterApplied = false;
    QString searchText;
    bool isFirstLoadSkipped = false;
    // The window's delayed first load has not come yet (whether it then loads or is skipped).
    bool isFirstLoadDue() const { return firstLoadDue_; }

    TimeSource& clock() const { return *clock_; }

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;
    void listRequested() override;
    void shownListAskedAgain() override;
    void trimNextPage(std::vector<TradeData>& pageRows) override;
    void newListArriving(std::vector<TradeData>& pageRows) override;

private:
    bool anyFilter() const;

    std::shared_ptr<TimeSource> clock_;
    RecentDays searchDays_{searchSpanSeconds};
    bool firstLoadDue_ = false;
    tradeEventTargets::EditsDuringLoad<tradeEventTargets::TradeRowsTarget> editsDuringLoad_;
    // A list asked for that is the one shown asked again keeps the ticks by tradeId.
    ShownList<tradeRows::ListFilter> shownList_;
    bool keptTicks_ = false;
};

#pragma once

#include <QString>
#include <QStringList>
#include <array>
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
#include "net/SocketService.h"
#include "ui/orders/PendingOrderListController.h"
#include "ui/orders/RecentDays.h"
#include "ui/orders/TradeRows.h"
#include "ui/reports/SymbolIndex.h"

// The "Pending Orders" window: the orders the server holds as pending, narrowed by user, exchange,
// symbol and order type, priced live from the quote stream and edited by the "trade" event. Rows are
// held by tradeId; the actions resolve the selected order by that id when they run.
class TradeListController : public PendingOrderListController, public tradeEventTargets::PendingRowsTarget {
    Q_OBJECT
public:
    using TradeData = myTradeListModelClass::TradeData;
    using Message = SocketService::Message;

    // The list covers the orders of the last two days.
    static constexpr std::int64_t listSpanSeconds = 172800;

    explicit TradeListController(std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~TradeListController() override;

    void onInit() override;
    void onClose() override;

    // One page: isFromClear starts over from page 1 with the filter boxes (busy on Clear), isFromPaging
    // asks for the next page, neither reloads page 1 of the list shown (after an action).
    void getTradeList(bool isFromClear = false, bool isFromPaging = false);
    // The filter panel's buttons.
    void onView();
    void onClear();

    void listenTradeScriptFromSocket(const Message& message);

    // The exports of the loaded rows (isFromPDF is accepted and ignored).
    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);

    // PendingRowsTarget
    bool isFiltered() const override { return isFilterApplied; }
    tradeEventTargets::TradeFilter shownFilter() const override { return shownList_.shownOrEmpty().filter; }
    void reloadForEvent() override { PendingOrderListController::reloadForEvent(); }
    bool replaceTrade(TradeData&& trade) override;
    bool hasTrade(const tradeEventTargets::RowKey& tradeId) const override;
    const TradeData* heldTrade(const tradeEventTargets::RowKey& tradeId) const override {
        return tradeRows::atSlotOrNone(rows, tradeRows::slotOfTrade(rows, tradeId));
    }
    void removeTrades(const tradeEventTargets::RowKey& tradeId) override;
    void insertTradeAtTop(TradeData&& trade) override;
    void refresh() override;
    void addSymbolInSocket(const QString& symbolName) override;
    // A next page's load counts too: its page is made by offset at some moment of the load.
    bool isLoadingList() const override { return editsDuringLoad_.isOpen() || paging.isPageLoading(); }
    void keepForNewList(std::function<void(tradeEventTargets::TradeRowsTarget&)> edit) override {
        // A new list opened the record when it was asked for; a next page opens it at its first event.
        if (!editsDuringLoad_.isOpen()) editsDuringLoad_.open();
        editsDuringLoad_.keep(std::move(edit));
    }

    Observable<myUserListModelClass::UserData> selectedUser;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    Observable<constantModelClass::Type> selectedOrderType;
    // Set when the list shown was asked for with any filter.
    bool isFilterApplied = false;

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    Digester listDigester() const override;
    void pageFailed(const GridPaging::Ticket& ticket) override;
    void listRequested() override;
    void shownListAskedAgain() override;
    void trimNextPage(std::vector<TradeData>& pageRows) override;
    // Only an execution changes the list: page 1 of the list shown loads again.
    void orderChanged(bool executed) override;

private:
    tradeEventTargets::EditsDuringLoad<tradeEventTargets::TradeRowsTarget> editsDuringLoad_;
    RecentDays listDays_{listSpanSeconds};
    ShownList<tradeRows::ListFilter> shownList_;
};

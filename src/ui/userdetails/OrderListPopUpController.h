#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "ui/orders/PendingOrderListController.h"
#include "ui/orders/RecentDays.h"
#include "ui/userdetails/TradeTabLoads.h"
#include "ui/userdetails/UserDetailTabs.h"

// The user window's Pending Orders tab: the viewed user's pending orders of today and the two days
// before, narrowed by order type, exchange and symbol, priced live, with the Pending Orders window's
// row menu, cancels and order info window acting on this tab's own orders and last-price log.
class OrderListPopUpController : public PendingOrderListController,
                                 public userDetailTabs::FollowsEvents<OrderListPopUpController> {
    Q_OBJECT
public:
    static inline const QString tabLabel = QStringLiteral("Pending Orders");
    static constexpr int filterWidth = 270;
    // The list covers today and the two days before.
    static constexpr std::int64_t listSpanDays = 2;

    explicit OrderListPopUpController(std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~OrderListPopUpController() override;

    void onInit() override;
    void onClose() override;

    Num userId = Num::integer(-1);
    Observable<constantModelClass::Type> selectedOrderType;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;

    // The tab's own filter flag, closed at start; the base toggle and accessors work on it.
    bool isFilterOpen() const override { return isFilterOpen_; }
    void setIsFilterOpen(bool open) override { isFilterOpen_ = open; }
    void onCLickFilter() override;

    // One page, as the Trades tab loads; `done` runs once this load ended, whatever its outcome.
    void getTradeList(bool isFromClear = false, bool isFromFilter = false, bool isFromPaging = false,
                      std::function<void()> done = {});
    void onView();
    // Exchange and symbol go; the order type stays.
    void onClear();

    // Reads the message in place: most quotes reach no order of one user, and only those that do
    // are copied, once, for the rows to share.
    void listenTradePopUpScriptFromSocket(const Message& message);

    void onClickPDF();
    void onClickExcel();
    QStringList exportHeaders() const;

    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    bool isApiCallRunning() const { return paging.isPageLoading(); }

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;
    void listRequested() override { keepsSelection_ = false; }
    void shownListAskedAgain() override { keepsSelection_ = true; }
    // A modification or an execution: page 1 of the list shown loads again.
    void orderChanged(bool executed) override;

private:
    bool isFilterOpen_ = false;
    // The list asked for is the one shown, asked again (after an action or an event): the order
    // selected stays selected while it is among the new rows.
    bool keepsSelection_ = false;
    tradeTabLoads::Loads loads_;
    RecentDays listDays_{listSpanDays * 86400};
};

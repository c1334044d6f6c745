#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myTradeListModelClass.h"
#include "ui/grid/GridListController.h"
#include "ui/orders/TradeRows.h"
#include "ui/userdetails/TradeTabLoads.h"
#include "ui/userdetails/UserDetailTabs.h"

// The user window's Trades tab: the viewed user's executed trades, page by page, narrowed by dates,
// trade status, exchange and symbol. It shows no current price, so it takes no quotes. Rows are held
// by tradeId.
class TradeListPopUpController : public GridListController<myTradeListModelClass::TradeData, qint64>,
                                 public userDetailTabs::FollowsEvents<TradeListPopUpController> {
    Q_OBJECT
public:
    using TradeData = myTradeListModelClass::TradeData;

    static inline const QString tabLabel = QStringLiteral("Trades");
    static inline const QString notFoundText = QStringLiteral("Trade not found");
    static inline const QString startDatePlaceholder = QStringLiteral("Start Date");
    static inline const QString endDatePlaceholder = QStringLiteral("End Date");
    static constexpr int filterWidth = 270;

    TradeListPopUpController();
    ~TradeListPopUpController() override;

    // The layout of its grid and the shared trade-status list.
    void onInit() override;

    Num userId = Num::integer(-1);
    Observable<QString> fromDate{startDatePlaceholder};
    Observable<QString> toDate{endDatePlaceholder};
    Observable<constantModelClass::Type> selectedTradeStatus;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    Observable<bool> isFilterLoading{false};
    Observable<bool> isClearLoading{false};

    // One page. isFromClear and isFromFilter start over from page 1 (busy on Clear or View) and
    // replace the rows; isFromPaging asks for the next page when the paging rules allow one; without
    // a flag page 1 is loaded. Every outcome ends the busy flags; `done` runs once this load ended.
    void getTradeList(bool isFromClear = false, bool isFromFilter = false, bool isFromPaging = false,
                      std::function<void()> done = {});
    // The filter panel's buttons: View, and Clear (exchange, symbol and both dates; the status stays).
    void onView();
    void onClear();

    static double getNetPrice(const QString& tradeType, double price, double brokeragePerUnit);

    void onClickPDF();
    void onClickExcel();
    QStringList exportHeaders() const;

    GridRows<const TradeData> arrTradeList() const { return rows.rows(); }
    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    std::int64_t totalRecordCount() const { return totalRecord(); }
    bool isApiCallRunning() const { return paging.isPageLoading(); }
    // The dates the request sends: "" for a placeholder.
    QString requestStartDate() const;
    QString requestEndDate() const;

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    tradeTabLoads::Loads loads_;
};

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
#include "model/tradeExecuteModelClass.h"
#include "net/SocketService.h"
#include "ui/grid/GridListController.h"
#include "ui/orders/TradeRows.h"
#include "ui/reports/SymbolIndex.h"

// The "Pending Orders" window: the orders the server holds as pending, narrowed by user, exchange,
// symbol and order type, priced live from the quote stream and edited by the "trade" event. Rows are
// held by tradeId; the actions resolve the selected order by that id when they run.
class TradeListController : public GridListController<myTradeListModelClass::TradeData, qint64>,
                            public tradeEventTargets::TradeRowsTarget {
    Q_OBJECT
public:
    using TradeData = myTradeListModelClass::TradeData;
    using Message = SocketService::Message;

    static inline const QString notFoundText = QStringLiteral("Order not found");
    static inline const QString selectToModify = QStringLiteral("Please select order to modify.");
    static inline const QString selectToCancel = QStringLiteral("Please select order to cancel.");
    static inline const QString selectOrder = QStringLiteral("Please select order.");
    static inline const QString invalidServerTime = QStringLiteral("INVALID SERVER TIME");
    static inline const QString cancelQuestion = QStringLiteral("Are you sure you want to cancel order?");
    static inline const QString cancelAllQuestion = QStringLiteral("Are you sure you want to cancel all order?");
    // A pending order goes to the market only on a price that moved within this many seconds.
    static constexpr std::int64_t pendingToSuccessSeconds = 40;
    // The list covers the orders of the last two days.
    static constexpr std::int64_t listSpanSeconds = 172800;

    explicit TradeListController(std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~TradeListController() override;

    void onInit() override;
    void onClose() override;

    // One page: isFromClear empties the rows and starts over from page 1 (busy on Clear), isFromPaging
    // asks for the next page, neither reloads page 1.
    void getTradeList(bool isFromClear = false, bool isFromPaging = false);
    // The filter panel's buttons.
    void onView();
    void onClear();

    void listenTradeScriptFromSocket(const Message& message);

    // The exports of the loaded rows (isFromPDF is accepted and ignored).
    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);

    // Row menu entries shown for the own profile, in order.
    struct MenuRules {
        bool modify = false;
        bool cancel = false;
    };
    static MenuRules menuRules(const myUserListModelClass::UserData* profile);
    MenuRules menuRules() const;
    // The row menu's actions (the two cancels ask first).
    void onModifyOrderMenu();
    void onCancelOrderMenu();
    void onCancelAllOrderMenu();

    void cancelTrade();
    void cancelAllTrade();
    // Executes the selected order at the market; refused on a stale or missing price.
    void pendingToSuccessTrade(bool isBuy);

    // The modify window (opened from the trade info window).
    void openModifyWindow();
    void modifyBuySellPopupDialog(bool isBuy);
    // False when a check refused the input (the window stays open).
    bool initiateTrade(bool isBuy);
    QString validateForm() const;
    // The lot watcher and the two edits of the modify window.
    void lotTextChanged();
    void quantityEdited();
    void lotStepped();
    // Registered by the trade info window's opener, with no Pending Orders window: it goes with the
    // last of the pop-ups showing it.
    bool openedByPopup = false;
    // Set by the modify window while its Quantity box has the focus.
    bool qtyFocus = false;

    // The selected order, found by its tradeId now; none when gone.
    const TradeData* selectedTrade() const;
    GridRows<const TradeData> arrTradeList() const { return rows.rows(); }
    std::optional<qint64> selectedTradeId() const { return rows.selectedKey(); }
    void selectTrade(std::optional<qint64> tradeId);
    static std::optional<qint64> tradeKey(const TradeData& row);

    const myTradeListModelClass::LtpLog& arrLtpUpdate() const { return ltpLog_; }

    // TradeRowsTarget
    bool isFiltered() const override { return isFilterApplied; }
    bool hasTrade(const tradeEventTargets::RowKey& tradeId) const override;
    void removeTrades(const tradeEventTargets::RowKey& tradeId) override;
    void insertTradeAtTop(TradeData&& trade) override;
    void refresh() override;
    void addSymbolInSocket(const QString& symbolName) override;
    bool isLoadingList() const override { return editsDuringLoad_.isOpen(); }
    void keepForNewList(std::function<void(tradeEventTargets::TradeRowsTarget&)> edit) override {
        editsDuringLoad_.keep(std::move(edit));
    }

    Observable<myUserListModelClass::UserData> selectedUser;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    Observable<constantModelClass::Type> selectedOrderType;
    Observable<bool> isViewLoading{false};
    Observable<bool> isClearLoading{false};
    bool isFilterApplied = false;

    // The modify window's texts and check, kept between its openings.
    Observable<QString> qtyController;
    Observable<QString> lotController;
    Observable<QString> priceController;
    Observable<bool> isValidQty{true};

    // The clock the last-price log and the date range read.
    TimeSource& clock() const { return *clock_; }

signals:
    // Something the trade info window shows may have changed: the selection, its row or its quote.
    void selectedOrderChanged();

protected:
    void requestPage(std::int64_t page, PageDone done) override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;
    void listRequested() override;

private:
    // The modify window's order: the one it was opened for.
    const TradeData* modifyRow() const;
    void afterOrderReply(bool isBuy, const std::optional<tradeExecuteModelClass::TradeExecuteModel>& reply,
                         bool reload);

    std::shared_ptr<TimeSource> clock_;
    myTradeListModelClass::LtpLog ltpLog_;
    tradeRows::TradeSymbols symbols_{rows, this};
    tradeEventTargets::EditsDuringLoad<tradeEventTargets::TradeRowsTarget> editsDuringLoad_;
    // The CMP column a quote changes.
    LiveColumns cmpColumn_{rows, {QStringLiteral("CMP")}};
    std::optional<qint64> modifyTradeId_;
    bool modifyIsBuy_ = true;
};

#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/TimeSource.h"
#include "model/Observable.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "net/ApiService.h"
#include "net/SocketService.h"
#include "ui/grid/GridListController.h"
#include "ui/orders/TradeRows.h"

// What every list of pending orders does alike (the Pending Orders window and the user window's tab):
// the live CMP and last-price log, the selection by tradeId, the row menu and its cancels, and the
// order info and modify windows' actions on the selected order. The info and modify windows work on
// whichever list opened them.
class PendingOrderListController : public GridListController<myTradeListModelClass::TradeData, qint64> {
    Q_OBJECT
public:
    using TradeData = myTradeListModelClass::TradeData;
    using Message = SocketService::Message;

    static inline const QString notFoundText = QStringLiteral("Order not found");
    static inline const QString selectToModify = QStringLiteral("Please select order to modify.");
    static inline const QString selectToCancel = QStringLiteral("Please select order to cancel.");
    static inline const QString selectOrder = QStringLiteral("Please select order.");
    // Submit in a modify window whose order has left the list.
    static inline const QString noLongerPending = QStringLiteral("This order is no longer pending.");
    static inline const QString invalidServerTime = QStringLiteral("INVALID SERVER TIME");
    static inline const QString cancelQuestion = QStringLiteral("Are you sure you want to cancel order?");
    static inline const QString cancelAllQuestion = QStringLiteral("Are you sure you want to cancel all order?");
    // Cancel All leaves out the orders with a write on their way, and names how many.
    static QString notCancelledText(qsizetype count);
    // Cancel All's word when every order it counted had left the list by "Yes": "0 of 40 cancelled; 40 had
    // already left the list".
    static QString leftListText(qsizetype cancelled, qsizetype counted, qsizetype left);
    // What Cancel All adds to the server's text when it sent fewer orders than it counted (some busy, some
    // gone from the list): "Sent for 38 of 40 orders; 1 had already left the list."
    static QString sentForText(qsizetype sent, qsizetype counted, qsizetype left);
    // A pending order goes to the market only on a price that moved within this many seconds.
    static constexpr std::int64_t pendingToSuccessSeconds = 40;

    PendingOrderListController(GridColumnSet<TradeData> columns, std::shared_ptr<TimeSource> clock);
    ~PendingOrderListController() override;

    // Row menu entries shown for the own profile, in order.
    struct MenuRules {
        bool modify = false;
        bool cancel = false;
    };
    static MenuRules menuRules(const myUserListModelClass::UserData* profile);
    MenuRules menuRules() const;
    // The row menu's actions. The two cancels ask first; while a write on the order (on every order, for
    // Cancel All) is on its way they ask nothing, and the API layer refuses the cancel unsent and says why.
    void onModifyOrderMenu();
    void onCancelOrderMenu();
    void onCancelAllOrderMenu();

    void cancelTrade();
    // Cancels the orders the question counted (by their ids as received; the loaded ones now without an
    // argument) that are still listed, but those with a write on their way, which it names; all of them
    // busy, the API layer refuses it and says why. Nothing when a row had no id.
    void cancelAllTrade();
    void cancelAllTrade(const std::optional<QStringList>& counted);
    // Executes the selected order at the market; refused on a stale or missing price, and by the API layer
    // while a write on the order is on its way.
    void pendingToSuccessTrade(bool isBuy);

    // The modify window (opened from the trade info window).
    void openModifyWindow();
    void modifyBuySellPopupDialog(bool isBuy);
    // False when a check refused the input or a modify is still out (the window stays open).
    bool initiateTrade(bool isBuy);
    QString validateForm() const;
    // The lot watcher and the two edits of the modify window.
    void lotTextChanged();
    void quantityEdited();
    void lotStepped();
    // Registered by the trade info window's opener, with no list window: it goes with the last of the
    // pop-ups showing it.
    bool openedByPopup = false;
    // Set by the modify window while its Quantity box has the focus.
    bool qtyFocus = false;

    // The selected order, found by its tradeId now; none when gone.
    const TradeData* selectedTrade() const;
    GridRows<const TradeData> arrTradeList() const { return rows.rows(); }
    std::optional<qint64> selectedTradeId() const { return rows.selectedKey(); }
    void selectTrade(std::optional<qint64> tradeId);
    static std::optional<qint64> tradeKey(const TradeData& row);
    // The order as a question on it names it; with its user where the list holds several users' orders.
    QString questionLine(const TradeData& row) const;
    // The modify window's order: the one it was opened for.
    const TradeData* modifyRow() const;

    const myTradeListModelClass::LtpLog& arrLtpUpdate() const { return ltpLog_; }

    // The busy states of View and Clear.
    Observable<bool> isViewLoading{false};
    Observable<bool> isClearLoading{false};
    // A write on the order is on its way, from this window or any other (a cancel, a cancel-all, a
    // Pending To Success or a modify): the order takes no other until it ended.
    bool isOrderBusy(const TradeData* row) const;
    bool isSelectedOrderBusy() const { return isOrderBusy(selectedTrade()); }
    // Every loaded order (at least one): Cancel All would be refused.
    bool areAllOrdersBusy() const;
    // The modify window's order.
    bool isModifyOrderBusy() const { return isOrderBusy(modifyRow()); }

    // The modify window's texts and check, kept between its openings.
    Observable<QString> qtyController;
    Observable<QString> lotController;
    Observable<QString> priceController;
    Observable<bool> isValidQty{true};

    // Whether the row's CMP is live: after the quote stream was lost, once a quote of its symbol came
    // since it was back (the list loads no prices of its own). One that is not is greyed, and the order
    // is not executed at the market on it.
    bool isPriceLive(const TradeData& row) const;

    // The clock the last-price log and the date range read.
    TimeSource& clock() const { return *clock_; }

    // Rows changed outside a load (a cancel, an event): the symbol index, the view and the info window
    // follow.
    virtual void refresh();

signals:
    // Something the trade info window shows may have changed: the selection, its row or its quote.
    void selectedOrderChanged();

protected:
    // A quote: the last-price log, then CMP of the rows of its symbol (the ask for a buy, the bid
    // otherwise), announcing only the CMP cells that changed.
    void takeQuote(const Message& message);
    // The same for a message of the caller's own: the rows keep its quote without a copy.
    void takeQuote(Message&& message);
    // An order went to the market (`executed`) or was modified, with a 200 reply.
    virtual void orderChanged(bool executed) = 0;
    // Starts the lot watcher of the modify window; call from onInit.
    void watchLots();
    // CMPs are drawn again when prices stop or start being live; call from onInit.
    void followLiveness();

    tradeRows::TradeSymbols symbols_{rows, this};

private:
    GridColumnSet<TradeData> greyingNotLive(GridColumnSet<TradeData> columns);
    template <class MakeQuote>
    void applyQuote(const Message& message, MakeQuote makeQuote);
    // The feed of a symbol's latest quote, which its rows read when drawn or read.
    const std::shared_ptr<LiveQuote::Feed>& feedOf(const QString& symbol);
    // Rows [first, last] joined the list: they follow their symbol's feed from the next quote on.
    void followFeeds(int first, int last);
    // At a flush: the CMP cells of the quoted symbols' rows a view shows (every row of them when no
    // view tells which it shows).
    void markQuotedRows();

    // A modify's or Pending To Success's reply: the list told of a success.
    void tellOrderReply(const std::optional<tradeExecuteModelClass::TradeExecuteModel>& reply, bool executed);
    // An order write's name on its way, its success told in the order's colour.
    static WriteWords orderWords(bool isBuy, const QString& description);
    // Whether a write on a listed order succeeded. One the server refused (the API layer told it) may
    // have found the order gone (filled, or cancelled elsewhere): the list shown loads again, within the
    // bound of the loads the trader did not ask for.
    template <class Reply>
    bool succeeded(const std::optional<Reply>& reply) {
        if (reply && !reply->isSuccess()) reloadForEvent();
        return reply && reply->isSuccess();
    }
    // The form is as the modify window `opening` left it: no modify window opened since, none open now.
    bool modifyFormLeftBy(std::uint64_t opening) const { return opening == modifyOpening_ && !modifyWindowOpen_; }

    std::shared_ptr<TimeSource> clock_;
    myTradeListModelClass::LtpLog ltpLog_;
    // Each symbol's latest quote, by symbol number, and the quotes the list has taken.
    std::vector<std::shared_ptr<LiveQuote::Feed>> feeds_;
    std::uint64_t quoteCount_ = 0;
    // The symbols quoted since the last flush, each once, and the same by symbol number.
    std::vector<QString> quoted_;
    std::vector<std::uint8_t> isQuoted_;
    std::vector<int> shown_;
    // The CMP column a quote changes.
    LiveColumns cmpColumn_{rows, {QStringLiteral("CMP")}};
    std::optional<qint64> modifyTradeId_;
    bool modifyIsBuy_ = true;
    // Each opening of the modify window has its number: a reply empties the form only for its own.
    std::uint64_t modifyOpening_ = 0;
    bool modifyWindowOpen_ = false;
};

#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/BaseController.h"
#include "core/EventReloads.h"
#include "core/OncePerTurn.h"
#include "core/TimeSource.h"
#include "core/TradeEventTargets.h"
#include "core/UnaskedLoads.h"
#include "model/Observable.h"
#include "model/SymbolIds.h"
#include "model/allSymbolListModelClass.h"
#include "model/commonModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/positionModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "model/userRoleListModelClass.h"
#include "net/PriceLiveness.h"
#include "net/SocketService.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/grid/ShownList.h"
#include "ui/grid/SymbolSlots.h"
#include "ui/orders/PositionListDataSource.h"
#include "ui/orders/PositionValuation.h"

class QWidget;

// The "Net Position" window: the net positions the server returns for the chosen user, exchange and
// symbol, valued live from the quote stream (M2M and OUR share, with their totals) and edited by the
// "trade" event; ticked rows are squared off or rolled over. Rows are held by symbolId. It also holds
// the state of the position order window (F1/F2).
class PositionController : public BaseController, public tradeEventTargets::PositionRowsTarget {
    Q_OBJECT
public:
    using Row = positionModelClass::positionListData;
    using Message = SocketService::Message;
    using SymbolRequestData = symbolRequestModelClass::SymbolRequestData;

    static inline const QString notFoundText = QStringLiteral("Positions not found");
    static inline const QString invalidServerTime = QStringLiteral("INVALID SERVER TIME.");
    static inline const QString pleaseSelectPosition = QStringLiteral("Please select position");
    static inline const QString squareOffQuestion = QStringLiteral("Are you sure you want to Square off position?");
    static inline const QString rollOverQuestion = QStringLiteral("Are you sure you want to Roll over position?");

    explicit PositionController(std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~PositionController() override;

    void onInit() override;
    void onClose() override;

    // One request at a time: a load asked for while one runs is remembered, the running reply is then
    // dropped and the newest query asked for when it ends. Every reply replaces the rows, then what
    // events changed while it was out is made again on them; a failure keeps the rows and what they
    // were asked with. isFromfilter asks the filter boxes' query, raising the busy flag of Clear
    // (isFromClear) or Apply; without it the list shown's query loads again (after an action).
    void getPositionList(bool isFromClear = false, bool isFromfilter = false);
    void callForRoleList();
    // Rows in place of the held ones, as a load leaves them: each valued, the totals summed afresh.
    // `keepView`: the list shown again, which a grid over it shows without moving.
    void takeRows(std::vector<Row> rows, bool keepView = false);
    void listenPositionScriptFromSocket(const Message& message);

    // The filter panel: Apply, Clear and a change of "Roll Type:".
    void onApply();
    void onClear();
    void onRoleChanged();

    static double getPlPer(double profitAndLossSharing, double m2mAmount);
    bool isHiddenTitle(const QString& title) override;
    void isAllSelectedUpdate(bool selected) override;
    // A row's check box.
    void toggleSelected(qint64 symbolId);

    // What a question names and its "Yes" acts on: the user acted for when it was asked, and the
    // positions ticked then, each by its symbolId and contract.
    struct Named {
        std::optional<Num> userId;
        struct Position {
            std::optional<Num> symbolId;
            QString contract;
        };
        std::vector<Position> positions;
    };
    Named tickedPositions() const;
    // "CRUDE JAN is no longer open: not squared off".
    static QString leftText(const QStringList& contracts, const QString& notDone);
    static inline const QString notSquaredOff = QStringLiteral("not squared off");
    static inline const QString notRolledOver = QStringLiteral("not rolled over");
    static inline const QString otherUserText =
        QStringLiteral("The list now shows another user's positions: nothing was sent.");

    // The buttons ask first, naming the ticked positions; "Yes" runs squareOff or rollOver on those.
    // While a write on a ticked position is out, a button asks nothing and sends nothing.
    void onSquareOffClick();
    void onRollOverClick();
    // On the named positions still listed for that user, at their prices now; one that left is told as
    // not acted on. Without an argument, on the positions ticked now.
    void squareOff();
    void rollOver();
    void squareOff(const Named& named);
    void rollOver(const Named& named);
    void squareOffPosition(const std::vector<SymbolRequestData>& items);
    void rollOverPosition(const std::vector<SymbolRequestData>& items);

    void onClickPDF();
    void onClickExcel();

    // NET QTY of the row holding `symbolId`: its per-user positions.
    void openPositionPopup(qint64 symbolId);

    int role() const;
    GridRows<const Row> arrPosition() const { return dataSource.rows(); }
    // The grid's selection, held by symbolId.
    void selectPosition(std::optional<qint64> symbolId) { dataSource.select(symbolId); }
    // The selected row's index now; -1 when none is selected or its row is gone.
    int selectedPositionIndex() const;
    const myTradeListModelClass::LtpLog& arrLtpUpdate() const { return ltpLog_; }
    // Whether the row's prices are live: after the quote stream was lost, once a quote of its symbol
    // came, or the list loaded, since it was back. One that is not is greyed, and neither squared off
    // nor rolled over.
    bool isPriceLive(const Row& row) const;
    // Whether every row's price is live, so the totals are; totalsLive() as last told with totalsChanged.
    bool arePricesLive() const;
    bool totalsLive() const { return totalsLive_; }
    // The user square-off and roll-over act for.
    std::optional<Num> actingUserId() const;
    // Set once the first load ended; the grid shows from then on.
    bool hasDataSource() const { return hasDataSource_; }

    // PositionRowsTarget
    bool isFiltered() const override { return isFilterApplied; }
    tradeEventTargets::PositionFilter shownFilter() const override;
    // An event this list cannot follow row by row: the list shown loads again, at most once per
    // EventReloads::spanMs, never over a load that is out, keeping the ticks by symbolId.
    void reloadForEvent() override { eventReloads_.ask(); }
    EventReloads& eventReloads() { return eventReloads_; }
    // As for the other lists.
    const unaskedLoads::ListFreshness& freshness() const { return freshness_; }
    bool hasPosition(const tradeEventTargets::RowKey& symbolId) const override;
    void removePosition(const tradeEventTargets::RowKey& symbolId) override;
    void insertPositionAtTop(Row&& position) override;
    void replacePosition(Row&& position) override;
    QStringList symbolNames() const override;
    void addMissingSymbolNames(SymbolNameList& subscribed) override;
    void refresh() override;
    bool isLoadingList() const override { return editsDuringLoad_.isOpen(); }
    void keepForNewList(std::function<void(tradeEventTargets::PositionRowsTarget&)> edit) override {
        editsDuringLoad_.keep(std::move(edit));
    }

    // Filter.
    Observable<userRoleListModelClass::userRoleListData> selectedUserType;
    Observable<myUserListModelClass::UserData> selectedUser;
    Observable<exchangeListModelClass::ExchangeData> selectedExchange;
    Observable<allSymbolListModelClass::GlobalSymbolData> selectedSymbol;
    std::vector<userRoleListModelClass::userRoleListData> arrUserType;

    PositionListDataSource dataSource;
    Observable<double> totalM2M{0.0};
    Observable<double> totalOur{0.0};

    bool isApiCallRunning = false;
    Observable<bool> isApplyLoading{false};
    Observable<bool> isClearLoading{false};
    // A write on a ticked position (a square-off or a roll-over) is on its way, from this window or any
    // other: neither is sent until it ended.
    bool isTickedBusy() const;
    // Set when the list shown was asked for with any filter; the two below when it was asked for a
    // user, and with the client type.
    bool isFilterApplied = false;
    bool isClientTypeApplied = false;
    bool isUserApplied = false;

    // The position order window.
    std::vector<constantModelClass::Type> arrValidity;
    std::vector<constantModelClass::Type> arrOrderType;
    Observable<constantModelClass::Type> selectedOrderType;
    Observable<constantModelClass::Type> selectedValidity;
    int orderWindowType = -1;  // 1 buy, 2 sell
    Observable<QString> qtyController;
    Observable<QString> lotController;
    Observable<QString> priceController;
    Observable<QString> exchangeController;
    Observable<QString> symbolController;
    Observable<bool> isValidQty{true};
    // Set by the order window while its Quantity box has the focus.
    bool qtyFocus = false;
    Observable<bool> submitFocus{false};
    Observable<bool> cancelFocus{false};
    // The Lot box changed: the quantity follows in whole lots of the selected row.
    void lotTextChanged();

    static inline const QString staleOrderText = QStringLiteral("INVALID SERVER TIME");
    // F1 (buy) and F2 (sell): a client's window for the selected row, its boxes filled from the row,
    // bound to that row's symbolId until the window goes. False, changing nothing, for another role,
    // without a selected row or while a window is open.
    bool prepareOrderWindow(bool isBuy);
    // Shows the window, unless it was closed or cancelled meanwhile or one is shown already.
    void buySellPopupDialog(bool isBuy);
    bool isOrderWindowShown() const { return !orderWindow_.isNull(); }
    // The close icon and Esc: no window, the view rebuilt, the window closed.
    void closeOrderWindow();
    // "Cancel": the Quantity and Price boxes emptied too.
    void cancelOrderWindow();
    // A typed edit of the Quantity box.
    void onQuantityEdited(const QString& quantity);
    // The Lot stepper's + or -.
    void onLotStepped();
    // The first failing check's message; empty when the order may go.
    QString validateForm() const;
    // "Submit": checks, closes the window and sends trade/create.
    void initiateTrade(bool isBuy);
    // The row the order window trades: while one is bound, the row of its symbolId, whatever is selected
    // since (none once that row left the list); with none bound, the selected row.
    const Row* orderRow() const;

    TimeSource& clock() const { return *clock_; }

signals:
    // A total changed: the totals row and the summary strip follow.
    void totalsChanged();

private:
    // What a list is asked with, and what the list it brings is marked with.
    struct Query {
        std::optional<Num> exchangeId;
        std::optional<Num> symbolId;
        std::optional<Num> userId;
        bool filtered = false;
        bool clientTypeApplied = false;
        // Asked for events: the rows it brings keep the ticks of the rows shown, and the grid its place.
        bool keepsTicks = false;
        // Asked by the program itself, not by the trader.
        bool unasked = false;
        // What the filter boxes held when it was taken from them; none for the query shown asked again.
        std::optional<FilterBoxes::Held> boxes;
    };
    Query boxesQuery() const;
    // Page 1 again of the list shown (of the one about to be shown, when a load is out).
    void reloadShown();
    void reloadShownForEvent();
    void load(Query query);
    void sendPositionList(Query query);
    void positionListReplied(std::optional<positionModelClass::PositionModel> reply);
    void sumTotals();
    // The totals moved by one row's change: no sum over the rows.
    void moveTotals(const positionValuation::Totals& before, const positionValuation::Totals& after);
    // The running totals into the shown ones; totalsChanged when they differ.
    void showTotals();
    // The rows of the named positions still listed, in the question's order; the others are told as
    // `notDone`. Empty, told why, when none is left to act on.
    std::vector<const Row*> stillListed(const Named& named, const QString& notDone) const;
    // Tells the stale-price refusal when any of the rows' prices is not live.
    bool refusesNotLive(const std::vector<const Row*>& rows) const;
    // Whether a write on listed positions succeeded. One the server refused (the API layer told it) may
    // have found a position gone: the list shown loads again, within the bound of the loads the trader did
    // not ask for.
    bool succeeded(const std::optional<commonModelClass::CommonModel>& reply);
    // The question naming the ticked positions; its "Yes" runs `act` on them.
    void askOnTicked(const QString& question, const QString& verb, void (PositionController::*act)(const Named&));
    // The select-all box shows whether every row is ticked.
    void followTicks();
    // The slot of the first row of that id; none when no row holds it.
    int slotOfKey(const tradeEventTargets::RowKey& symbolId) const;

    std::shared_ptr<TimeSource> clock_;
    myTradeListModelClass::LtpLog ltpLog_;
    // Where each symbol's rows stand; a quote values the first.
    ModelSymbolSlots<PositionListDataSource> symbolSlots_;
    // The totals as rows come, change and go, kept without rounding drift.
    positionValuation::RunningTotals running_;
    // The cells a quote changes.
    enum { cmpColumn, m2mColumn, ourColumn };
    LiveColumns liveColumns_{dataSource, {QStringLiteral("CMP"), QStringLiteral("M2M AMT"), QStringLiteral("OUR %")}};
    // What addMissingSymbolNames knows: every row's name was in the list of this stamp (0: not known);
    // since then `inserts` rows came (the last of this name), and a row went after one came.
    struct NamesSeen {
        std::uint64_t stamp = 0;
        int inserts = 0;
        bool removed = false;
        std::optional<QString> inserted;
    } namesSeen_;
    // Quotes show the totals once per turn, however many of them arrive in it.
    OncePerTurn totalsSoon_;
    bool hasDataSource_ = false;
    // A load asked for while one ran.
    std::optional<Query> queued_;
    // The query of the load out, and of the list shown (none before one came).
    ShownList<Query> shownList_;
    priceLiveness::ShownMark shownMark_;
    unaskedLoads::ListFreshness freshness_;
    bool totalsLive_ = true;
    // The figures drawn from the quotes, drawn again when which prices are live changed.
    void redrawLiveColumns();
    // The filter boxes, and what they held when the query shown was taken from them: a failed load puts
    // them back.
    FilterBoxes filterBoxes_;
    std::optional<FilterBoxes::Held> shownBoxes_;
    tradeEventTargets::EditsDuringLoad<tradeEventTargets::PositionRowsTarget> editsDuringLoad_;
    EventReloads eventReloads_{this, [this] { return isApiCallRunning; }, [this] { reloadShownForEvent(); }};
    // The user whose rows are shown.
    std::optional<Num> appliedUserId_;
    QPointer<QWidget> orderWindow_;
    // Each opening of the order window has its number: an order's reply empties the boxes only while no
    // window has taken them since.
    std::uint64_t orderWindowOpening_ = 0;
    // The symbolId the keys bound the order window to, from F1/F2 until the window goes.
    std::optional<qint64> orderSymbolId_;
};

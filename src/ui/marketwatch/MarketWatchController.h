#pragma once

#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "core/TimeSource.h"
#include "model/Observable.h"
#include "model/allSymbolListModelClass.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/expiryListModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/strikePriceModelClass.h"
#include "model/tabListModelClass.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "net/SocketService.h"
#include "storage/DbService.h"
#include "ui/marketwatch/ScrollPosition.h"
#include "ui/marketwatch/TabMerge.h"
#include "ui/marketwatch/WatchRows.h"
#include "ui/marketwatch/WatchSelection.h"
#include "ui/orders/OrderTerms.h"

class DropDownButton;
class QWidget;
class SymbolColumnFit;

// The whole state of the market watch, the main window's default content: the user's watch-list
// tabs, the rows of the selected tab with their live quotes, the selection, the pickers' and the
// market picture's selections, the order window's fields and the last-price log. One lives as long
// as the main window; every market-watch window finds it in the registry and works on it.
class MarketWatchController : public BaseController {
    Q_OBJECT
public:
    using Quote = getScriptFromSocket::ScriptData;
    using QuotePtr = std::shared_ptr<Quote>;
    using TabData = tabListModelClass::TabData;
    using SymbolData = tabWiseSymbolListModelClass::SymbolData;
    using Type = constantModelClass::Type;
    using UserData = myUserListModelClass::UserData;
    using ExchangeData = exchangeListModelClass::ExchangeData;
    using GlobalSymbolData = allSymbolListModelClass::GlobalSymbolData;
    using SymbolList = std::vector<GlobalSymbolData>;
    using ExpiryData = expiryListModelClass::expiryData;
    using StrikePriceData = strikePriceModelClass::StrikePriceData;

    static constexpr int noOrderWindow = -1;
    static constexpr int buyWindow = 1;
    static constexpr int sellWindow = 2;
    static constexpr int screenId = 30;
    // The start's second half and every rewrite of the stored order come this long after.
    static constexpr int startDelayMs = 100;
    static constexpr int storeDelayMs = 100;
    static constexpr double minGridWidth = 2500;
    static constexpr double horizontalStep = 100;
    static constexpr int horizontalScrollMs = 100;
    static constexpr double rowHeight = 30;
    static constexpr int verticalScrollMs = 300;
    static constexpr double defaultFontSize = 14.0;
    static inline const QString defaultFontStyle = QStringLiteral("ARIALBD");

    explicit MarketWatchController(std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~MarketWatchController() override;

    // The width a column is drawn with on the tab shown: its own, but the SYMBOL column's where the
    // cut would make two of the tab's rows read alike (SymbolColumnFit). Never stored with the layout.
    double shownWidth(const ColumnItem& column) const;

    // Rows and tabs.
    std::vector<TabData> arrTab;
    int selectedTabIndex = 0;
    std::optional<TabData> selectedTab;
    // The selected tab's symbols as the server sent them; a symbol added here goes first.
    const std::vector<SymbolData>& arrTabSymbol() const { return arrTabSymbol_; }
    // Replaces the tab's symbols, keeping the look-up by symbol in step.
    void setTabSymbols(std::vector<SymbolData> symbols);
    // The rows: every change goes through it and is announced to the views.
    WatchRows rows;
    const WatchRows::List& arrScript() const { return rows.arrScript(); }
    const WatchRows::List& arrPreviousScript() const { return rows.arrPreviousScript(); }
    // The selected tab's stored row order.
    tabMerge::StoredOrder arrStoredOrder;
    DbService& dbService() const;

    // Selection and row moves.
    int selectedScriptIndex = -1;
    Observable<QuotePtr> selectedScript;
    std::optional<SymbolData> selectedSymbolData;
    // Where the cut row and the pasted row stand among the rows shown; -1 when there is none, it has
    // gone or it is another tab's. Both are held by their key, not by their index.
    int cutScriptIndex() const;
    int undoFromIndex() const;
    // The place the pasted row was cut from, where Undo puts it back; -1 when there is nothing to undo.
    int undoToIndex = -1;
    QString keySearchText;

    // Live quotes.
    myTradeListModelClass::LtpLog arrLtpUpdate;
    Observable<QuotePtr> selectedScriptForF5;
    bool isScriptPopupOpen = false;

    // Order window.
    int orderWindowType = noOrderWindow;
    // What the order trades, bound at the key press: the row's quote, replaced by each later quote of
    // its symbol while a window is open or on its way, and the row's tab symbol (ids, lot size,
    // tradeSecond), held as it was. The checks, the request and the price read these alone, so rows
    // tapped, typed to, deleted or moved before the window shows change nothing the order carries.
    Observable<QuotePtr> orderScript;
    std::optional<SymbolData> orderSymbolData;
    std::vector<Type> arrOrderType;
    Observable<Type> selectedOrderType;
    Observable<UserData> selectedUser;
    std::vector<UserData> arrUser;
    Observable<QString> qtyController;
    Observable<QString> lotController;
    Observable<QString> priceController{QStringLiteral("0.0")};
    // Focus handles: true while the element has the keyboard focus; the view keeps them true, and
    // raising one asks the view to give that element the focus.
    Observable<bool> qtyFocus{false};
    Observable<bool> submitFocus{false};
    Observable<bool> cancelFocus{false};
    Observable<bool> isValidQty{true};

    // Symbol pickers: the watch's and the market picture's.
    Observable<ExchangeData> selectedExchange;
    Observable<GlobalSymbolData> selectedSymbol;
    // Expiry rows are equal only to themselves.
    Observable<std::shared_ptr<const ExpiryData>> selectedExpiry;
    Observable<Type> selectedCallPut;
    Observable<StrikePriceData> selectedStrike;
    Observable<ExchangeData> selectedExchangeForF5;
    Observable<GlobalSymbolData> selectedSymbolForF5;
    Observable<std::shared_ptr<const ExpiryData>> selectedExpiryForF5;
    Observable<Type> selectedCallPutForF5;
    Observable<StrikePriceData> selectedStrikeForF5;
    // Shared, so a load that ends after a window closed fills a list nobody shows.
    std::shared_ptr<SymbolList> arrScriptList = std::make_shared<SymbolList>();
    std::shared_ptr<SymbolList> arrScriptListForF5 = std::make_shared<SymbolList>();
    std::vector<ExpiryData> arrExpiry;
    std::vector<StrikePriceData> arrStrikePrice;
    bool isScriptListLoading = false;
    // Each searchable drop-down's own search text, emptied as its menu opens: the picker row's
    // script (its checklist too) and strike, the market picture's script and strike.
    Observable<QString> symbolSearchController;
    Observable<QString> strikeSearchController;
    Observable<QString> symbolSearchControllerForF5;
    Observable<QString> strikeSearchControllerForF5;
    Observable<bool> symbolSearchFocus{false};

    // View.
    Observable<bool> gridFocusNode{false};
    ScrollPosition horizontalScrollController;
    ScrollPosition verticalScrollController;
    ScrollPosition scriptDetailScrollController;
    SymbolList arrSearchSymbol;
    double gridWidth = 0;
    double fontSize = defaultFontSize;
    QString fontStyle = defaultFontStyle;
    bool isGridLineVisible = false;

    // Price alert and chart.
    Observable<QString> alertPriceController;
    Observable<bool> alertPriceFocus{false};
    bool isAlertNotify = false;
    // An alert is on its way: Add shows it is busy and sends nothing more.
    Observable<bool> isAddAlertLoading{false};
    Observable<bool> isChartLoading{true};

    // The frame of the screen the main window is on; the machine's by default, a test's own.
    std::function<QSizeF()> screenSize;
    // Opens the chart window for the selected tab symbol; set by the chart window's code.
    static inline std::function<void()> chartOpener;

    void onInit() override;
    void onClose() override;

    // Loads the tabs; with at least one, opens the database, the column layout and the first tab.
    void getUserTabList();
    // Loads the selected tab into the rows by its stored order, then subscribes its symbols.
    void getSymbolListTabWise();
    // Rewrites the selected tab's stored order from the rows, 100 ms from now.
    void storeScripsInDB();
    // Adds a symbol to the selected tab next to the selected row. `done` runs once the call ended (at
    // once when there is no tab to add to; on a later turn, unsent and told why, when the same add is
    // still out), whatever it said.
    void addSymbolToTab(const Num& symbolId, std::function<void()> done = {});
    // Removes a symbol from the selected tab and its first row; `done` runs once the call ended (on a
    // later turn, unsent and told why, when the same removal is still out).
    void deleteSymbolFromTab(const Num& userTabSymbolId, std::function<void()> done = {});
    // Whether the row's removal from the tab is on its way (a Delete of it would be refused): the grid
    // greys it meanwhile.
    bool isRowLeaving(int row) const;
    // Another tab tapped: the pending rewrite of this one is written, the selection cleared, and the
    // other tab's stored order and rows loaded.
    void selectTab(int index);

    void scrollRight();
    void scrollLeft();
    void upScrollToIndex(int index);
    void getHistoryList();
    // Loads the symbol list of the picker row's exchange, or with `isFromF5` the market picture's
    // (which then preselects the selected row's symbol and asks for its expiries). Either resets the
    // row's expiry, CE/PE and strike choices.
    void getScriptList(bool isFromF5 = false);

    // One message of the quote stream.
    void listenScriptFromSocket(const SocketService::Message& message);
    // Whether the price of the row (of the contract) is live: after the quote stream was lost, only
    // once a quote of it came, or the tab's snapshot was loaded, since the stream was back. A row that
    // is not live is greyed, and a market order on it refused as on a stale quote.
    bool isPriceLive(int row) const;
    bool isPriceLive(const QString& symbol) const;
    // When the price the row shows came: its last quote, or the tab's snapshot when that is newer.
    std::optional<DateTime> priceTime(int row) const;
    // The stream is back: the tab shown loads its prices once, each taken by a row no quote reached since.
    void loadQuoteSnapshot();

    // A tap on the header of column `column` of the column list: the first tap marks it, the next
    // ones sort by it; a tap on another header moves the mark and forgets every sort state.
    void tapHeader(int column);
    // Sorts the rows by the column of that title, dropping the separators, and stores the order.
    void sortScript(const QString& title);

    // The selection re-taken from the row now at the selected index.
    void retakeSelection();
    // The key of the row at `row` (which must stand), and where the row of a key stands now (-1: gone).
    watchSelection::RowKey rowKey(int row) const;
    int rowOf(const watchSelection::RowKey& key) const;
    // Raises the grid's focus handle, also when it is already up, so the view gives it the focus.
    void requestGridFocus();
    // Whether a tab load is on its way.
    bool isTabLoading() const { return loadInFlight_; }

    // Row taps and drags of the grid (MarketWatchRowOps.cpp).
    // A tap on the row at `index`: it becomes the selected row, the grid takes the focus, and the
    // selection and the market picture take copies of its quote of their own.
    void tapScript(int index);
    // The row at `from` dropped at `droppedAt` (counted with it still in place): the selection is
    // dropped first, the row moves in both lists and the tab's order is stored.
    void moveScript(int from, int droppedAt);
    // The settings' quote-stream switch, which the change columns follow.
    bool isSocketConnect() const;

    // The right-click menu's operations, also run by keys (MarketWatchMenu.cpp).
    static inline const QString cutWarning = QStringLiteral("Please selected script for cut");
    // Said when the row an action was chosen on has left the rows since.
    static inline const QString rowGoneText = QStringLiteral("That row has gone.");
    // Marks the selected row for the next Paste; without a selection it warns and marks nothing.
    void cutScript();
    // Moves the cut row, wherever it stands now, to the selected row's place. Only with a row selected,
    // on the tab the Cut was made on while that tab is shown; otherwise nothing moves and nothing is
    // shown. A cut row that has gone moves nothing and is told (rowGoneText).
    void pasteScript();
    // Puts the pasted row, wherever it stands now, back at the place it was cut from, under the same
    // conditions as Paste; after a Cut without a Paste it changes nothing.
    void undoScript();
    // The menu's "Delete" on row `clickedRow`: a symbol row leaves through deleteSymbolFromTab, a
    // separator at once (a selected separator hands the selection to the row above, or to none; one
    // above the selection moves it up with its row).
    void deleteScriptRow(int clickedRow);
    // The same on the row of `key`, wherever it stands now; a row that has gone is told (rowGoneText).
    void deleteScriptRow(const watchSelection::RowKey& key);
    // The fitted widths by column title (not stored until the layout is stored next).
    static std::optional<double> fittedWidth(const QString& title);
    void fitToSize();
    void flipGridLines();
    // The menu's "Script Info" on row `clickedRow`: selects it (its very quote record) and opens the
    // window. Does nothing while no window opener is set.
    void openScriptInfo(int clickedRow);
    void openScriptInfo(const watchSelection::RowKey& key);
    // The menu's windows, set by the code that builds them; each does nothing while unset.
    static inline std::function<void()> columnChooserOpener;
    static inline std::function<void()> fontWindowOpener;
    static inline std::function<void()> scriptInfoOpener;

    // The search box's query (MarketWatchSearch.cpp): empties the offers and asks the server for the
    // symbols matching `text` (nothing for an empty text). Only the reply for the latest text is
    // offered: one for a text since changed is dropped.
    void getSymbolListByKeyword(const QString& text);

    // Symbol pickers and the search box (MarketWatchPickers.cpp).
    // Loads the expiries of the row's exchange and underlying; nothing is asked while either is missing.
    void getExpiryListForTop();
    // Loads the strikes of the row's underlying, CE/PE and expiry; nothing is asked while one is missing.
    void getStrikePriceListForTop();
    // The row's choices, as its drop-downs make them.
    void chooseExchange(const ExchangeData& exchange);
    // On an option exchange the underlying; on any other the checklist's closing pick, which adds or
    // removes the symbol without waiting and leaves no symbol chosen.
    void chooseSymbol(const GlobalSymbolData& symbol);
    void chooseExpiry(const ExpiryData& expiry);
    void chooseCallPut(const Type& callPut);
    // Adds the strike's contract to the tab; the choices stay for the next strike.
    void chooseStrike(const StrikePriceData& strike);
    // The checklist's tap on symbol `index` of `arrScriptList`: removes it from the tab when the tab
    // holds it, otherwise adds it; the item is marked updating until the reply, then `done` runs.
    void toggleScriptInTab(int index, std::function<void()> done = {});
    // The tab symbol of that symbol id, when the tab holds one.
    const SymbolData* tabSymbolOf(const std::optional<Num>& symbolId) const;
    // Whether a picker item of text `text` is listed under the script search text: its lower case
    // starts with the search text's lower case.
    bool isListedBySearch(const QString& text) const;
    // The row's drop-downs (WatchPickerDropDowns.cpp), built anew at each rebuild of the row. The
    // symbol drop-down is a checklist on an ordinary exchange and a plain drop-down on an option one.
    DropDownButton* exchangeTypeDropDown(Observable<ExchangeData>& selection);
    QWidget* allScriptListDropDown();
    DropDownButton* expiryTypeDropDown();
    DropDownButton* callPutTypeDropDown();
    DropDownButton* strikePriceTypeDropDown();

    // The order window and the user search (MarketWatchOrders.cpp).
    static constexpr int orderKeyDebounceMs = 300;
    // The buy window waits this much more after the key debounce.
    static constexpr int buyWindowDelayMs = 1000;
    // Runs an action through the main window's 300 ms key debouncer; with no main window, through
    // this controller's clock (a later run replaces a pending one). Tests may put their own.
    std::function<void(std::function<void()>)> keyDebounce;
    // Builds the order window's content in place of its usual view (tests); none builds the usual one.
    static inline std::function<QWidget*(MarketWatchController&, bool)> orderWindowBuilder;
    // Whether the signed-in user may trade from the watch: never role 1, role 2 only with cmpOrder 1.
    bool mayTradeFromWatch() const;
    // The buy (F1) or sell (F2) key: binds the order to the row shown at the selected index (its quote
    // and tab symbol, also taken as the selection) and opens the window after the key debounce (the buy
    // window 1000 ms later, unless it was cancelled meanwhile). False when a gate refused it and
    // nothing changed.
    bool openOrderWindow(bool isBuy);
    void adminBuySellPopupDialog(bool isBuy);
    // The close icon, "Cancel" and Esc: no order window, rebuild the watch, close the window.
    void closeOrderWindow();
    // Whether the order window is on screen now.
    bool isOrderWindowShown() const;
    // One user search; `done` gets the users (none on a failure, which keeps arrUser).
    void getUserList(const QString& search, const std::optional<nlohmann::ordered_json>& roleId,
                     std::function<void(std::vector<UserData>)> done);
    // The order window's checks for the window's side, or for `isBuy`.
    QString validateForm() const;
    QString validateForm(bool isBuy) const;
    // What the window's order is sent as on that side, from the type, the Price box and its quote.
    orderTerms::Terms orderTermsFor(bool isBuy) const;
    bool isFromLimitCheck(bool isBuy, double price) const;
    double getLimitPrice(bool isBuy, double price) const;
    void initiateTrade(bool isBuy);
    void initiateManualTrade(bool isBuy);
    // "Submit": initiateTrade for role 4, else initiateManualTrade.
    void submitOrder(bool isBuy);
    // An edit of the Quantity box, and a press on the Lot stepper's + or -.
    void onQuantityEdited(const QString& quantity);
    void onLotStepped();
    // The Client Name picker and the watch bar's user search box.
    QWidget* userListView(Observable<UserData>& selection);
    QWidget* searchuserView();
    // The signed-in role, 0 when unknown.
    std::int64_t ownRole() const;

    // The market picture and the keys (MarketWatchKeys.cpp, ScriptDetail*).
    // The market picture's name in the window stack.
    static inline const QString scriptDetailPopupName = QStringLiteral("Market Picture");
    // The watch's clock: the tick time the keys give the quotes they copy.
    DateTime now() const { return clock_->now(); }
    // F5 on the selected row: the window's choices reset, its exchange's symbols loaded, a copy of the
    // row's quote shown and the window opened. False, with nothing changed, without a selected row, a
    // tab symbol for it, or its exchange in the shared list.
    bool openScriptDetail();
    // The market picture's close steps, run by its close hook whichever way it goes.
    void onScriptDetailClosed();
    // Loads contract `symbolId` into the market picture (symbol/view) and resends the subscriptions.
    // Only the newest load of an open window is applied.
    void getselectedSymbolDetailFromF5PopUp(const Num& symbolId);
    // The market picture's expiry and strike loads, on its own choices, into the shared lists.
    void getExpiryList();
    void getStrikePriceList();
    // The market picture's choices, as its drop-downs make them.
    void chooseExchangeForF5(const ExchangeData& exchange);
    // On an option exchange the underlying; on any other the contract shown. Nothing joins the tab.
    void chooseSymbolForF5(const GlobalSymbolData& symbol);
    void chooseExpiryForF5(const ExpiryData& expiry);
    void chooseCallPutForF5(const Type& callPut);
    // Shows the strike's contract; nothing joins the tab.
    void chooseStrikeForF5(const StrikePriceData& strike);
    // The market picture's drop-downs (ScriptDetailDropDowns.cpp).
    DropDownButton* exchangeTypeDropDownForF5();
    DropDownButton* allScriptListDropDownForF5();
    DropDownButton* expiryTypeDropDownForF5();
    DropDownButton* callPutTypeDropDownForF5();
    DropDownButton* strikePriceTypeDropDownForF5();

    // Price-alert window (AddAlertPopUp.cpp): sends the target price of the box for the selected row's
    // contract; `onAdded` runs after a 200 reply (the window closes itself through it). Sends nothing
    // while an alert is on its way.
    void setPriceAlertCall(std::function<void()> onAdded = {});

signals:
    // Which prices are live changed for many rows at once (the stream lost or back, a snapshot).
    void pricesLivenessChanged();

private:
    // What a reply belongs to: the tab selected and the load that filled the rows when it was asked.
    struct RowsTicket {
        int tab = 0;
        std::uint64_t generation = 0;
    };
    struct Rewrite {
        RowsTicket rows;
        std::uint64_t id = 0;
    };

    void finishStart();
    void onLotsEdited(const QString& lots);
    void onTabSymbols(RowsTicket ticket, std::optional<tabWiseSymbolListModelClass::TabWiseSymbolListModel> reply);
    bool isCurrent(const RowsTicket& ticket) const;
    RowsTicket currentRows() const { return {selectedTabIndex, loadGeneration_}; }
    void runRewrite(std::uint64_t id);
    void writeRows(const RowsTicket& rows);
    void flushRewrites();
    QuotePtr rowAtSelection() const;
    // Re-takes the selection when another record now stands at the selected index than `before`.
    void retakeIfMoved(const QuotePtr& before);
    QSizeF windowScreenSize() const;

    std::shared_ptr<TimeSource> clock_;
    SymbolColumnFit* symbolFit_ = nullptr;
    std::vector<SymbolData> arrTabSymbol_;
    // The names of the tab's symbols whose removal is on its way, as the registry of writes in flight
    // holds them; false when they did not change.
    bool refreshLeaving();
    QSet<QString> leavingSymbols_;
    std::uint64_t loadGeneration_ = 0;
    bool loadInFlight_ = false;
    // The stream's mark when the tab load on its way was asked, and that of the newest prices loaded
    // with the tab's symbols, with when they came; a snapshot asked while a tab load is on its way.
    SocketService::Mark tabLoadMark_ = 0;
    std::optional<SocketService::Mark> snapshotMark_;
    std::optional<DateTime> snapshotAt_;
    bool snapshotDue_ = false;
    void tookSnapshot(SocketService::Mark mark);
    // The rows are the selected tab's, as its last load laid them out.
    bool rowsLoaded_ = false;
    std::vector<Rewrite> pendingRewrites_;
    std::uint64_t lastRewriteId_ = 0;
    // The last previous quote a quote pushed out, when nothing else held it: the next quote's record.
    QuotePtr spareQuote_;
    // Menu operations and the search box: the cut row and the pasted row, the tab they belong to; the
    // search box's latest query.
    std::optional<watchSelection::RowKey> cutRow_;
    std::optional<watchSelection::RowKey> pastedRow_;
    int cutTabIndex_ = -1;
    // Where the row of a held key stands on the tab shown; -1 when it is another tab's or has gone.
    int shownRowOf(const std::optional<watchSelection::RowKey>& key) const;
    std::uint64_t keywordGeneration_ = 0;
    // Symbol pickers: only the newest load of each list is applied (MarketWatchPickers.cpp).
    void requestExpiries(const ExchangeData& exchange, const GlobalSymbolData& symbol);
    void requestStrikes(const ExchangeData& exchange, const GlobalSymbolData& symbol, const Type& callPut,
                        const ExpiryData& expiry);
    void finishScriptListLoad();
    std::uint64_t rowScriptLoad_ = 0;
    std::uint64_t f5ScriptLoad_ = 0;
    bool rowScriptListPending_ = false;
    bool f5ScriptListPending_ = false;
    std::uint64_t expiryLoad_ = 0;
    std::uint64_t strikeLoad_ = 0;
    // Order window (MarketWatchOrders.cpp): the window shown now, the fallback key debounce's latest run.
    void sendOrder(bool isBuy, bool manual);
    QPointer<QWidget> orderWindow_;
    // Each opening of the order window has its number: an order's reply resets the form only while no
    // window has taken it since.
    std::uint64_t orderWindowOpening_ = 0;
    std::uint64_t orderDebounce_ = 0;
    // Market picture: its symbol/view loads, the newest of which is applied.
    std::uint64_t f5DetailLoad_ = 0;
};

#pragma once

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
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
    int cutScriptIndex = -1;
    int undoToIndex = -1;
    int undoFromIndex = -1;
    QString keySearchText;

    // Live quotes.
    myTradeListModelClass::LtpLog arrLtpUpdate;
    Observable<QuotePtr> selectedScriptForF5;
    bool isScriptPopupOpen = false;

    // Order window.
    int orderWindowType = noOrderWindow;
    Observable<QuotePtr> orderScript;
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
    Observable<QString> symbolSearchController;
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
    // Adds a symbol to the selected tab next to the selected row.
    void addSymbolToTab(const Num& symbolId);
    // Removes a symbol from the selected tab and its first row.
    void deleteSymbolFromTab(const Num& userTabSymbolId);
    // Another tab tapped: the pending rewrite of this one is written, the selection cleared, and the
    // other tab's stored order and rows loaded.
    void selectTab(int index);

    void scrollRight();
    void scrollLeft();
    void upScrollToIndex(int index);
    void getHistoryList();
    // The watch picker's symbol list; the picker fills it in.
    void getScriptList();

    // One message of the quote stream.
    void listenScriptFromSocket(SocketService::Message message);

    // A tap on the header of column `column` of the column list: the first tap marks it, the next
    // ones sort by it; a tap on another header moves the mark and forgets every sort state.
    void tapHeader(int column);
    // Sorts the rows by the column of that title, dropping the separators, and stores the order.
    void sortScript(const QString& title);

    // The selection re-taken from the row now at the selected index.
    void retakeSelection();
    // Raises the grid's focus handle, also when it is already up, so the view gives it the focus.
    void requestGridFocus();
    // Whether a tab load is on its way.
    bool isTabLoading() const { return loadInFlight_; }

    // Row taps and drags of the grid (MarketWatchRowOps.cpp).

    // The right-click menu's operations, also run by keys (MarketWatchMenu.cpp).

    // Symbol pickers and the search box (MarketWatchPickers.cpp).

    // The order window and the user search (MarketWatchOrders.cpp).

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
    std::vector<SymbolData> arrTabSymbol_;
    std::uint64_t loadGeneration_ = 0;
    bool loadInFlight_ = false;
    // The rows are the selected tab's, as its last load laid them out.
    bool rowsLoaded_ = false;
    std::vector<Rewrite> pendingRewrites_;
    std::uint64_t lastRewriteId_ = 0;
    // The last previous quote a quote pushed out, when nothing else held it: the next quote's record.
    QuotePtr spareQuote_;
};

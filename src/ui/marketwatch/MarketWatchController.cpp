/*
 * Starts the market watch, ties it to the quote stream, and holds its scrolling, selection and
 * tab-symbol upkeep. The start has two halves: onInit() connects the stream, reads the font and
 * sets up the focus, then finishStart() runs after a delay to measure the screen and load the
 * lists. Rows and tab symbols are separate lists, so the selection and the look-ups are taken
 * again when either changes.
 */
#include "ui/marketwatch/MarketWatchController.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWindow>

#include "core/AppCore.h"
#include "core/WritesInFlight.h"
#include "storage/KeyValueStore.h"
#include "ui/marketwatch/LotQuantity.h"
#include "ui/marketwatch/SymbolColumnFit.h"
#include "ui/marketwatch/WatchOrderTypes.h"
#include "ui/marketwatch/WatchSelection.h"

// Quotes and expiries start as blank records, not null pointers, so readers such as onLotsEdited()
// can dereference them before anything is chosen. A null clock is replaced by the system's.
MarketWatchController::MarketWatchController(std::shared_ptr<TimeSource> clock)
    : selectedScript(watchRows::blankQuote()),
      selectedScriptForF5(watchRows::blankQuote()),
      orderScript(watchRows::blankQuote()),
      selectedExpiry(std::make_shared<const ExpiryData>()),
      selectedExpiryForF5(std::make_shared<const ExpiryData>()),
      clock_(clock ? std::move(clock) : TimeSource::system()),
      symbolFit_(new SymbolColumnFit(*this)) {}

MarketWatchController::~MarketWatchController() = default;

DbService& MarketWatchController::dbService() const { return core().db(); }

void MarketWatchController::onInit() {
    BaseController::onInit();
    SocketService& stream = SocketService::shared();
    stream.attachReceiver(QuoteReceiver::MarketWatch, &MarketWatchController::listenScriptFromSocket);
    connect(&stream, &SocketService::livenessChanged, this, &MarketWatchController::pricesLivenessChanged);
    connect(&stream, &SocketService::streamBack, this, [this] { loadQuoteSnapshot(); });

    const KeyValueStore& store = core().store();
    bool isNumber = false;
    const double storedSize = store.value(storeKeys::marketWatchFontSize).toDouble(&isNumber);
    // The default size applies both when the key is absent and when its value does not read as a
    // number.
    fontSize = store.contains(storeKeys::marketWatchFontSize) && isNumber ? storedSize : defaultFontSize;
    fontStyle = store.textValue(storeKeys::marketWatchFontStyle).value_or(defaultFontStyle);

    gridFocusNode.listen(this, [this](bool) { update(); });
    requestGridFocus();
    // The registry reports changes of any write, so the watch is redrawn only when the set of
    // leaving rows differs.
    connect(&core().writesInFlight(), &WritesInFlight::changed, this, [this] {
        if (refreshLeaving()) update();
    });

    priceController.set(QStringLiteral("0.0"));

    const MainState& state = core().state();
    const std::vector<Type> sessionTypes = state.constants ? state.constants->orderType : std::vector<Type>{};
    const std::optional<Num> role = state.ownProfile ? state.ownProfile->role : std::nullopt;
    arrOrderType = watchOrderTypes::forRole(sessionTypes, role);

    clock_->singleShot(startDelayMs, this, [this] { finishStart(); });
}

// The second half of the start. The screen size and the grid width are set before the lists are
// asked for.
void MarketWatchController::finishStart() {
    const QSizeF frame = screenSize ? screenSize() : windowScreenSize();
    // A screen 1920 wide gives a grid of 2500, one 3840 wide gives 3840.
    gridWidth = frame.width() > minGridWidth ? frame.width() : minGridWidth;
    MainState& state = core().state();
    state.globalScreenSize = frame;
    state.exportPageWidth = gridWidth;

    // Without a "market" type the order window starts with no type chosen; the rest still runs.
    if (const std::optional<Type> market = watchOrderTypes::marketType(arrOrderType)) selectedOrderType.set(*market);
    update();

    getScriptList();
    getUserTabList();
    // Connected last, so lot edits start to drive the quantity only from here on.
    lotController.listen(this, [this](const QString& lots) { onLotsEdited(lots); });
}

void MarketWatchController::onLotsEdited(const QString& lots) {
    const QString normalised = lotQuantity::normalisedLots(lots);
    if (normalised != lots) {
        // Heard again with the new text, which goes on from here.
        lotController.set(normalised);
        return;
    }
    // While the user is typing in the quantity box, the lots must not overwrite it.
    if (qtyFocus()) return;
    if (const std::optional<QString> quantity = lotQuantity::quantityFor(lots, orderScript()->ls, isValidQty()))
        qtyController.set(*quantity);
}

void MarketWatchController::onClose() {
    // An order change made just before the window goes is still written.
    flushRewrites();
    BaseController::onClose();
}

// Tries the focused window's screen, then that of the first visible top-level window, then the
// primary screen. With no screen at all the size is invalid, and finishStart() falls back to the
// minimum grid width.
QSizeF MarketWatchController::windowScreenSize() const {
    QScreen* screen = nullptr;
    if (QWindow* window = QGuiApplication::focusWindow()) screen = window->screen();
    if (!screen) {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible()) {
                screen = window->screen();
                break;
            }
        }
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF();
}

void MarketWatchController::requestGridFocus() {
    if (gridFocusNode())
        gridFocusNode.refresh();
    else
        gridFocusNode.set(true);
}

void MarketWatchController::scrollRight() {
    horizontalScrollController.animateTo(horizontalScrollController.offset() + horizontalStep, horizontalScrollMs,
                                         QEasingCurve::OutCubic);
}

void MarketWatchController::scrollLeft() {
    horizontalScrollController.animateTo(horizontalScrollController.offset() - horizontalStep, horizontalScrollMs,
                                         QEasingCurve::OutCubic);
}

// Brings the row to the top by its offset: row 5 at height 30 scrolls to 150. An invalid index is
// ignored.
void MarketWatchController::upScrollToIndex(int index) {
    if (!rows.isValid(index)) return;
    verticalScrollController.animateTo(index * rowHeight, verticalScrollMs, QEasingCurve::InOutCubic);
}

void MarketWatchController::getHistoryList() {
    isChartLoading.set(true);
    if (chartOpener) chartOpener();
}

MarketWatchController::QuotePtr MarketWatchController::rowAtSelection() const {
    return rows.isValid(selectedScriptIndex) ? rows.at(selectedScriptIndex) : nullptr;
}

void MarketWatchController::retakeSelection() {
    watchSelection::Selection now = watchSelection::retake(rows.arrScript(), selectedScriptIndex, arrTabSymbol_,
                                                           {selectedScript(), selectedSymbolData});
    // Stored before selectedScript is set, so whoever hears that change already finds the matching
    // tab symbol.
    selectedSymbolData = std::move(now.symbolData);
    selectedScript.set(std::move(now.script));
}

watchSelection::RowKey MarketWatchController::rowKey(int row) const {
    return watchSelection::keyOf(rows, arrTabSymbol_, row);
}

int MarketWatchController::rowOf(const watchSelection::RowKey& key) const {
    return watchSelection::rowOf(rows, arrTabSymbol_, key);
}

// Compares records, not indexes: a row move can leave the index as it was and put another quote
// under it.
void MarketWatchController::retakeIfMoved(const QuotePtr& before) {
    if (rowAtSelection() != before) retakeSelection();
}

void MarketWatchController::setTabSymbols(std::vector<SymbolData> symbols) {
    arrTabSymbol_ = std::move(symbols);
    // The first tab symbol of a symbol is the one a quote takes its strike from; the rows' look-up
    // finds it with the row.
    QHash<QString, int> places;
    for (std::size_t i = 0; i < arrTabSymbol_.size(); ++i) {
        // For symbols A, B, A the places are A at 0 and B at 1; the second A is left out.
        if (!places.contains(arrTabSymbol_[i].symbol)) places.insert(arrTabSymbol_[i].symbol, static_cast<int>(i));
    }
    rows.setSymbolValues(std::move(places));
    refreshLeaving();
}

// Collects the names of tab symbols whose removal is being written and tells whether the set
// changed, so callers can skip a redraw. Symbols without an id or a name are passed over. With no
// app core or no writes under way the set becomes empty, which ungreys the rows.
bool MarketWatchController::refreshLeaving() {
    QSet<QString> leaving;
    if (AppCore::exists() && !core().writesInFlight().isEmpty()) {
        const WritesInFlight& registry = core().writesInFlight();
        for (const SymbolData& symbol : arrTabSymbol_) {
            if (symbol.userTabSymbolId && symbol.symbolName &&
                registry.isBusy(writeRecords::tabRow(*symbol.userTabSymbolId)))
                leaving.insert(*symbol.symbolName);
        }
    }
    if (leaving == leavingSymbols_) return false;
    leavingSymbols_ = std::move(leaving);
    return true;
}

// Matched by symbol name, so every row showing that symbol counts as leaving; separators never do.
bool MarketWatchController::isRowLeaving(int row) const {
    if (leavingSymbols_.isEmpty() || !rows.isValid(row) || rows.isBlank(row)) return false;
    return leavingSymbols_.contains(rows.at(row)->symbol);
}

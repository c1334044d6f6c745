// The watch's right-click menu operations; the watch keys run the same ones.

#include <QHash>
#include <algorithm>
#include <utility>

#include "core/Toasts.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchSelection.h"

namespace {

// The first tab symbol of the row's symbol, as every menu action that names a row finds it: a row
// shows the quote stream's name, which is the tab symbol's symbolName (its "symbol" may differ).
const MarketWatchController::SymbolData* menuOpsTabSymbolOf(const std::vector<MarketWatchController::SymbolData>& tab,
                                                            const QString& symbol) {
    // A separator names no symbol.
    if (symbol.isEmpty()) return nullptr;
    // The first entry with the name wins. The result points into the given list, so it must not be
    // kept across a change of that list.
    const auto found = std::find_if(tab.begin(), tab.end(), [&symbol](const MarketWatchController::SymbolData& s) {
        return s.symbolName == symbol;
    });
    return found != tab.end() ? &*found : nullptr;
}

}  // namespace

// Gives -1 when there is no mark, when the marks belong to another tab, or while a load is in
// flight, so the grid never highlights a row by a key from elsewhere.
int MarketWatchController::shownRowOf(const std::optional<watchSelection::RowKey>& key) const {
    if (!key || cutTabIndex_ != selectedTabIndex || loadInFlight_) return -1;
    return rowOf(*key);
}

int MarketWatchController::cutScriptIndex() const { return shownRowOf(cutRow_); }

int MarketWatchController::undoFromIndex() const { return shownRowOf(pastedRow_); }

// Only marks the row: nothing moves or is stored until pasteScript runs.
void MarketWatchController::cutScript() {
    if (!rows.isValid(selectedScriptIndex)) {
        utilities::showWarningToast(cutWarning);
        return;
    }
    cutRow_ = rowKey(selectedScriptIndex);
    // A new cut forgets the last paste, so undoScript has nothing to take back until the next one.
    pastedRow_.reset();
    // The row itself is kept by key, but the place to return it to is kept as an index.
    undoToIndex = selectedScriptIndex;
    cutTabIndex_ = selectedTabIndex;
    update();
}

void MarketWatchController::pasteScript() {
    // Marks of another tab would move a row the user never cut.
    if (!cutRow_ || cutTabIndex_ != selectedTabIndex || loadInFlight_) return;
    if (!rows.isValid(selectedScriptIndex)) return;
    // Looked up by key, because rows may have been added, removed or moved since the cut.
    const int from = rowOf(*cutRow_);
    if (from < 0) {
        utilities::showWarningToast(rowGoneText);
        return;
    }
    // The selected index stays put while the rows move under it, so the quote held before the move
    // shows whether another row is selected now.
    const QuotePtr before = rowAtSelection();
    rows.move(from, selectedScriptIndex);
    // The cut mark becomes the pasted mark, so a second paste needs a new cut. Cutting row 2 and
    // pasting at 5 leaves undoToIndex at 2, where undoScript puts the row back.
    pastedRow_ = std::exchange(cutRow_, std::nullopt);
    retakeIfMoved(before);
    storeScripsInDB();
    update();
}

void MarketWatchController::undoScript() {
    if (!pastedRow_ || undoToIndex == -1) return;
    if (cutTabIndex_ != selectedTabIndex || loadInFlight_) return;
    const int from = rowOf(*pastedRow_);
    if (from < 0) {
        utilities::showWarningToast(rowGoneText);
        return;
    }
    // The old place can be past the end if rows were deleted since the cut; the marks then stay as
    // they are.
    if (!rows.isValid(undoToIndex)) return;
    const QuotePtr before = rowAtSelection();
    rows.move(from, undoToIndex);
    // All four marks are cleared together, so one paste can be undone once.
    cutRow_.reset();
    pastedRow_.reset();
    undoToIndex = -1;
    cutTabIndex_ = -1;
    retakeIfMoved(before);
    storeScripsInDB();
    update();
}

void MarketWatchController::deleteScriptRow(int clickedRow) {
    if (!rows.isValid(clickedRow)) return;
    // A row with a symbol is not removed here: its deletion goes through deleteSymbolFromTab by
    // id. Only a blank row is taken out of the list directly and the new order stored.
    if (!rows.isBlank(clickedRow)) {
        const SymbolData* symbol = menuOpsTabSymbolOf(arrTabSymbol_, rows.at(clickedRow)->symbol);
        if (symbol && symbol->userTabSymbolId) deleteSymbolFromTab(*symbol->userTabSymbolId);
        return;
    }
    const QuotePtr before = rowAtSelection();
    // Counted before the removal, since afterRemoval works from the size the old indexes belong
    // to.
    const int count = rows.size();
    rows.remove(clickedRow);
    // Deleting the selected row selects the one above it: deleting 3 selects 2, and deleting 0
    // leaves no selection (-1).
    if (clickedRow == selectedScriptIndex)
        selectedScriptIndex = rows.isValid(clickedRow - 1) ? clickedRow - 1 : -1;
    else
        selectedScriptIndex = watchSelection::afterRemoval(selectedScriptIndex, clickedRow, count);
    retakeIfMoved(before);
    storeScripsInDB();
    update();
}

// For callers that hold a row while the list can change: the key is turned into an index only at
// the moment of deletion.
void MarketWatchController::deleteScriptRow(const watchSelection::RowKey& key) {
    const int row = rowOf(key);
    if (row < 0) {
        utilities::showWarningToast(rowGoneText);
        return;
    }
    deleteScriptRow(row);
}

// Titles must match exactly, case included. An unknown title gives no value, and fitToSize then
// leaves that column's width alone.
std::optional<double> MarketWatchController::fittedWidth(const QString& title) {
    static const QHash<QString, double> widths = {
        {QStringLiteral("NET CHANGE"), 150}, {QStringLiteral("LUT"), 210},        {QStringLiteral("STRIKE PRICE"), 155},
        {QStringLiteral("EXCHANGE"), 120},   {QStringLiteral("SYMBOL"), 120},     {QStringLiteral("BUY QTY"), 120},
        {QStringLiteral("BUY PRICE"), 120},  {QStringLiteral("SELL PRICE"), 120}, {QStringLiteral("SELL QTY"), 120},
        {QStringLiteral("HIGH"), 120},       {QStringLiteral("LOW"), 120},        {QStringLiteral("OPEN"), 120},
        {QStringLiteral("CLOSE"), 120},      {QStringLiteral("LTP"), 120},        {QStringLiteral("NET CHANGE %"), 120},
        {QStringLiteral("EXPIRY"), 120},
    };
    const auto found = widths.constFind(title);
    return found != widths.constEnd() ? std::optional<double>(*found) : std::nullopt;
}

void MarketWatchController::fitToSize() {
    for (ColumnItem& column : columnList) {
        if (const std::optional<double> width = fittedWidth(column.toString())) column.width = *width;
    }
    update();
}

void MarketWatchController::flipGridLines() {
    isGridLineVisible = !isGridLineVisible;
    update();
}

void MarketWatchController::openScriptInfo(int clickedRow) {
    if (!scriptInfoOpener || !rows.isValid(clickedRow)) return;
    selectedScriptIndex = clickedRow;
    // The window follows the row's live quote, so it holds the row's own record.
    selectedScript.set(rows.at(clickedRow));
    if (const SymbolData* symbol = menuOpsTabSymbolOf(arrTabSymbol_, rows.at(clickedRow)->symbol))
        selectedSymbolData = *symbol;
    // While this is set, openOrderWindow refuses to open an order window.
    isScriptPopupOpen = true;
    scriptInfoOpener();
    update();
}

void MarketWatchController::openScriptInfo(const watchSelection::RowKey& key) {
    if (!scriptInfoOpener) return;
    const int row = rowOf(key);
    if (row < 0) {
        utilities::showWarningToast(rowGoneText);
        return;
    }
    openScriptInfo(row);
}

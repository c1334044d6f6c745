// The watch's right-click menu operations; the watch keys run the same ones.

#include <QHash>
#include <algorithm>

#include "core/Toasts.h"
#include "ui/marketwatch/MarketWatchController.h"

namespace {

// The first tab symbol of the row's symbol, as every menu action that names a row finds it: a row
// shows the quote stream's name, which is the tab symbol's symbolName (its "symbol" may differ).
const MarketWatchController::SymbolData* menuOpsTabSymbolOf(const std::vector<MarketWatchController::SymbolData>& tab,
                                                            const QString& symbol) {
    // A separator names no symbol.
    if (symbol.isEmpty()) return nullptr;
    const auto found = std::find_if(tab.begin(), tab.end(), [&symbol](const MarketWatchController::SymbolData& s) {
        return s.symbolName == symbol;
    });
    return found != tab.end() ? &*found : nullptr;
}

}  // namespace

void MarketWatchController::cutScript() {
    if (!rows.isValid(selectedScriptIndex)) {
        utilities::showWarningToast(cutWarning);
        return;
    }
    cutScriptIndex = undoToIndex = selectedScriptIndex;
    cutTabIndex_ = selectedTabIndex;
    update();
}

void MarketWatchController::pasteScript() {
    // Indices of another tab, or of rows that are gone, would move a row the user never cut.
    if (cutScriptIndex == -1 || cutTabIndex_ != selectedTabIndex || loadInFlight_) return;
    if (!rows.isValid(cutScriptIndex) || !rows.isValid(selectedScriptIndex)) return;
    const QuotePtr before = rowAtSelection();
    rows.move(cutScriptIndex, selectedScriptIndex);
    cutScriptIndex = -1;
    undoFromIndex = selectedScriptIndex;
    retakeIfMoved(before);
    storeScripsInDB();
    update();
}

void MarketWatchController::undoScript() {
    if (undoToIndex == -1 || undoFromIndex == -1) return;
    if (cutTabIndex_ != selectedTabIndex || loadInFlight_) return;
    if (!rows.isValid(undoFromIndex) || !rows.isValid(undoToIndex)) return;
    const QuotePtr before = rowAtSelection();
    rows.move(undoFromIndex, undoToIndex);
    cutScriptIndex = undoToIndex = undoFromIndex = -1;
    cutTabIndex_ = -1;
    retakeIfMoved(before);
    storeScripsInDB();
    update();
}

void MarketWatchController::deleteScriptRow(int clickedRow) {
    if (!rows.isValid(clickedRow)) return;
    if (!rows.isBlank(clickedRow)) {
        const SymbolData* symbol = menuOpsTabSymbolOf(arrTabSymbol_, rows.at(clickedRow)->symbol);
        if (symbol && symbol->userTabSymbolId) deleteSymbolFromTab(*symbol->userTabSymbolId);
        return;
    }
    const QuotePtr before = rowAtSelection();
    rows.remove(clickedRow);
    if (clickedRow == selectedScriptIndex) selectedScriptIndex = rows.isValid(clickedRow - 1) ? clickedRow - 1 : -1;
    retakeIfMoved(before);
    storeScripsInDB();
    update();
}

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
    isScriptPopupOpen = true;
    scriptInfoOpener();
    update();
}

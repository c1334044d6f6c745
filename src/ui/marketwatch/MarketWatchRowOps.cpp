// Row taps and drags of the watch grid.

#include <algorithm>
#include <memory>

#include "core/AppCore.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/ReorderDrop.h"

void MarketWatchController::tapScript(int index) {
    if (!rows.isValid(index)) return;
    selectedScriptIndex = index;
    requestGridFocus();
    const Quote& row = *rows.at(index);
    // Records of their own: the selection, the market picture and the order window change what they
    // hold, and a record a row holds would carry that into the row (and a quote into the wrong row).
    selectedScript.set(std::make_shared<Quote>(row));
    auto forF5 = std::make_shared<Quote>(row);
    forF5->tickTime = clock_->now();
    selectedScriptForF5.set(std::move(forF5));
    if (!row.symbol.isEmpty()) {
        const auto symbol = std::find_if(arrTabSymbol_.begin(), arrTabSymbol_.end(), [&row](const SymbolData& s) {
            return s.symbolName && *s.symbolName == row.symbol;
        });
        if (symbol != arrTabSymbol_.end()) selectedSymbolData = *symbol;
    }
    update();
}

void MarketWatchController::moveScript(int from, int droppedAt) {
    const int to = reorderDrop::targetIndex(from, droppedAt, rows.size());
    if (to < 0) return;
    if (selectedScriptIndex != -1) {
        selectedScriptIndex = -1;
        selectedScript.set(watchRows::blankQuote());
        update();
    }
    rows.move(from, to);
    update();
    storeScripsInDB();
}

bool MarketWatchController::isSocketConnect() const {
    return AppCore::exists() && core().state().isSocketConnect.value_or(false);
}

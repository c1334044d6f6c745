#include "ui/orders/TradeRows.h"

#include <QSet>

namespace tradeRows {

using tradeEventTargets::RowKey;

std::optional<qint64> key(const TradeData& row) {
    if (!row.tradeId) return std::nullopt;
    return row.tradeId->toInt();
}

QString symbolOf(const TradeData& row) { return row.symbolName.value_or(QString()); }

SymbolSlots indexSymbols(const std::vector<TradeData>& rows) {
    SymbolSlots index;
    index.rebuildFromList(rows, &symbolOf);
    return index;
}

QStringList distinctSymbolNames(const std::vector<TradeData>& rows) {
    QStringList names;
    QSet<QString> seen;
    for (const TradeData& row : rows) {
        const auto& name = row.symbolName;
        if (name && !seen.contains(*name)) {
            seen.insert(*name);
            names.push_back(*name);
        }
    }
    return names;
}

bool hasTrade(const Rows& rows, const RowKey& tradeId) {
    if (tradeId.isAbsent()) return !rows.slotsWithoutKey().empty();
    // Every row of that id has the same whole number; a row of another id may share it (5.5 and 5).
    return rows.anySlotOf(tradeId.asInteger(), [&](int slot) { return RowKey(rows.atSlot(slot).tradeId) == tradeId; });
}

void removeTrades(Rows& rows, const RowKey& tradeId) {
    if (!hasTrade(rows, tradeId)) return;
    if (tradeId.isAbsent()) {
        rows.removeRowsWithoutKey();
        return;
    }
    // The rows go by the grid's id, so those that share the whole number go with them.
    rows.removeRows(tradeId.asInteger());
}

}  // namespace tradeRows

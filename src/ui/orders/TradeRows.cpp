#include "ui/orders/TradeRows.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <utility>

namespace tradeRows {

std::optional<qint64> key(const TradeData& row) {
    if (!row.tradeId) return std::nullopt;
    return row.tradeId->toInt();
}

void indexSymbols(SymbolIndex& index, const std::vector<TradeData>& rows) {
    index.rebuild(
        rows, [](const TradeData& row) { return std::array<const TradeData*, 1>{&row}; },
        [](const TradeData* row) { return row->symbolName.value_or(QString()); });
}

QStringList symbolNames(const std::vector<TradeData>& rows, int firstRow) {
    QStringList names;
    for (std::size_t i = static_cast<std::size_t>(std::max(firstRow, 0)); i < rows.size(); ++i)
        if (const auto& name = rows[i].symbolName) names.push_back(*name);
    return names;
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

TradeSymbols::TradeSymbols(Rows& rows, QObject* context) : rows_(rows) {
    const auto mark = [this] { stale_ = true; };
    QObject::connect(&rows, &QAbstractItemModel::modelReset, context, mark);
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, context, mark);
    QObject::connect(&rows, &QAbstractItemModel::rowsMoved, context, mark);
    QObject::connect(&rows, &QAbstractItemModel::layoutChanged, context, mark);
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, context, [this] {
        if (!inserting_) stale_ = true;
    });
}

void TradeSymbols::rebuild() {
    indexSymbols(index_, rows_.rows());
    stale_ = false;
}

void TradeSymbols::take(SymbolIndex index) {
    index_ = std::move(index);
    stale_ = false;
}

void TradeSymbols::insertAtTop(TradeData&& trade) {
    const QString symbol = trade.symbolName.value_or(QString());
    inserting_ = true;
    rows_.insertRow(0, std::move(trade));
    inserting_ = false;
    if (!stale_) index_.insertRowAtTop(symbol);
}

bool hasTrade(const std::vector<TradeData>& rows, const tradeEventTargets::RowKey& tradeId) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const TradeData& r) { return tradeEventTargets::RowKey(r.tradeId) == tradeId; });
}

void removeTrades(Rows& rows, const tradeEventTargets::RowKey& tradeId) {
    if (!hasTrade(rows.rows(), tradeId)) return;
    if (tradeId.isAbsent()) {
        std::vector<TradeData> kept;
        for (const TradeData& r : rows.rows())
            if (!tradeEventTargets::RowKey(r.tradeId).isAbsent()) kept.push_back(r);
        rows.setRows(std::move(kept));
        return;
    }
    for (const TradeData& r : rows.rows()) {
        if (tradeEventTargets::RowKey(r.tradeId) != tradeId) continue;
        const qint64 id = *key(r);
        while (rows.removeRow(id)) {
        }
        return;
    }
}

}  // namespace tradeRows

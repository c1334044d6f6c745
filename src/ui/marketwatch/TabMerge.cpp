/*
 * Lays a tab's symbols out by its stored row order. Table records or the rows on show are first
 * brought into one form, a list of position and symbol pairs; merge() then fills a blank row for
 * each pair and appends the symbols that have none. Inside merge() the rows and the order keep the
 * same length, so an index found in one is valid in the other.
 */
#include "ui/marketwatch/TabMerge.h"

#include <QHash>

#include "model/Json.h"

namespace tabMerge {

StoredOrder fromTable(const std::vector<StoredScript>& rows) {
    StoredOrder order;
    order.reserve(rows.size());
    for (const StoredScript& row : rows) order.emplace_back(QString::number(row.position), row.scriptId);
    return order;
}

StoredOrder fromRows(const std::vector<watchRows::QuotePtr>& rows) {
    StoredOrder order;
    order.reserve(rows.size());
    // Positions are numbered afresh from 0 here, whereas fromTable() keeps the numbers the records
    // hold.
    for (std::size_t k = 0; k < rows.size(); ++k) order.emplace_back(QString::number(k), rows[k]->symbol);
    return order;
}

watchRows::QuotePtr quoteFromSymbol(const SymbolData& symbol) {
    // One parser for every row made on the UI thread; a row is made from the symbol's written form.
    static json::Parser parser;
    const std::optional<json::Object> root = parser.parseObject(symbol.toJson().dump());
    if (!root) throw json::ReadError({}, "the symbol's JSON form is not an object");
    return std::make_shared<watchRows::Quote>(watchRows::Quote::fromJson(*root));
}

watchRows::WatchRow rowFromSymbol(const SymbolData& symbol) {
    watchRows::QuotePtr quote = quoteFromSymbol(symbol);
    // A separate object with equal values, so comparing the two finds no rise or fall until one of
    // them changes.
    watchRows::QuotePtr previous = std::make_shared<watchRows::Quote>(*quote);
    return {std::move(quote), std::move(previous)};
}

Result merge(const StoredOrder& stored, const std::vector<SymbolData>& symbols) {
    Result out;
    out.order = stored;
    out.rows.reserve(stored.size() + symbols.size());
    for (std::size_t i = 0; i < stored.size(); ++i) out.rows.push_back(watchRows::blankRow());

    // The first entry of each symbol, kept as entries are appended.
    QHash<QString, std::size_t> firstEntry;
    for (std::size_t i = 0; i < out.order.size(); ++i) {
        // When the stored order names a symbol twice, only its first entry is remembered, and the
        // later one stays blank.
        if (!firstEntry.contains(out.order[i].second)) firstEntry.insert(out.order[i].second, i);
    }

    for (const SymbolData& symbol : symbols) {
        watchRows::WatchRow row;
        try {
            row = rowFromSymbol(symbol);
        } catch (const json::ReadError&) {
            // Rows already filled or appended are kept; the symbols after this one are not looked
            // at.
            out.complete = false;
            return out;
        }
        const auto found = firstEntry.constFind(symbol.symbol);
        if (found != firstEntry.cend()) {
            // A symbol that comes twice in the reply lands here the second time, and its later row
            // replaces the earlier one.
            out.rows[*found] = std::move(row);
            continue;
        }
        // Taken before the order grows: with three entries stored, the new one gets position 3,
        // which is also the index its row gets below.
        const std::size_t c = out.order.size();
        out.order.emplace_back(QString::number(c), symbol.symbol);
        firstEntry.insert(symbol.symbol, c);
        out.added.push_back({static_cast<std::int64_t>(c), symbol.symbol});
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace tabMerge

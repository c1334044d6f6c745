/*
 * Turns TradeData rows into the texts that name them, and finds, replaces and removes rows of a
 * grid model by trade id. The model indexes rows by whole number only, so a lookup first takes
 * that index's candidates and then compares the full RowKey. Edits work on slots, while PageRows
 * repeats them on just the rows from its first row down and adjusts the shared record count. For a
 * new list, digestList prepares the symbol index and names that takeSymbols later installs and
 * subscribes.
 */
#include "ui/orders/TradeRows.h"

#include <QSet>

#include "model/NumText.h"
#include "net/SymbolSubscription.h"
#include "ui/orders/OrderTerms.h"

namespace tradeRows {

using tradeEventTargets::RowKey;

// Different ids can share this key, so a match on it alone does not prove that two rows are the
// same trade.
std::optional<qint64> key(const TradeData& row) {
    if (!row.tradeId) return std::nullopt;
    return row.tradeId->toInt();
}

QString symbolOf(const TradeData& row) { return row.symbolName.value_or(QString()); }

QString contractOf(const TradeData& row) { return row.symbolTitle.value_or(row.symbolName.value_or(QString())); }

namespace {

// Only the exact text "buy" gives Buy; a different text or a missing type reads as Sell.
QString sideOf(const TradeData& row) {
    return row.tradeType == QLatin1String("buy") ? QStringLiteral("Buy") : QStringLiteral("Sell");
}
QString number(const std::optional<Num>& n) { return n ? numText::asReceived(*n) : QStringLiteral("-"); }

}  // namespace

QString orderLine(const TradeData& row) {
    return QStringLiteral("%1, %2 %3 at %4")
        .arg(contractOf(row), sideOf(row), number(row.totalQuantity), number(row.price));
}

QString pendingOrderLine(const TradeData& row, bool withUser) {
    const QString type = row.orderType.value_or(QString());
    QString terms;
    if (type == orderTerms::limit) {
        terms = QStringLiteral("limit ") + number(row.price);
    } else if (type == orderTerms::stopLoss) {
        // The trigger travels as stopLoss; an order read without it waits at its price.
        const bool hasTrigger = row.stopLoss && row.stopLoss->toDouble() != 0;
        // A trigger of 0 counts as none: stopLoss 0 with price 1423.4 gives "stop loss, trigger
        // 1423.4".
        terms = QStringLiteral("stop loss, trigger ") + number(hasTrigger ? row.stopLoss : row.price);
    } else if (type == orderTerms::market) {
        terms = QStringLiteral("market");
    } else {
        // The type's display text comes first, then its id, in lower case; when the result is
        // empty the line reads "at 990".
        const QString named = row.orderTypeValue.value_or(type).toLower();
        terms = (named.isEmpty() ? QStringLiteral("at") : named) + QLatin1Char(' ') + number(row.price);
    }
    const QString line =
        QStringLiteral("%1, %2 %3, %4").arg(contractOf(row), sideOf(row), number(row.totalQuantity), terms);
    const QString user = row.userName.value_or(QString());
    return withUser && !user.isEmpty() ? user + QStringLiteral(": ") + line : line;
}

// Comparing neighbours is enough, because the loop ends at the first difference and so all rows
// before it are equal. An empty list or a single row gives false.
bool holdsSeveralUsers(const Rows& rows) {
    std::optional<QString> first;
    for (const TradeData& row : rows.rows()) {
        const QString user = row.userId ? numText::asReceived(*row.userId) : row.userName.value_or(QString());
        if (first && user != *first) return true;
        first = user;
    }
    return false;
}

SymbolSlots indexSymbols(const std::vector<TradeData>& rows) {
    SymbolSlots index;
    index.rebuildFromList(rows, &symbolOf);
    return index;
}

// The set answers whether a name was met and the list keeps the order: NIFTY, GOLD, NIFTY gives
// NIFTY, GOLD. Rows without a name are passed over.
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

int removeTrades(Rows& rows, const RowKey& tradeId) {
    // The exact check has to come first: with only 5 held, a request to remove 5.5 would otherwise
    // take out row 5, as both have the key 5.
    if (!hasTrade(rows, tradeId)) return 0;
    if (tradeId.isAbsent()) return rows.removeRowsWithoutKey();
    // The rows go by the grid's id, so those that share the whole number go with them.
    return rows.removeRows(tradeId.asInteger());
}

// Unlike hasTrade, an absent id finds nothing here even when rows without an id exist, so such a
// record cannot replace an arbitrary one of them.
int slotOfTrade(const Rows& rows, const RowKey& tradeId) {
    if (tradeId.isAbsent()) return Rows::noSlot;
    int found = Rows::noSlot;
    rows.anySlotOf(tradeId.asInteger(), [&](int slot) {
        if (RowKey(rows.atSlot(slot).tradeId) != tradeId) return false;
        found = slot;
        return true;
    });
    return found;
}

const TradeData* atSlotOrNone(const Rows& rows, int slot) {
    return slot == Rows::noSlot ? nullptr : &rows.atSlot(slot);
}

void replaceAt(Rows& rows, int slot, TradeData&& trade) {
    if (rows.atSlot(slot).symbolName == trade.symbolName) {
        // The row keeps following its symbol's quotes; every cell of it is announced.
        rows.updateAtSlot(slot,
                          [&](TradeData& held) {
                              // The held row's scriptData must move into the new record before
                              // that record overwrites the row; the other way round it would be
                              // lost.
                              trade.scriptData = std::move(held.scriptData);
                              held = std::move(trade);
                              return true;
                          },
                          {});
        rows.markChanged(rows.rowOfSlot(slot));
        return;
    }
    // The row number is read while the slot still exists, since the removal ends the slot and the
    // insert needs the position.
    const int row = rows.rowOfSlot(slot);
    rows.removeAtSlot(slot);
    rows.insertRow(row, std::move(trade));
}

// Blank text counts as no choice, but other text is returned as it came, its outer spaces
// included.
std::optional<QString> chosenText(const std::optional<QString>& id) {
    if (!id || id->trimmed().isEmpty()) return std::nullopt;
    return id;
}

bool isClient(const myUserListModelClass::UserData& user) { return user.role && user.role->toInt() == 4; }

bool replaceTrade(Rows& rows, TradeData&& trade) {
    const int slot = slotOfTrade(rows, RowKey(trade.tradeId));
    if (slot == Rows::noSlot) return false;
    replaceAt(rows, slot, std::move(trade));
    return true;
}

void insertAtTop(Rows& rows, Observable<std::int64_t>& count, TradeData&& trade) {
    rows.insertRow(0, std::move(trade));
    moveCount(count, 1);
}

// The count stops at zero: 2 moved by -3 gives 0. A move of 0 does not touch the observable.
void moveCount(Observable<std::int64_t>& count, int by) {
    if (by != 0) count.set(std::max<std::int64_t>(0, count() + by));
}

// The type is erased for the caller; takeSymbols casts the pointer back to ListDigest, so both
// must change together.
std::shared_ptr<const void> digestList(const std::vector<TradeData>& rows) {
    auto digest = std::make_shared<ListDigest>();
    digest->symbols = indexSymbols(rows);
    digest->names = distinctSymbolNames(rows);
    return digest;
}

// Only a successful page gets the zeros; a failure passes through as fromReply made it.
PageOutcome<TradeData> pageOf(std::optional<AllApiCallService::MyTradeListModel> reply) {
    PageOutcome<TradeData> page = listPages::fromReply(std::move(reply));
    if (page) {
        if (!page->totalPage) page->totalPage = 0;
        if (!page->totalCount) page->totalCount = 0;
    }
    return page;
}

// This must run before the page's rows join the model, or each row with an id would find itself
// there and be dropped.
void dropHeld(const Rows& rows, std::vector<TradeData>& page) {
    std::erase_if(page, [&](const TradeData& row) {
        const RowKey id(row.tradeId);
        return !id.isAbsent() && hasTrade(rows, id);
    });
}

int PageRows::slotOf(const RowKey& tradeId) const {
    // The limit applies to the row position, not the slot number: with firstRow_ 50, a match at
    // row 12 is passed over and one at row 50 counts.
    const auto onPage = [&](int slot) { return rows_.rowOfSlot(slot) >= firstRow_; };
    if (tradeId.isAbsent()) {
        for (const int slot : rows_.slotsWithoutKey())
            if (onPage(slot)) return slot;
        return Rows::noSlot;
    }
    int found = Rows::noSlot;
    rows_.anySlotOf(tradeId.asInteger(), [&](int slot) {
        if (!onPage(slot) || RowKey(rows_.atSlot(slot).tradeId) != tradeId) return false;
        found = slot;
        return true;
    });
    return found;
}

// The pointer leads into the model's own row, so use it before the next edit of the rows.
const TradeData* PageRows::heldTrade(const RowKey& tradeId) const { return atSlotOrNone(rows_, slotOf(tradeId)); }

// Here the full id decides for each row, so removing 5.5 leaves a row 5 on the page, whereas the
// free removeTrades takes both.
void PageRows::removeTrades(const RowKey& tradeId) {
    // A removal may number the slots anew: each is looked up again.
    int removed = 0;
    for (int slot = slotOf(tradeId); slot != Rows::noSlot; slot = slotOf(tradeId)) {
        rows_.removeAtSlot(slot);
        ++removed;
    }
    // The count moves once for the whole removal, and not at all when nothing matched.
    moveCount(count_, -removed);
}

bool PageRows::replaceTrade(TradeData&& trade) {
    const RowKey id(trade.tradeId);
    // slotOf would accept an absent id and return the first row without one, so that case is
    // excluded before the lookup.
    const int slot = id.isAbsent() ? Rows::noSlot : slotOf(id);
    if (slot == Rows::noSlot) return false;
    replaceAt(rows_, slot, std::move(trade));
    return true;
}

void takeSymbols(TradeSymbols& symbols, const std::shared_ptr<const void>& digest, const Rows& rows, int firstRow) {
    // A null digest means the rows were not prepared beforehand, and the work is done here from
    // the model.
    if (const auto* made = static_cast<const ListDigest*>(digest.get())) {
        symbols.take(made->symbols);
        // A name's repeats change nothing in the subscription: each once is the same.
        symbolSubscription::subscribe(made->names);
    } else {
        // A new list leaves the index stale; a page's rows went into it as they came.
        symbols.rebuildIfStale();
        symbolSubscription::subscribe(symbolNames(rows.rows(), firstRow));
    }
}

}  // namespace tradeRows

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/TradeEventTargets.h"
#include "model/Observable.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "net/AllApiCallService.h"
#include "ui/grid/GridListController.h"
#include "ui/grid/GridRowModel.h"
#include "ui/grid/ShownList.h"
#include "ui/grid/SymbolSlots.h"

// What the order and trade lists do alike with their rows of TradeData: the row id, the event
// channel's row edits and, for the pending orders, which alone show a live price, the symbol index
// quotes use and the new names a page brings.
namespace tradeRows {

using myTradeListModelClass::TradeData;
using Rows = GridRowModel<TradeData, qint64>;

// What a list of orders or trades was asked with: whether any filter was used (an "ALL" entry's -1
// counts, as the server receives it), and the filter events judge their rows against.
struct ListFilter {
    bool applied = false;
    tradeEventTargets::TradeFilter filter;
};

// The grid's row id: the tradeId.
std::optional<qint64> key(const TradeData& row);

QString symbolOf(const TradeData& row);

// The order's contract as its row shows it: its title, else its symbol.
QString contractOf(const TradeData& row);

// A trade as a confirmation names it: contract, side, quantity at price ("BANKNIFTY FEB 52400 PE,
// Buy 1 at 990"), the numbers as received.
QString orderLine(const TradeData& row);

// A pending order as a question on it names it: its user where `withUser`, contract, side and
// quantity, and its type with the price it waits for ("client2: BANKNIFTY FEB 52400 PE, Buy 1, limit
// 990"; "…, Buy 1400, stop loss, trigger 1423.4"), the numbers as received.
QString pendingOrderLine(const TradeData& row, bool withUser);

// The rows are orders of more than one user: a question then names the user.
bool holdsSeveralUsers(const Rows& rows);

// Where each symbol's rows stand in a new list (off the UI thread for a large one).
SymbolSlots indexSymbols(const std::vector<TradeData>& rows);

// The symbol names of rows [firstRow, end), in row order.
template <class RowRange>
QStringList symbolNames(const RowRange& rows, int firstRow = 0) {
    QStringList names;
    for (std::size_t i = static_cast<std::size_t>(std::max(firstRow, 0)); i < rows.size(); ++i)
        if (const auto& name = rows[i].symbolName) names.push_back(*name);
    return names;
}
// The same, each name once, where it first appears: what a subscription takes from a long list.
QStringList distinctSymbolNames(const std::vector<TradeData>& rows);

// What a new list brings, made off the UI thread for a large one: where its symbols stand and the
// names to subscribe.
struct ListDigest {
    SymbolSlots symbols;
    QStringList names;
};
std::shared_ptr<const void> digestList(const std::vector<TradeData>& rows);

// The symbol index of a list's rows, kept in step with them (see ModelSymbolSlots).
class TradeSymbols : public ModelSymbolSlots<Rows> {
public:
    TradeSymbols(Rows& rows, QObject* context) : ModelSymbolSlots(rows, context, &symbolOf) {}
};

// A loaded page's symbols: a new list's digest taken whole, or a page's rows [firstRow, end) indexed
// and subscribed here.
void takeSymbols(TradeSymbols& symbols, const std::shared_ptr<const void>& digest, const Rows& rows, int firstRow);

// Rows match by RowKey (5 and 5.0 alike); the grid's index finds the candidates by their whole number.
bool hasTrade(const Rows& rows, const tradeEventTargets::RowKey& tradeId);
// Every row of that id (every row without one for an absent id), one removal each, top first; how many went.
int removeTrades(Rows& rows, const tradeEventTargets::RowKey& tradeId);
// The slot of the first row of that id; noSlot when none holds it or the id is absent.
int slotOfTrade(const Rows& rows, const tradeEventTargets::RowKey& tradeId);
// The row of that slot; none for noSlot.
const TradeData* atSlotOrNone(const Rows& rows, int slot);
// The record in place of the row at `slot`, where that row stands; one of another symbol goes in by a
// removal and an insert at the same row, so the symbol index follows.
void replaceAt(Rows& rows, int slot, TradeData&& trade);
// The same for the first row of the record's id; false, the record left as it was, when none holds it.
bool replaceTrade(Rows& rows, TradeData&& trade);
// A new row at the top, counted.
void insertAtTop(Rows& rows, Observable<std::int64_t>& count, TradeData&& trade);

// A text filter box's choice as a filter: none for nothing chosen (ids: idRules::chosenId).
std::optional<QString> chosenText(const std::optional<QString>& id);
// The chosen user is a client: it has no down-line.
bool isClient(const myUserListModelClass::UserData& user);

// The list's record count follows the rows events take away or bring.
void moveCount(Observable<std::int64_t>& count, int by);

// A page of the order list's reply; one without paging numbers allows no further page and counts no
// records. A failure says what the server's refusal said.
PageOutcome<TradeData> pageOf(std::optional<AllApiCallService::MyTradeListModel> reply);

// Leaves out of a next page each row whose id the list holds already: the server pages by offset, so
// a row an event put at the top pushes the next page back onto rows shown. Rows without an id stay.
void dropHeld(const Rows& rows, std::vector<TradeData>& page);

// The rows a next page brought, [firstRow, end), for the event edits made while it loaded: made again
// here, they take out what the page brought from before the event. What an event put in stands at
// the top already, so nothing is put in here.
class PageRows : public tradeEventTargets::TradeRowsTarget {
public:
    PageRows(Rows& rows, int firstRow, tradeEventTargets::TradeRowsTarget& list, Observable<std::int64_t>& count)
        : rows_(rows), firstRow_(firstRow), list_(list), count_(count) {}

    bool isFiltered() const override { return list_.isFiltered(); }
    tradeEventTargets::TradeFilter shownFilter() const override { return list_.shownFilter(); }
    void reloadForEvent() override { list_.reloadForEvent(); }
    bool replaceTrade(TradeData&& trade) override;
    bool hasTrade(const tradeEventTargets::RowKey& tradeId) const override { return slotOf(tradeId) != Rows::noSlot; }
    const TradeData* heldTrade(const tradeEventTargets::RowKey& tradeId) const override;
    void removeTrades(const tradeEventTargets::RowKey& tradeId) override;
    void insertTradeAtTop(TradeData&& trade) override { (void)trade; }
    void refresh() override { list_.refresh(); }

private:
    // The slot of the page's first row of that id; noSlot when the page holds none.
    int slotOf(const tradeEventTargets::RowKey& tradeId) const;

    Rows& rows_;
    int firstRow_;
    tradeEventTargets::TradeRowsTarget& list_;
    Observable<std::int64_t>& count_;
};

}  // namespace tradeRows

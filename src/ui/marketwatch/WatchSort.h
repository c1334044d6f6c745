#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/tableColumnsModelClass.h"
#include "ui/marketwatch/BlankRows.h"

// Sorting the watch from its column headers: which titles sort, by what, and the header tap rule.
namespace watchSort {

// The fields the sortable columns sort by.
enum class Key { Exchange, Symbol, Expiry, Tbq, Bid, Ask, Tsq, Ch, Chp, Open, High, Low, Close, Ltp, StrikePrice };

// The key of a column title; none for the columns that do not sort ("ARROW", "TBQ", "TSQ", "LUT",
// "LOWER CKT", "UPPER CKT", and any other).
std::optional<Key> keyFor(const QString& title);

// A strict weak order: texts by UTF-16 code units (case-sensitive), expiries by instant, numbers by
// value; descending or ascending. A row without the key's value (no expiry, tbq, tsq or strike)
// goes after every row that has one, in either direction.
bool goesBefore(Key key, const watchRows::Quote& a, const watchRows::Quote& b, bool descending);

// The rows' indices in sorted order; rows of equal keys keep their order.
std::vector<int> sortedOrder(const std::vector<watchRows::QuotePtr>& rows, Key key, bool descending);

// A tap on the header of column `tapped`: true when that header was already marked, so the tap
// sorts by it; otherwise every column's mark and sort direction are cleared and `tapped` is marked.
bool tapHeader(std::vector<tableColumnsModelClass::ColumnItem>& columns, std::size_t tapped);

// The next direction of a marked column about to sort: 1 (descending) after 0 or -1, -1 (ascending)
// after 1; none for any other value, which does not sort.
std::optional<int> nextDirection(int sortDirection);

}  // namespace watchSort

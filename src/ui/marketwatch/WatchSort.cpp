/*
 * Orders the watch's rows by one column and applies the header tap rule. keyFor turns a column
 * title into a Key, compareBy reads that field from two quotes, and goesBefore turns the outcome
 * into the before-or-not answer that sortedOrder sorts with. tapHeader and nextDirection handle
 * the marks and directions: a first tap only marks a column, and a later tap on it reports that it
 * should sort. The rows themselves are not moved; sortedOrder returns indices for the caller to
 * apply.
 */
#include "ui/marketwatch/WatchSort.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace watchSort {

namespace {

// -1, 0 or 1 for values that are both there.
template <class T>
int threeWay(const T& a, const T& b) {
    // Uses only operator<, so a type needs no other comparison; when neither value is below the
    // other the result is 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Both ranges are bounded by size(), so nothing depends on a terminator. "Z" (0x5A) comes before
// "a" (0x61), and "AB" comes before "ABC" because a prefix is the lesser text. The second
// comparison, with the sides swapped, tells greater from equal.
int compareText(const QString& a, const QString& b) {
    const char16_t* x = QStringView(a).utf16();
    const char16_t* y = QStringView(b).utf16();
    const bool less = std::lexicographical_compare(x, x + a.size(), y, y + b.size());
    if (less) return -1;
    return std::lexicographical_compare(y, y + b.size(), x, x + a.size()) ? 1 : 0;
}

// Compares through double, so 5 and 5.0 tie.
int compareNumber(const Num& a, const Num& b) { return threeWay(a.toDouble(), b.toDouble()); }

// Both absent: equal. One absent: it ranks after the other, whatever the direction, so the result
// is given in the direction's own terms by the caller.
enum class Presence { Both, None, OnlyA, OnlyB };

template <class T>
Presence presence(const std::optional<T>& a, const std::optional<T>& b) {
    if (a && b) return Presence::Both;
    if (!a && !b) return Presence::None;
    return a ? Presence::OnlyA : Presence::OnlyB;
}

// What the rows hold under the key: compared, or which of them lacks it.
struct Comparison {
    // The defaults describe a tie between two present values, which goesBefore answers with false.
    Presence presence = Presence::Both;
    int order = 0;
};

template <class T, class Compare>
Comparison compareOptional(const std::optional<T>& a, const std::optional<T>& b, Compare compare) {
    const Presence p = presence(a, b);
    // The values are dereferenced only when both are there; otherwise order stays 0 and goesBefore
    // decides on presence alone.
    return {p, p == Presence::Both ? compare(*a, *b) : 0};
}

// Fields that are plain values in the quote are marked Both, and only the optional ones go through
// compareOptional. A new Key needs a case here as well as a title in keyFor.
Comparison compareBy(Key key, const watchRows::Quote& a, const watchRows::Quote& b) {
    switch (key) {
        case Key::Exchange:
            return {Presence::Both, compareText(a.exchange, b.exchange)};
        case Key::Symbol:
            return {Presence::Both, compareText(a.symbol, b.symbol)};
        case Key::Expiry:
            return compareOptional(a.expiry, b.expiry, [](const DateTime& x, const DateTime& y) {
                // Expiries are compared as whole microseconds since the epoch, so how a date is
                // displayed has no effect.
                return threeWay(x.epochMicros(), y.epochMicros());
            });
        case Key::Tbq:
            return compareOptional(a.tbq, b.tbq, compareNumber);
        case Key::Tsq:
            return compareOptional(a.tsq, b.tsq, compareNumber);
        case Key::StrikePrice:
            return compareOptional(a.strikePrice, b.strikePrice, compareNumber);
        case Key::Bid:
            return {Presence::Both, compareNumber(a.bid, b.bid)};
        case Key::Ask:
            return {Presence::Both, compareNumber(a.ask, b.ask)};
        case Key::Ch:
            return {Presence::Both, compareNumber(a.ch, b.ch)};
        case Key::Chp:
            return {Presence::Both, compareNumber(a.chp, b.chp)};
        case Key::Open:
            return {Presence::Both, compareNumber(a.open, b.open)};
        case Key::High:
            return {Presence::Both, compareNumber(a.high, b.high)};
        case Key::Low:
            return {Presence::Both, compareNumber(a.low, b.low)};
        case Key::Close:
            return {Presence::Both, compareNumber(a.close, b.close)};
        case Key::Ltp:
            return {Presence::Both, compareNumber(a.ltp, b.ltp)};
    }
    // Reached only by a value outside the enum, which then ties with everything.
    return {};
}

}  // namespace

std::optional<Key> keyFor(const QString& title) {
    // Built once, on the first call. The lookup is exact and case-sensitive, so "Ltp" finds
    // nothing.
    static const QHash<QString, Key> keys = {
        {QStringLiteral("EXCHANGE"), Key::Exchange},
        {QStringLiteral("SYMBOL"), Key::Symbol},
        {QStringLiteral("EXPIRY"), Key::Expiry},
        {QStringLiteral("BUY QTY"), Key::Tbq},
        {QStringLiteral("BUY PRICE"), Key::Bid},
        {QStringLiteral("SELL PRICE"), Key::Ask},
        {QStringLiteral("SELL QTY"), Key::Tsq},
        {QStringLiteral("NET CHANGE"), Key::Ch},
        {QStringLiteral("NET CHANGE %"), Key::Chp},
        {QStringLiteral("OPEN"), Key::Open},
        {QStringLiteral("HIGH"), Key::High},
        {QStringLiteral("LOW"), Key::Low},
        {QStringLiteral("CLOSE"), Key::Close},
        {QStringLiteral("LTP"), Key::Ltp},
        {QStringLiteral("STRIKE PRICE"), Key::StrikePrice},
    };
    const auto found = keys.constFind(title);
    if (found == keys.cend()) return std::nullopt;
    return *found;
}

// Presence is settled before the direction is looked at, which is what keeps rows without a value
// at the end both ways. Ties give false in either direction, as std::stable_sort requires of its
// comparison.
bool goesBefore(Key key, const watchRows::Quote& a, const watchRows::Quote& b, bool descending) {
    const Comparison c = compareBy(key, a, b);
    switch (c.presence) {
        case Presence::None:
            return false;
        case Presence::OnlyA:
            return true;
        case Presence::OnlyB:
            return false;
        case Presence::Both:
            break;
    }
    // Descending flips the test instead of negating the whole result; a negated "less" would
    // answer true for equal rows.
    return descending ? c.order > 0 : c.order < 0;
}

// Strikes 5, 9, none, 9 give 1, 3, 0, 2 descending and 0, 1, 3, 2 ascending: the two nines keep
// their order and the empty one stays last. Each pointer in rows must be non-null, since the
// comparison dereferences it.
std::vector<int> sortedOrder(const std::vector<watchRows::QuotePtr>& rows, Key key, bool descending) {
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return goesBefore(key, *rows[static_cast<std::size_t>(a)], *rows[static_cast<std::size_t>(b)], descending);
    });
    return order;
}

bool tapHeader(std::vector<tableColumnsModelClass::ColumnItem>& columns, std::size_t tapped) {
    if (tapped >= columns.size()) return false;
    // A marked column returns before the loop, so its sortDirection survives for nextDirection to
    // step from.
    if (columns[tapped].isSortColumn) return true;
    for (auto& column : columns) {
        column.isSortColumn = false;
        column.sortDirection = 0;
    }
    columns[tapped].isSortColumn = true;
    return false;
}

// From a freshly marked column the sequence is 0, 1, -1, 1 and so on. The caller must store the
// result in the column, as nothing here writes it back.
std::optional<int> nextDirection(int sortDirection) {
    if (sortDirection == 0 || sortDirection == -1) return 1;
    if (sortDirection == 1) return -1;
    return std::nullopt;
}

}  // namespace watchSort

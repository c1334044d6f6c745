/*
 * Keeps the watch's quotes and previous quotes in two parallel lists and finds a symbol's rows
 * through an index. Inserting, removing, moving and clearing tell the views first, change both
 * lists, mark the index stale and tell the views again. The next find rebuilds a stale index, so
 * several changes in a row cost one rebuild.
 */
#include "ui/marketwatch/WatchRows.h"

#include <algorithm>
#include <iterator>

#include "model/SymbolIds.h"

namespace {

// The element at `from` goes to `to`; the ones between shift by one.
template <class Vector>
void watchRowsShift(Vector& list, int from, int to) {
    const auto a = list.begin() + from;
    const auto b = list.begin() + to;
    // With [A, B, C, D], 0 to 2 gives [B, C, A, D] and 2 to 0 gives [C, A, B, D].
    if (from < to)
        std::rotate(a, a + 1, b + 1);
    else
        std::rotate(b, a, a + 1);
}

}  // namespace

WatchRows::WatchRows(QObject* parent) : QObject(parent) {}

// takeQuote and takeQuotes do not mark the index stale, so it stays right only while the slots
// they fill keep their symbols.
void WatchRows::buildIndex() const {
    first_.clear();
    // The reference is good until the next call, which may resize first_ and move its elements.
    const auto entry = [this](const QString& symbol) -> Found& {
        const auto id = static_cast<std::size_t>(symbolIds::idOf(symbol));
        if (id >= first_.size()) first_.resize(id + 1);
        return first_[id];
    };
    for (int i = 0; i < size(); ++i) {
        // The first row of a symbol shown twice keeps the entry.
        const QString& symbol = script_[static_cast<std::size_t>(i)]->symbol;
        if (!symbol.isEmpty()) {
            Found& found = entry(symbol);
            if (found.row < 0) found.row = i;
        }
        const QString& before = previous_[static_cast<std::size_t>(i)]->symbol;
        if (!before.isEmpty()) {
            Found& found = entry(before);
            if (found.previous < 0) found.previous = i;
        }
    }
    // Symbols without a row get an entry too, so find may give a value together with row -1.
    for (auto v = values_.cbegin(); v != values_.cend(); ++v)
        if (!v.key().isEmpty()) entry(v.key()).value = v.value();
    indexed_ = true;
}

void WatchRows::listenQuotes(QObject* context, std::function<void(int row, bool previousReplaced)> listener) {
    // Those whose context went are let go as another comes.
    std::erase_if(quoteListeners_, [](const QuoteListener& l) { return l.bound && l.context.isNull(); });
    // `bound` tells a listener given no context from one whose context is gone, as the pointer is
    // null in both cases. A listener must not add another while it is being told, since tellQuote
    // is walking this list.
    quoteListeners_.push_back({QPointer<QObject>(context), context != nullptr, std::move(listener)});
}

void WatchRows::listenQuotes(QObject* context, std::function<void(int row)> listener) {
    listenQuotes(context, [listener = std::move(listener)](int row, bool) { listener(row); });
}

void WatchRows::setSymbolValues(QHash<QString, int> values) {
    values_ = std::move(values);
    indexChanged();
}

WatchRows::Found WatchRows::find(const QString& symbol) const {
    if (!indexed_) buildIndex();
    if (symbol.isEmpty()) return {};
    // A symbol numbered after the last build may lie past the end of first_ and counts as not
    // found.
    const int id = symbolIds::find(symbol);
    return id >= 0 && static_cast<std::size_t>(id) < first_.size() ? first_[static_cast<std::size_t>(id)] : Found{};
}

void WatchRows::insert(int index, WatchRow row) {
    std::vector<WatchRow> one;
    one.push_back(std::move(row));
    insert(index, std::move(one));
}

void WatchRows::insert(int index, std::vector<WatchRow> rows) {
    if (rows.empty()) return;
    // Clamped before the signal, so that the views hear the real place: with 3 rows, 9 becomes 3
    // and -1 becomes 0.
    index = std::clamp(index, 0, size());
    const auto at = static_cast<std::ptrdiff_t>(index);
    emit rowsAboutToBeInserted(index, static_cast<int>(rows.size()));
    std::vector<QuotePtr> scripts;
    std::vector<QuotePtr> previous;
    scripts.reserve(rows.size());
    previous.reserve(rows.size());
    for (WatchRow& row : rows) {
        // A null record becomes a blank quote, as isBlank and buildIndex dereference entries
        // unchecked.
        scripts.push_back(row.script ? std::move(row.script) : watchRows::blankQuote());
        previous.push_back(row.previous ? std::move(row.previous) : watchRows::blankQuote());
    }
    script_.insert(script_.begin() + at, std::make_move_iterator(scripts.begin()),
                   std::make_move_iterator(scripts.end()));
    previous_.insert(previous_.begin() + at, std::make_move_iterator(previous.begin()),
                     std::make_move_iterator(previous.end()));
    // Marked before the closing signal, so that a find made in answer to it sees the new rows.
    indexChanged();
    emit rowsInserted(index, static_cast<int>(rows.size()));
}

void WatchRows::remove(int index) {
    if (!isValid(index)) return;
    emit rowsAboutToBeRemoved(index, 1);
    script_.erase(script_.begin() + index);
    previous_.erase(previous_.begin() + index);
    indexChanged();
    emit rowsRemoved(index, 1);
}

void WatchRows::move(int from, int to) {
    if (!isValid(from) || !isValid(to) || from == to) return;
    emit rowAboutToMove(from, to);
    watchRowsShift(script_, from, to);
    watchRowsShift(previous_, from, to);
    indexChanged();
    emit rowMoved(from, to);
}

void WatchRows::replace(int index, WatchRow row) {
    if (!isValid(index)) return;
    const auto at = static_cast<std::size_t>(index);
    script_[at] = row.script ? std::move(row.script) : watchRows::blankQuote();
    previous_[at] = row.previous ? std::move(row.previous) : watchRows::blankQuote();
    indexChanged();
    emit rowReplaced(index);
}

void WatchRows::clear() {
    if (script_.empty()) return;
    // Taken first, as the closing signal needs the count after the lists are emptied.
    const int count = size();
    emit rowsAboutToBeRemoved(0, count);
    script_.clear();
    previous_.clear();
    indexChanged();
    emit rowsRemoved(0, count);
}

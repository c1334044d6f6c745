#pragma once

#include <QString>
#include <cstddef>
#include <vector>

// Small dense numbers for symbol names, one table for the whole run, so that an index keyed by symbol
// is a vector and a quote's symbol is hashed about once however many screens take it: every screen is
// handed the same text of a quote, and texts a thread numbered lately are found by their storage.
// Safe from any thread.
namespace symbolIds {

// The number of `symbol`, given one at first sight.
int idOf(const QString& symbol);
// The number of `symbol` when it has one; -1 otherwise, giving none.
int find(const QString& symbol);

// The first row (or entry) holding each symbol, kept by symbol number: a quote finds it without hashing.
class FirstRows {
public:
    void clear() { rows_.clear(); }
    // Keeps `row` unless an earlier call gave the symbol one.
    void noteIfFirst(const QString& symbol, int row) {
        const std::size_t id = static_cast<std::size_t>(idOf(symbol));
        if (id >= rows_.size()) rows_.resize(id + 1, -1);
        if (rows_[id] < 0) rows_[id] = row;
    }
    // The row of `symbol` (exact text); -1 when none holds it.
    int find(const QString& symbol) const {
        const int id = symbolIds::find(symbol);
        return id >= 0 && static_cast<std::size_t>(id) < rows_.size() ? rows_[static_cast<std::size_t>(id)] : -1;
    }

private:
    std::vector<int> rows_;  // by symbol number, -1 for none
};

}  // namespace symbolIds

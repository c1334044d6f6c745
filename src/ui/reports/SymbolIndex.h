#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "model/SymbolIds.h"

// Where each symbol stands in a report's rows: the row and position places holding it, in row order,
// so a quote reaches its positions without walking every row. Rebuilt whenever the rows are replaced.
// Kept by symbol number, so the many screens a quote reaches look its symbol up without hashing it.
class SymbolIndex {
public:
    struct Place {
        int row = 0;
        int position = 0;
    };

    // `symbolOf(row, position)` names the symbol of a place; `positionsOf(row)` counts a row's positions.
    template <class Rows, class PositionsOf, class SymbolOf>
    void rebuild(const Rows& rows, PositionsOf positionsOf, SymbolOf symbolOf) {
        // Emptied, not freed: a list rebuilt on every trade event reuses its room.
        for (std::vector<Place>& places : places_) places.clear();
        symbolCount_ = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& positions = positionsOf(rows[r]);
            for (std::size_t p = 0; p < positions.size(); ++p)
                placesOf(symbolOf(positions[p])).push_back({static_cast<int>(r), static_cast<int>(p)});
        }
    }

    // A row of one position put in above all others: every row moves down one. Spares a list that
    // grows at the top with each trade a rebuild per trade.
    void insertRowAtTop(const QString& symbol) {
        for (std::vector<Place>& places : places_)
            for (Place& place : places) ++place.row;
        std::vector<Place>& places = placesOf(symbol);
        places.insert(places.begin(), Place{0, 0});
    }

    // The places of `symbol` (exact text), in row and position order; empty when none holds it.
    const std::vector<Place>& find(const QString& symbol) const {
        const int id = symbolIds::find(symbol);
        return id >= 0 && static_cast<std::size_t>(id) < places_.size() ? places_[static_cast<std::size_t>(id)] : none_;
    }

    void clear() {
        places_.clear();
        symbolCount_ = 0;
    }
    qsizetype symbolCount() const { return symbolCount_; }

private:
    // The places of `symbol`, about to take one more: counted as a symbol held when it had none.
    std::vector<Place>& placesOf(const QString& symbol) {
        const std::size_t id = static_cast<std::size_t>(symbolIds::idOf(symbol));
        if (id >= places_.size()) places_.resize(id + 1);
        std::vector<Place>& places = places_[id];
        if (places.empty()) ++symbolCount_;
        return places;
    }

    std::vector<std::vector<Place>> places_;  // by symbol number
    qsizetype symbolCount_ = 0;
    static inline const std::vector<Place> none_{};
};

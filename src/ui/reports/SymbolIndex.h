#pragma once

#include <QHash>
#include <QString>
#include <cstddef>
#include <vector>

// Where each symbol stands in a report's rows: the row and position places holding it, in row order,
// so a quote reaches its positions without walking every row. Rebuilt whenever the rows are replaced.
class SymbolIndex {
public:
    struct Place {
        int row = 0;
        int position = 0;
    };

    // `symbolOf(row, position)` names the symbol of a place; `positionsOf(row)` counts a row's positions.
    template <class Rows, class PositionsOf, class SymbolOf>
    void rebuild(const Rows& rows, PositionsOf positionsOf, SymbolOf symbolOf) {
        places_.clear();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& positions = positionsOf(rows[r]);
            for (std::size_t p = 0; p < positions.size(); ++p)
                places_[symbolOf(positions[p])].push_back({static_cast<int>(r), static_cast<int>(p)});
        }
    }

    // The places of `symbol` (exact text), in row and position order; empty when none holds it.
    const std::vector<Place>& find(const QString& symbol) const {
        const auto at = places_.constFind(symbol);
        return at == places_.constEnd() ? none_ : *at;
    }

    void clear() { places_.clear(); }
    qsizetype symbolCount() const { return places_.size(); }

private:
    QHash<QString, std::vector<Place>> places_;
    static inline const std::vector<Place> none_{};
};

#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "model/SymbolIds.h"
#include "ui/grid/GridTableModel.h"

// Where each symbol's rows stand in a row model, by slot (see GridRowStore), top first: a quote
// reaches its rows without walking every row, and a row put in or taken out changes one entry. Kept
// by symbol number, so a quote's symbol is not hashed again.
class SymbolSlots {
public:
    static constexpr int none = std::numeric_limits<int>::min();

    void clear() {
        for (std::vector<int>& held : places_) held.clear();
    }
    void add(const QString& symbol, int slot) {
        std::vector<int>& held = slotsOf(symbol);
        // A row put in at the top has the smallest slot, a page's rows the largest.
        if (held.empty() || slot > held.back()) {
            held.push_back(slot);
        } else {
            held.insert(std::upper_bound(held.begin(), held.end(), slot), slot);
        }
    }
    void remove(const QString& symbol, int slot) {
        const int id = symbolIds::find(symbol);
        if (id < 0 || static_cast<std::size_t>(id) >= places_.size()) return;
        std::vector<int>& held = places_[static_cast<std::size_t>(id)];
        const auto at = std::lower_bound(held.begin(), held.end(), slot);
        if (at != held.end() && *at == slot) held.erase(at);
    }
    // The slots of `symbol` (exact text), top first; empty when no row holds it.
    const std::vector<int>& find(const QString& symbol) const {
        const int id = symbolIds::find(symbol);
        return id >= 0 && static_cast<std::size_t>(id) < places_.size() ? places_[static_cast<std::size_t>(id)] : none_;
    }
    // The slot of the symbol's top row; `none` when no row holds it.
    int first(const QString& symbol) const {
        const std::vector<int>& held = find(symbol);
        return held.empty() ? none : held.front();
    }

    // Every row of `rows` (a model's rows(), top first), by the held its iterator stands on.
    template <class Rows, class SymbolOf>
    void rebuild(const Rows& rows, SymbolOf symbolOf) {
        clear();
        for (auto it = rows.begin(); it != rows.end(); ++it) add(symbolOf(*it), it.slot());
    }
    // Rows of a new list, whose held are their places in it.
    template <class Row, class SymbolOf>
    void rebuildFromList(const std::vector<Row>& rows, SymbolOf symbolOf) {
        clear();
        for (std::size_t i = 0; i < rows.size(); ++i) add(symbolOf(rows[i]), static_cast<int>(i));
    }

private:
    std::vector<int>& slotsOf(const QString& symbol) {
        const auto id = static_cast<std::size_t>(symbolIds::idOf(symbol));
        if (id >= places_.size()) places_.resize(id + 1);
        return places_[id];
    }

    std::vector<std::vector<int>> places_;  // by symbol number
    static inline const std::vector<int> none_{};
};

// A SymbolSlots kept in step with a row model (GridRowModel) for as long as `context` lives: a row put
// in or taken out changes its entry there and then; a new list or a new numbering of the held leaves
// it stale until it is asked, or a new one is handed over (made off the UI thread, say).
template <class Model>
class ModelSymbolSlots {
public:
    template <class Get>
    ModelSymbolSlots(Model& rows, QObject* context, Get symbolOf) : rows_(rows), symbolOf_(std::move(symbolOf)) {
        const auto mark = [this] { stale_ = true; };
        QObject::connect(&rows, &QAbstractItemModel::modelReset, context, mark);
        QObject::connect(&rows, &GridTableModel::slotsRenumbered, context, mark);
        QObject::connect(&rows, &QAbstractItemModel::rowsMoved, context, mark);
        QObject::connect(&rows, &QAbstractItemModel::layoutChanged, context, mark);
        QObject::connect(&rows, &QAbstractItemModel::rowsAboutToBeRemoved, context,
                         [this](const QModelIndex&, int first, int last) {
                             if (stale_) return;
                             for (int row = first; row <= last; ++row) {
                                 const int slot = rows_.slotAt(row);
                                 index_.remove(symbolOf_(rows_.atSlot(slot)), slot);
                             }
                         });
        QObject::connect(&rows, &QAbstractItemModel::rowsInserted, context,
                         [this](const QModelIndex&, int first, int last) {
                             if (stale_) return;
                             for (int row = first; row <= last; ++row) {
                                 const int slot = rows_.slotAt(row);
                                 index_.add(symbolOf_(rows_.atSlot(slot)), slot);
                             }
                         });
    }
    // Its connections hold it where it stands.
    ModelSymbolSlots(const ModelSymbolSlots&) = delete;
    ModelSymbolSlots& operator=(const ModelSymbolSlots&) = delete;

    void rebuild() {
        index_.rebuild(rows_.rows(), symbolOf_);
        stale_ = false;
    }
    void rebuildIfStale() {
        if (stale_) rebuild();
    }
    bool isStale() const { return stale_; }
    // An index made elsewhere for exactly the rows held now (a new list: held are row numbers).
    void take(SymbolSlots index) {
        index_ = std::move(index);
        stale_ = false;
    }

    // A row changed its symbol in place, which the model does not tell.
    void forget(const QString& symbol, int slot) {
        if (!stale_) index_.remove(symbol, slot);
    }
    void note(const QString& symbol, int slot) {
        if (!stale_) index_.add(symbol, slot);
    }

    // The slots of `symbol`'s rows, top first (made again first when stale).
    const std::vector<int>& find(const QString& symbol) {
        rebuildIfStale();
        return index_.find(symbol);
    }
    int first(const QString& symbol) {
        rebuildIfStale();
        return index_.first(symbol);
    }

private:
    Model& rows_;
    std::function<QString(const typename Model::RowType&)> symbolOf_;
    SymbolSlots index_;
    bool stale_ = true;
};

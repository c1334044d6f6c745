#pragma once

#include <QHash>
#include <limits>
#include <utility>

// A hash of record ids to slots that grows without rehashing every entry in one step: a table about
// to grow is kept aside and a larger one, sized ahead, takes new ids; each insert then moves a few
// entries of the old table over, so the old one is empty long before the new one fills. A list that
// grows all day by one row an event never pays for all its rows in one event.
template <class Key>
class GridKeyIndex {
public:
    static constexpr int none = std::numeric_limits<int>::min();

    GridKeyIndex() = default;
    // The walk over the old table stands in it: moved whole, never copied.
    GridKeyIndex(GridKeyIndex&&) noexcept = default;
    GridKeyIndex& operator=(GridKeyIndex&&) noexcept = default;
    GridKeyIndex(const GridKeyIndex&) = delete;
    GridKeyIndex& operator=(const GridKeyIndex&) = delete;

    int size() const { return static_cast<int>(now_.size()) + live_; }
    void reserve(qsizetype entries) { now_.reserve(entries); }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    int value(const Key& key, int fallback) const {
        const int* at = find(key);
        return at ? *at : fallback;
    }
    // The slot of `key`, changeable in place; null when the index holds none.
    const int* find(const Key& key) const {
        if (const auto at = now_.constFind(key); at != now_.cend()) return &*at;
        if (live_ == 0) return nullptr;
        const auto at = old_.constFind(key);
        return at != old_.cend() && *at != none ? &*at : nullptr;
    }
    int* find(const Key& key) { return const_cast<int*>(std::as_const(*this).find(key)); }
    // `key` must not be held.
    void insert(const Key& key, int slot) {
        moveSome();
        if (now_.size() >= now_.capacity()) startGrowing();
        now_.insert(key, slot);
    }
    void erase(const Key& key) {
        if (now_.remove(key)) return;
        if (live_ == 0) return;
        // Erasing would move the old table's entries under the walk: the entry is left empty instead.
        if (const auto at = old_.find(key); at != old_.end() && *at != none) {
            *at = none;
            --live_;
        }
    }

private:
    void startGrowing() {
        while (live_ > 0) moveSome();
        old_ = std::move(now_);
        now_ = QHash<Key, int>();
        // Twice the entries, and the old ones move over while the new table takes as many new ones.
        now_.reserve(2 * old_.size() + 64);
        live_ = static_cast<int>(old_.size());
        walk_ = old_.begin();
    }
    // Two entries a step: the old table is empty before the new one holds twice as many.
    void moveSome() {
        for (int moved = 0; live_ > 0 && moved < 2; ++walk_) {
            if (*walk_ == none) continue;
            now_.insert(walk_.key(), *walk_);
            // Left empty behind: an id erased from the new table must not be found here again.
            *walk_ = none;
            --live_;
            ++moved;
        }
        if (live_ == 0 && !old_.isEmpty()) old_ = QHash<Key, int>();
    }

    QHash<Key, int> now_;
    QHash<Key, int> old_;
    typename QHash<Key, int>::iterator walk_;
    int live_ = 0;  // entries of the old table not moved yet
};

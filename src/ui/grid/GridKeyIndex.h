#pragma once

#include <QHash>
#include <limits>
#include <utility>

// A hash of record ids to slots that grows without rehashing every entry in one step: a table about
// to grow is kept aside and a larger one, sized ahead, takes new ids; each insert then moves a few
// entries of the old table over, so the old one is empty long before the new one fills. A list that
// grows all day by one row an event never pays for all its rows in one event.
//
// `Watch` is told of every entry moved from one table to another (tests count them); the program's
// index watches nothing and pays nothing for it.
struct GridKeyIndexUnwatched {
    static constexpr bool watching = false;
};

template <class Key, class Watch = GridKeyIndexUnwatched>
class GridKeyIndex {
public:
    static constexpr int none = std::numeric_limits<int>::min();

    GridKeyIndex() = default;
    // The walk over the old table stands in it: it goes with the table, never copied, and the index
    // moved from is left empty, with no walk into a table it no longer holds.
    GridKeyIndex(GridKeyIndex&& other) noexcept
        : now_(std::exchange(other.now_, {})),
          old_(std::exchange(other.old_, {})),
          walk_(std::exchange(other.walk_, {})),
          live_(std::exchange(other.live_, 0)),
          watch_(std::move(other.watch_)) {}
    GridKeyIndex& operator=(GridKeyIndex&& other) noexcept {
        if (this != &other) {
            now_ = std::exchange(other.now_, {});
            old_ = std::exchange(other.old_, {});
            walk_ = std::exchange(other.walk_, {});
            live_ = std::exchange(other.live_, 0);
            watch_ = std::move(other.watch_);
        }
        return *this;
    }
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
    Watch& watch() { return watch_; }
    // `key` must not be held.
    void insert(const Key& key, int slot) {
        moveSome();
        if (now_.size() >= now_.capacity()) startGrowing();
        put(key, slot);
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
    void put(const Key& key, int slot) {
        if constexpr (Watch::watching) {
            const qsizetype room = now_.capacity();
            now_.insert(key, slot);
            // A table that grows by itself moves every entry it held.
            if (now_.capacity() != room)
                for (auto at = now_.cbegin(); at != now_.cend(); ++at)
                    if (at.key() != key) watch_.entryMoved(at.key());
        } else {
            now_.insert(key, slot);
        }
    }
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
            put(walk_.key(), *walk_);
            if constexpr (Watch::watching) watch_.entryMoved(walk_.key());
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
    [[no_unique_address]] Watch watch_;
};

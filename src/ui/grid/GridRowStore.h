#pragma once

#include <QThreadPool>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// How many of a sequence's places hold a row, counted by prefix (a Fenwick tree): the n-th row and the
// row number of a place are found in O(log n) while rows leave places empty.
class GridLiveCounts {
public:
    int size() const { return n_; }
    void clear() {
        tree_.assign(1, 0);
        n_ = 0;
    }
    // `n` places, every one holding a row.
    void assignFull(int n) {
        tree_.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 1; i <= n; ++i) tree_[static_cast<std::size_t>(i)] = i & -i;
        n_ = n;
    }
    // One more place at the end.
    void push(bool live) {
        const int m = n_ + 1;
        tree_.push_back(0);
        n_ = m;
        tree_[static_cast<std::size_t>(m)] = (live ? 1 : 0) + prefix(m - 1) - prefix(m - (m & -m));
    }
    // The last place goes (no other node covers it).
    void pop() {
        tree_.pop_back();
        --n_;
    }
    void add(int place, int delta) {
        for (int k = place + 1; k <= n_; k += k & -k) tree_[static_cast<std::size_t>(k)] += delta;
    }
    // Rows in places [0, count).
    int prefix(int count) const {
        int sum = 0;
        for (int k = count; k > 0; k -= k & -k) sum += tree_[static_cast<std::size_t>(k)];
        return sum;
    }
    // The place of the k-th row (from 0); there must be more than k.
    int select(int k) const {
        int place = 0;
        int rest = k + 1;
        for (int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(n_))); step > 0; step >>= 1) {
            const int next = place + step;
            if (next <= n_ && tree_[static_cast<std::size_t>(next)] < rest) {
                place = next;
                rest -= tree_[static_cast<std::size_t>(next)];
            }
        }
        return place;
    }

private:
    std::vector<int> tree_ = std::vector<int>(1, 0);  // 1-based
    int n_ = 0;
};

// A run of rows that grows at its end without moving the rows it holds: a list handed over whole stays
// in its vector, the rows added after it go to blocks of their own. A vector that outgrew itself would
// move every row at once, in the one event that came when the list reached a power of two.
template <class Row>
class GridRowRun {
public:
    std::size_t size() const { return head_.size() + tail_.size(); }
    bool empty() const { return head_.empty() && tail_.empty(); }
    Row& operator[](std::size_t i) { return i < head_.size() ? head_[i] : tail_[i - head_.size()]; }
    const Row& operator[](std::size_t i) const { return i < head_.size() ? head_[i] : tail_[i - head_.size()]; }

    void assign(std::vector<Row> rows) {
        head_ = std::move(rows);
        tail_.clear();
    }
    void clear() { assign({}); }
    void push_back(Row&& row) { tail_.push_back(std::move(row)); }
    void pop_back() {
        if (tail_.empty()) {
            head_.pop_back();
        } else {
            tail_.pop_back();
        }
    }
    // Among the rows: those after it move.
    void insert(std::size_t at, Row&& row) {
        if (!tail_.empty()) {
            head_.reserve(size() + 1);
            for (Row& r : tail_) head_.push_back(std::move(r));
            tail_.clear();
        }
        head_.insert(head_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    }

private:
    std::vector<Row> head_;
    std::deque<Row> tail_;
};

// A grid's rows in a store that takes a row at the top or the bottom, and lets one go from anywhere,
// without moving the others: live lists grow at the top all day and lose rows from the middle.
//
// Rows put in at the top are kept in the order they came (the newest last), the others (a list as
// loaded, then its pages) in row order; a row that goes leaves its place empty until the empty places
// outnumber the rows and the store is packed. Each place has a slot number that grows with the row
// order and holds until the store is packed or replaced (the epoch then changes), so indexes may keep
// slots instead of row numbers, which every insert at the top would shift.
template <class Row>
class GridRowStore {
public:
    static constexpr int noSlot = std::numeric_limits<int>::min();

    int size() const { return topLive_ + bodyLive_; }
    bool empty() const { return size() == 0; }
    // Changes whenever slots are numbered anew.
    std::uint64_t epoch() const { return epoch_; }

    // ---- rows by row number (0 at the top)

    int slotAt(int row) const {
        if (row < topLive_) {
            const int k = topLive_ - 1 - row;
            return topSlot(topDead_ == 0 ? k : topCounts_.select(k));
        }
        const int k = row - topLive_;
        return bodyDead_ == 0 ? k : bodyCounts_.select(k);
    }
    Row& at(int row) { return atSlot(slotAt(row)); }
    const Row& at(int row) const { return atSlot(slotAt(row)); }

    // ---- rows by slot

    bool isLive(int slot) const {
        if (slot < 0) {
            const std::size_t i = topIndex(slot);
            return slot != noSlot && i < top_.size() && topHeld_[i];
        }
        return static_cast<std::size_t>(slot) < body_.size() && bodyHeld_[static_cast<std::size_t>(slot)];
    }
    Row& atSlot(int slot) { return slot < 0 ? top_[topIndex(slot)] : body_[static_cast<std::size_t>(slot)]; }
    const Row& atSlot(int slot) const { return slot < 0 ? top_[topIndex(slot)] : body_[static_cast<std::size_t>(slot)]; }
    // The row number of a live slot.
    int rowOf(int slot) const {
        if (slot < 0) {
            const int i = static_cast<int>(topIndex(slot));
            // The rows put in later stand above it.
            return topLive_ - (topDead_ == 0 ? i + 1 : topCounts_.prefix(i + 1));
        }
        return topLive_ + (bodyDead_ == 0 ? slot : bodyCounts_.prefix(slot));
    }

    // ---- changes

    // A list of this many places or more that is replaced is freed on a worker thread.
    static constexpr std::size_t freedOffThreadFrom = 2000;

    // The store holds `rows`, in their order; slots 0.. are their row numbers.
    void assign(std::vector<Row> rows) {
        // Freeing a long list's rows, string by string, took tens of milliseconds of the UI thread at
        // every reload; nothing reads the old rows any more, so a worker frees them.
        if (top_.size() + body_.size() >= freedOffThreadFrom)
            freeOffThread(std::exchange(top_, {}), std::exchange(body_, {}));
        top_.clear();
        topHeld_.clear();
        topCounts_.clear();
        topLive_ = topDead_ = 0;
        body_.assign(std::move(rows));
        bodyHeld_.assign(body_.size(), 1);
        bodyCounts_.assignFull(static_cast<int>(body_.size()));
        bodyLive_ = static_cast<int>(body_.size());
        bodyDead_ = 0;
        ++epoch_;
    }
    // Above every row; returns its slot, the smallest of all.
    int pushTop(Row&& row) {
        top_.push_back(std::move(row));
        topHeld_.push_back(1);
        topCounts_.push(true);
        ++topLive_;
        return topSlot(static_cast<int>(top_.size()) - 1);
    }
    // Below every row; returns its slot, the largest of all.
    int pushBottom(Row&& row) {
        body_.push_back(std::move(row));
        bodyHeld_.push_back(1);
        bodyCounts_.push(true);
        ++bodyLive_;
        return static_cast<int>(body_.size()) - 1;
    }
    // The row of a live slot goes; its place stays empty (it is reused only at the ends).
    void erase(int slot) {
        if (slot < 0) {
            const std::size_t i = topIndex(slot);
            top_[i] = Row();
            topHeld_[i] = 0;
            topCounts_.add(static_cast<int>(i), -1);
            --topLive_;
            ++topDead_;
            trim(top_, topHeld_, topCounts_, topDead_);
        } else {
            const auto i = static_cast<std::size_t>(slot);
            body_[i] = Row();
            bodyHeld_[i] = 0;
            bodyCounts_.add(slot, -1);
            --bodyLive_;
            ++bodyDead_;
            trim(body_, bodyHeld_, bodyCounts_, bodyDead_);
        }
    }
    // Packing pays for itself once the empty places outnumber the rows.
    bool wantsPacking() const { return topDead_ + bodyDead_ > size(); }
    // Every row in row order with no empty place: slots are numbered anew (0.. as row numbers).
    void pack() {
        if (top_.empty() && bodyDead_ == 0) return;
        std::vector<Row> rows;
        rows.reserve(static_cast<std::size_t>(size()));
        for (std::size_t i = top_.size(); i-- > 0;)
            if (topHeld_[i]) rows.push_back(std::move(top_[i]));
        for (std::size_t i = 0; i < body_.size(); ++i)
            if (bodyHeld_[i]) rows.push_back(std::move(body_[i]));
        assign(std::move(rows));
    }
    // A row put in among the others: they are packed and numbered anew.
    void insertAt(int row, Row&& value) {
        pack();
        body_.insert(static_cast<std::size_t>(row), std::move(value));
        bodyHeld_.assign(body_.size(), 1);
        bodyCounts_.assignFull(static_cast<int>(body_.size()));
        ++bodyLive_;
        ++epoch_;
    }

    // ---- walking the rows in row order

    // The first live slot at or after `slot` in row order; `endSlot()` when none.
    int liveFrom(int slot) const {
        while (slot < 0) {
            if (topHeld_[topIndex(slot)]) return slot;
            ++slot;
        }
        while (static_cast<std::size_t>(slot) < body_.size() && !bodyHeld_[static_cast<std::size_t>(slot)]) ++slot;
        return slot;
    }
    // Before the first live slot at or before `slot`.
    int liveBefore(int slot) const {
        --slot;
        while (slot >= 0 && !bodyHeld_[static_cast<std::size_t>(slot)]) --slot;
        if (slot >= 0) return slot;
        while (slot >= topSlot(static_cast<int>(top_.size()) - 1) && !topHeld_[topIndex(slot)]) --slot;
        return slot;
    }
    int beginSlot() const { return liveFrom(top_.empty() ? 0 : topSlot(static_cast<int>(top_.size()) - 1)); }
    int endSlot() const { return static_cast<int>(body_.size()); }

private:
    // The top rows' places count down from -1: the newest, which stands highest, has the smallest slot.
    static int topSlot(int i) { return -(i + 1); }
    static std::size_t topIndex(int slot) { return static_cast<std::size_t>(-(slot + 1)); }

    static void freeOffThread(GridRowRun<Row> top, GridRowRun<Row> body) {
        struct Replaced {
            GridRowRun<Row> top;
            GridRowRun<Row> body;
        };
        auto replaced = std::make_shared<Replaced>(Replaced{std::move(top), std::move(body)});
        // The job holds the only reference, so the rows go on the worker as it lets it go.
        QThreadPool::globalInstance()->start([replaced = std::move(replaced)]() mutable { replaced.reset(); });
    }

    // Empty places at the end of a sequence go, so a list whose newest rows come and go stays packed.
    static void trim(GridRowRun<Row>& rows, std::vector<std::uint8_t>& held, GridLiveCounts& counts, int& dead) {
        while (!held.empty() && !held.back()) {
            rows.pop_back();
            held.pop_back();
            counts.pop();
            --dead;
        }
    }

    GridRowRun<Row> top_;
    std::vector<std::uint8_t> topHeld_;
    GridLiveCounts topCounts_;
    int topLive_ = 0;
    int topDead_ = 0;
    GridRowRun<Row> body_;
    std::vector<std::uint8_t> bodyHeld_;
    GridLiveCounts bodyCounts_;
    int bodyLive_ = 0;
    int bodyDead_ = 0;
    std::uint64_t epoch_ = 0;
};

// The rows of a store in row order, as a range (`for`, size, [], front, the algorithms). Reading
// by row number is O(1) while no place is empty, O(log n) otherwise. A vector may be made of it, which
// copies every row.
template <class Row>
class GridRows {
    using Store = std::conditional_t<std::is_const_v<Row>, const GridRowStore<std::remove_const_t<Row>>,
                                     GridRowStore<std::remove_const_t<Row>>>;

public:
    using value_type = std::remove_const_t<Row>;
    using size_type = std::size_t;
    using reference = Row&;

    // Walks by slot, so a step skips the empty places without a search; a jump finds its slot anew.
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<Row>;
        using difference_type = std::ptrdiff_t;
        using pointer = Row*;
        using reference = Row&;

        iterator() = default;
        iterator(Store* store, int row, int slot) : store_(store), row_(row), slot_(slot) {}
        Row& operator*() const { return store_->atSlot(slot_); }
        Row* operator->() const { return &store_->atSlot(slot_); }
        Row& operator[](difference_type n) const { return *(*this + n); }
        iterator& operator++() {
            ++row_;
            slot_ = store_->liveFrom(slot_ + 1);
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        iterator& operator--() {
            --row_;
            slot_ = store_->liveBefore(slot_);
            return *this;
        }
        iterator operator--(int) {
            iterator was = *this;
            --*this;
            return was;
        }
        iterator& operator+=(difference_type n) {
            row_ += static_cast<int>(n);
            slot_ = row_ < store_->size() ? store_->slotAt(row_) : store_->endSlot();
            return *this;
        }
        iterator& operator-=(difference_type n) { return *this += -n; }
        friend iterator operator+(iterator it, difference_type n) { return it += n; }
        friend iterator operator+(difference_type n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b) { return a.row_ - b.row_; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.row_ == b.row_; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.row_ <=> b.row_; }
        // The row's slot in the store.
        int slot() const { return slot_; }

    private:
        Store* store_ = nullptr;
        int row_ = 0;
        int slot_ = 0;
    };
    using const_iterator = iterator;

    explicit GridRows(Store& store) : store_(&store) {}

    iterator begin() const { return {store_, 0, store_->beginSlot()}; }
    iterator end() const { return {store_, store_->size(), store_->endSlot()}; }
    iterator cbegin() const { return begin(); }
    iterator cend() const { return end(); }
    std::size_t size() const { return static_cast<std::size_t>(store_->size()); }
    bool empty() const { return store_->empty(); }
    Row& operator[](std::size_t row) const { return store_->at(static_cast<int>(row)); }
    Row& at(std::size_t row) const { return store_->at(static_cast<int>(row)); }
    Row& front() const { return *begin(); }
    Row& back() const { return store_->at(store_->size() - 1); }

    // A copy of every row, for code that wants a vector.
    std::vector<value_type> toVector() const { return std::vector<value_type>(begin(), end()); }
    operator std::vector<value_type>() const { return toVector(); }  // NOLINT: reads as the list it is

private:
    Store* store_;
};

#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/SymbolIds.h"

// The quote subscription list, most recent first. Every order, trade and position event asks whether
// its symbol is already subscribed, against hundreds of names, so membership is kept in a count
// index beside the list, by symbol number: asking hashes no text. A name may stand in the list more
// than once.
class SymbolNameList {
public:
    SymbolNameList() = default;
    SymbolNameList(const QStringList& names) { assign(names); }  // NOLINT: a list is a name list
    SymbolNameList& operator=(const QStringList& names) {
        assign(names);
        return *this;
    }
    SymbolNameList(const SymbolNameList& other) : names_(other.names_), counts_(other.counts_) {}
    SymbolNameList& operator=(const SymbolNameList& other) {
        names_ = other.names_;
        counts_ = other.counts_;
        stamp_ = newStamp();
        return *this;
    }

    // Unique to this list as long as no name has left it: a caller that found names in it may take
    // them as still there while the stamp is the same. Names coming in keep it.
    std::uint64_t stamp() const { return stamp_; }

    const QStringList& names() const { return names_; }
    bool contains(const QString& name) const {
        const int id = symbolIds::find(name);
        return id >= 0 && static_cast<std::size_t>(id) < counts_.size() && counts_[static_cast<std::size_t>(id)] > 0;
    }
    bool isEmpty() const { return names_.isEmpty(); }
    qsizetype size() const { return names_.size(); }

    void prepend(const QString& name) {
        names_.prepend(name);
        count(name);
    }
    // Each name not yet in the list goes to its front, one after another; true when any went.
    bool addMissing(const QStringList& names) {
        bool added = false;
        for (const QString& name : names) {
            if (contains(name)) continue;
            prepend(name);
            added = true;
        }
        return added;
    }
    void clear() {
        names_.clear();
        counts_.clear();
        stamp_ = newStamp();
    }

private:
    static std::uint64_t newStamp() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    void assign(const QStringList& names) {
        stamp_ = newStamp();
        names_ = names;
        counts_.clear();
        for (const QString& name : names_) count(name);
    }
    void count(const QString& name) {
        const auto id = static_cast<std::size_t>(symbolIds::idOf(name));
        if (id >= counts_.size()) counts_.resize(id + 1, 0);
        ++counts_[id];
    }

    QStringList names_;
    std::vector<int> counts_;  // by symbol number
    std::uint64_t stamp_ = newStamp();
};

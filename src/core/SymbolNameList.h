#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

// The quote subscription list, most recent first. Every order, trade and position event asks whether
// its symbol is already subscribed, against hundreds of names, so membership is kept in a count
// index beside the list. A name may stand in the list more than once.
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
    bool contains(const QString& name) const { return counts_.contains(name); }
    bool isEmpty() const { return names_.isEmpty(); }
    qsizetype size() const { return names_.size(); }

    void prepend(const QString& name) {
        names_.prepend(name);
        ++counts_[name];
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
        for (const QString& name : names_) ++counts_[name];
    }

    QStringList names_;
    QHash<QString, int> counts_;
    std::uint64_t stamp_ = newStamp();
};

#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "model/Observable.h"
#include "model/getScriptFromSocket.h"

// The last quote of a row's symbol, shown in the row's cells. A row is in one of two modes:
// - Its own quote (the default): it starts with a zero quote of its own, and a quote that arrives is
//   handed to every row of its symbol as one record, so a change made to it in place (editable())
//   reaches them all (tell the watchers with refresh()). Setting the record a row already holds
//   notifies nobody. A copied row gets an observable of its own holding the same record and no
//   listeners (none of either while the row copied has made no quote: a copy makes none for either);
//   a moved row keeps the very observable its cells watch, and the row moved from is fit only to be
//   assigned or destroyed.
// - Following its symbol's feed (from follow() on): the row shows the feed's latest quote once the
//   feed takes one after the row joined, and its own quote until then. Its list writes the feed and
//   redraws the rows, so the row has no quote of its own to change or watch: editable(), observable()
//   and set() refuse (null, false) instead of reaching a quote nobody shows. A copy follows the feed too.
class LiveQuote {
public:
    using Quote = std::shared_ptr<getScriptFromSocket::ScriptData>;
    // One symbol's latest quote, kept once for every row of a list that follows it: a quote is one
    // write however many rows hold the symbol. `count` numbers the quotes it took, on the list's
    // count of quotes, so a row that joined the list after a quote does not take that one.
    struct Feed {
        Quote latest;
        std::uint64_t count = 0;
    };

    // The zero quote and its observable are made at first use: a large list of rows that never
    // sees a quote costs no allocation per row.
    LiveQuote() = default;
    explicit LiveQuote(Quote quote) : quote_(std::make_unique<Observable<Quote>>(std::move(quote))) {}
    LiveQuote(const LiveQuote& other)
        : quote_(other.quote_ ? std::make_unique<Observable<Quote>>(other.quote_->value()) : nullptr),
          feed_(other.feed_),
          since_(other.since_) {}
    LiveQuote& operator=(const LiveQuote& other) {
        if (this != &other) *this = LiveQuote(other);
        return *this;
    }
    LiveQuote(LiveQuote&&) noexcept = default;
    LiveQuote& operator=(LiveQuote&&) noexcept = default;

    // A quote made without a message: every number 0.0, every text empty, no dates and no depth.
    static Quote zeroQuote() { return std::make_shared<getScriptFromSocket::ScriptData>(); }

    const Quote& quote() const { return feedShown() ? feed_->latest : made().value(); }
    const getScriptFromSocket::ScriptData& value() const { return *quote(); }
    // From now on the row reads its symbol's feed, once the feed takes a quote numbered after
    // `since` (the list's count of quotes when the row joined it).
    void follow(std::shared_ptr<const Feed> feed, std::uint64_t since) {
        feed_ = std::move(feed);
        since_ = since;
    }
    // The row's own quote, to change in place; null on a following row.
    getScriptFromSocket::ScriptData* editable() const { return follows() ? nullptr : made().value().get(); }
    // False, and the row unchanged, on a following row or for an empty pointer (rows are never given one).
    bool set(Quote next) {
        if (follows() || !next) return false;
        if (!quote_) {
            // Nobody can be watching yet, and the zero quote would be replaced unseen.
            quote_ = std::make_unique<Observable<Quote>>(std::move(next));
            return true;
        }
        quote_->set(std::move(next));
        return true;
    }
    // Null on a following row.
    Observable<Quote>* observable() const { return follows() ? nullptr : &made(); }

private:
    bool follows() const { return feed_ != nullptr; }
    bool feedShown() const { return feed_ && feed_->count > since_; }
    Observable<Quote>& made() const {
        if (!quote_) quote_ = std::make_unique<Observable<Quote>>(zeroQuote());
        return *quote_;
    }

    mutable std::unique_ptr<Observable<Quote>> quote_;
    std::shared_ptr<const Feed> feed_;
    std::uint64_t since_ = 0;
};

#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "model/Observable.h"
#include "model/getScriptFromSocket.h"

// The last quote of a row's symbol, watched by the row's cells. A row starts with a zero quote of its
// own; a quote that arrives is handed to every row of its symbol as one record, so a change made to it
// in place reaches them all (tell the watchers with refresh()). Setting the record a row already holds
// notifies nobody.
// A copied row gets an observable of its own holding the same record and no listeners; a moved row
// keeps the very observable its cells watch, and the row moved from is fit only to be assigned or
// destroyed.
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
        : quote_(std::make_unique<Observable<Quote>>(other.own())), feed_(other.feed_), since_(other.since_) {}
    LiveQuote& operator=(const LiveQuote& other) {
        if (this != &other) *this = LiveQuote(other);
        return *this;
    }
    LiveQuote(LiveQuote&&) noexcept = default;
    LiveQuote& operator=(LiveQuote&&) noexcept = default;

    // A quote made without a message: every number 0.0, every text empty, no dates and no depth.
    static Quote zeroQuote() { return std::make_shared<getScriptFromSocket::ScriptData>(); }

    const Quote& quote() const { return following() ? feed_->latest : made().value(); }
    const getScriptFromSocket::ScriptData& value() const { return *quote(); }
    // From now on the row reads its symbol's feed, once the feed takes a quote numbered after
    // `since` (the list's count of quotes when the row joined it).
    void follow(std::shared_ptr<const Feed> feed, std::uint64_t since) {
        feed_ = std::move(feed);
        since_ = since;
    }
    getScriptFromSocket::ScriptData& operator*() const { return *made().value(); }
    // Rows are never given an empty pointer; one that is keeps its quote.
    void set(Quote next) {
        if (!next) return;
        if (!quote_) {
            // Nobody can be watching yet, and the zero quote would be replaced unseen.
            quote_ = std::make_unique<Observable<Quote>>(std::move(next));
            return;
        }
        quote_->set(std::move(next));
    }

    Observable<Quote>& observable() const { return made(); }

private:
    bool following() const { return feed_ && feed_->count > since_; }
    const Quote& own() const { return made().value(); }
    Observable<Quote>& made() const {
        if (!quote_) quote_ = std::make_unique<Observable<Quote>>(zeroQuote());
        return *quote_;
    }

    mutable std::unique_ptr<Observable<Quote>> quote_;
    std::shared_ptr<const Feed> feed_;
    std::uint64_t since_ = 0;
};

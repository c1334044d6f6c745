#pragma once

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

    // The zero quote and its observable are made at first use: a large list of rows that never
    // sees a quote costs no allocation per row.
    LiveQuote() = default;
    explicit LiveQuote(Quote quote) : quote_(std::make_unique<Observable<Quote>>(std::move(quote))) {}
    LiveQuote(const LiveQuote& other) : quote_(std::make_unique<Observable<Quote>>(other.quote())) {}
    LiveQuote& operator=(const LiveQuote& other) {
        if (this != &other) *this = LiveQuote(other);
        return *this;
    }
    LiveQuote(LiveQuote&&) noexcept = default;
    LiveQuote& operator=(LiveQuote&&) noexcept = default;

    // A quote made without a message: every number 0.0, every text empty, no dates and no depth.
    static Quote zeroQuote() { return std::make_shared<getScriptFromSocket::ScriptData>(); }

    const Quote& quote() const { return made().value(); }
    const getScriptFromSocket::ScriptData& value() const { return *made().value(); }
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
    Observable<Quote>& made() const {
        if (!quote_) quote_ = std::make_unique<Observable<Quote>>(zeroQuote());
        return *quote_;
    }

    mutable std::unique_ptr<Observable<Quote>> quote_;
};

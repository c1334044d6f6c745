#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "model/Json.h"
#include "model/getScriptFromSocket.h"

// The quote stream's messages that wait for the UI thread, each read once on arrival and merged with
// what waits for its symbol, so that a backlog costs a receiver at most one update per symbol and
// leaves it where applying every message in turn would have:
// - a live message (status true, with data) takes the place of its symbol's waiting live message
//   whole (depth and every field are the newer one's), keeping that one's quote as its previous
//   quote and noting whether the last price changed between any two of the merged messages;
// - a message with data but no true status, which only some receivers act on, waits behind its
//   symbol's live message, never in its place: a newer one of its kind takes its place, and a newer
//   live message makes it moot;
// - a message no receiver acts on (unreadable, or without data) is dropped.
// Symbols are handed out in the order their first waiting message came.
class QuoteBacklog {
public:
    using Message = getScriptFromSocket::GetScriptFromSocket;

    QuoteBacklog();
    ~QuoteBacklog();
    QuoteBacklog(const QuoteBacklog&) = delete;
    QuoteBacklog& operator=(const QuoteBacklog&) = delete;

    struct Counts {
        std::uint64_t taken = 0;
        // Taken over by a newer message of their symbol before they were handed out.
        std::uint64_t merged = 0;
        // Unreadable or without data.
        std::uint64_t dropped = 0;
    };

    // The number of a message's symbol (it has data), as read or looked up now.
    static int symbolNumberOf(const Message& message);

    // One message of the stream; nothing when it does not read.
    std::optional<Message> read(const QByteArray& utf8);

    void take(QByteArray utf8);
    void take(Message message);

    // The message to hand the receivers next, taken out of the backlog; nothing when none waits.
    std::optional<Message> next();
    bool isEmpty() const;
    // Symbols with a message waiting.
    std::size_t symbolsWaiting() const;
    void clear();

    const Counts& counts() const { return counts_; }

private:
    // What waits and how it is kept: the reader's own business, so that how a backlog is read can
    // change without touching the screens that include this.
    struct State;
    std::unique_ptr<State> state_;
    Counts counts_;
};

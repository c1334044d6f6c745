/*
 * Parses quote messages and queues them with one entry per symbol, so later messages for a waiting
 * symbol update its entry instead of lengthening the queue. Text goes through read, which also
 * attaches the symbol number, then take files it in the entry found by waitingFor. The next method
 * empties entries from the front. All of them share the place index, which must change together
 * with the queue.
 */
#include "net/QuoteBacklog.h"

#include <QLoggingCategory>
#include <deque>
#include <utility>
#include <vector>

#include "model/SymbolIds.h"

Q_DECLARE_LOGGING_CATEGORY(quoteLog)

struct QuoteBacklog::State {
    struct Waiting {
        int symbolId = -1;
        std::optional<Message> live;
        std::optional<Message> notLive;
    };
    Waiting& waitingFor(int symbolId);

    json::Parser parser;
    std::deque<Waiting> queue;
    // Each symbol's place in `queue`, counted from the first place ever handed out; -1 for none.
    std::vector<std::int64_t> placeOf;
    // Place of the queue's front entry, so an entry's index is its place minus this. With places
    // 5, 6 and 7 waiting, removing the front makes this 6, and place 7 is found at index 1 without
    // renumbering.
    std::int64_t frontPlace = 0;
};

int QuoteBacklog::symbolNumberOf(const Message& message) {
    return message.symbolNumber >= 0 ? message.symbolNumber : symbolIds::idOf(message.data->symbol);
}

QuoteBacklog::QuoteBacklog() : state_(std::make_unique<State>()) {}

// Defined here because destroying the unique_ptr needs the complete State.
QuoteBacklog::~QuoteBacklog() = default;

bool QuoteBacklog::isEmpty() const { return state_->queue.empty(); }

std::size_t QuoteBacklog::symbolsWaiting() const { return state_->queue.size(); }

std::optional<QuoteBacklog::Message> QuoteBacklog::read(const QByteArray& utf8) {
    std::optional<Message> message;
    if (std::optional<json::Object> root = state_->parser.parseObject(utf8)) {
        try {
            message.emplace(json::ReadInPlace<Message>{*root});
        } catch (const json::ReadError& e) {
            qCDebug(quoteLog) << "unreadable quote:" << e.what();
        }
    }
    // Numbered here once, so every receiver's lookup of this text is remembered rather than hashed.
    if (message && message->data) message->symbolNumber = symbolIds::idOf(message->data->symbol);
    return message;
}

void QuoteBacklog::take(QByteArray utf8) {
    if (std::optional<Message> message = read(utf8)) {
        // The other overload does its own counting, so returning here keeps the message from being
        // counted twice.
        take(std::move(*message));
        return;
    }
    ++counts_.taken;
    ++counts_.dropped;
}

void QuoteBacklog::take(Message message) {
    ++counts_.taken;
    if (!message.data) {
        ++counts_.dropped;
        return;
    }
    State::Waiting& waiting = state_->waitingFor(symbolNumberOf(message));
    if (!message.isLive()) {
        if (waiting.notLive) ++counts_.merged;
        waiting.notLive = std::move(message);
        return;
    }
    if (waiting.live) {
        // The comparison must come before the older data is moved out. The flag is sticky: for
        // prices 100, 101, 101 the last two match, yet it stays true from the first step.
        Message& older = *waiting.live;
        // Compared as the last-price logs compare: 2450 and 2450.0 are one price.
        message.ltpChangedMeanwhile =
            older.ltpChangedMeanwhile || older.data->ltp.toDouble() != message.data->ltp.toDouble();
        message.previousData = std::make_shared<const getScriptFromSocket::ScriptData>(std::move(*older.data));
        ++counts_.merged;
    }
    if (waiting.notLive) {
        waiting.notLive.reset();
        ++counts_.merged;
    }
    waiting.live = std::move(message);
}

QuoteBacklog::State::Waiting& QuoteBacklog::State::waitingFor(int symbolId) {
    const auto id = static_cast<std::size_t>(symbolId);
    if (id >= placeOf.size()) placeOf.resize(id + 1, -1);
    if (const std::int64_t place = placeOf[id]; place >= 0) return queue[static_cast<std::size_t>(place - frontPlace)];
    placeOf[id] = frontPlace + static_cast<std::int64_t>(queue.size());
    Waiting& fresh = queue.emplace_back();
    fresh.symbolId = symbolId;
    return fresh;
}

std::optional<QuoteBacklog::Message> QuoteBacklog::next() {
    if (state_->queue.empty()) return std::nullopt;
    State::Waiting& first = state_->queue.front();
    // The live message first: a message that is not live only ever came after it.
    std::optional<Message> out =
        first.live ? std::exchange(first.live, std::nullopt) : std::exchange(first.notLive, std::nullopt);
    // An entry holding both kinds stays in front for a second call. Its place is cleared before
    // the pop, which destroys the symbol number needed to find it.
    if (!first.live && !first.notLive) {
        state_->placeOf[static_cast<std::size_t>(first.symbolId)] = -1;
        state_->queue.pop_front();
        ++state_->frontPlace;
    }
    return out;
}

void QuoteBacklog::clear() {
    for (const State::Waiting& waiting : state_->queue)
        state_->placeOf[static_cast<std::size_t>(waiting.symbolId)] = -1;
    // Place numbers continue past the discarded entries. The counts stay as they are, so cleared
    // messages remain in taken without being merged or dropped.
    state_->frontPlace += static_cast<std::int64_t>(state_->queue.size());
    state_->queue.clear();
}

#include "net/QuoteBacklog.h"

#include <QLoggingCategory>
#include <utility>

#include "model/SymbolIds.h"

Q_DECLARE_LOGGING_CATEGORY(quoteLog)

std::optional<QuoteBacklog::Message> QuoteBacklog::read(const QByteArray& utf8) {
    std::optional<Message> message;
    if (std::optional<json::Object> root = parser_.parseObject(utf8)) {
        try {
            message.emplace(json::ReadInPlace<Message>{*root});
        } catch (const json::ReadError& e) {
            qCDebug(quoteLog) << "unreadable quote:" << e.what();
        }
    }
    // Numbered here once, so every receiver's lookup of this text is remembered rather than hashed.
    if (message && message->data) symbolIds::idOf(message->data->symbol);
    return message;
}

void QuoteBacklog::take(const QByteArray& utf8) {
    if (std::optional<Message> message = read(utf8)) {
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
    Waiting& waiting = waitingFor(symbolIds::idOf(message.data->symbol));
    if (!message.isLive()) {
        if (waiting.notLive) ++counts_.merged;
        waiting.notLive = std::move(message);
        return;
    }
    if (waiting.live) {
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

QuoteBacklog::Waiting& QuoteBacklog::waitingFor(int symbolId) {
    const auto id = static_cast<std::size_t>(symbolId);
    if (id >= placeOf_.size()) placeOf_.resize(id + 1, -1);
    if (const std::int64_t place = placeOf_[id]; place >= 0)
        return waiting_[static_cast<std::size_t>(place - frontPlace_)];
    placeOf_[id] = frontPlace_ + static_cast<std::int64_t>(waiting_.size());
    Waiting& fresh = waiting_.emplace_back();
    fresh.symbolId = symbolId;
    return fresh;
}

std::optional<QuoteBacklog::Message> QuoteBacklog::next() {
    if (waiting_.empty()) return std::nullopt;
    Waiting& first = waiting_.front();
    // The live message first: a message that is not live only ever came after it.
    std::optional<Message> out =
        first.live ? std::exchange(first.live, std::nullopt) : std::exchange(first.notLive, std::nullopt);
    if (!first.live && !first.notLive) {
        placeOf_[static_cast<std::size_t>(first.symbolId)] = -1;
        waiting_.pop_front();
        ++frontPlace_;
    }
    return out;
}

void QuoteBacklog::clear() {
    for (const Waiting& waiting : waiting_) placeOf_[static_cast<std::size_t>(waiting.symbolId)] = -1;
    frontPlace_ += static_cast<std::int64_t>(waiting_.size());
    waiting_.clear();
}

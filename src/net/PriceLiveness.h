#pragma once

#include <QObject>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/AppCore.h"
#include "net/SocketService.h"

// Whether the prices a list shows are live, asked of the quote stream of the program running. With no
// program or no stream (a list drawn in a benchmark or a test of its own) every price counts as live.
namespace priceLiveness {

// `shown`: the stream's mark when the list shown was asked for (none for a list whose prices come from
// the stream alone).
inline bool isLive(const QString& symbol, std::optional<SocketService::Mark> shown = std::nullopt) {
    if (!AppCore::exists()) return true;
    const std::shared_ptr<SocketService>& stream = AppCore::current().state().socket;
    return !stream || stream->isPriceLive(symbol, shown);
}

// No stream was lost yet (or there is none): every price is live, none need be asked after.
inline bool noneLost() {
    if (!AppCore::exists()) return true;
    const std::shared_ptr<SocketService>& stream = AppCore::current().state().socket;
    return !stream || stream->neverLost();
}

// Every row's price, each row with a `symbolName`: what the totals made of them may be shown as.
template <class Rows>
bool allLive(const Rows& rows, std::optional<SocketService::Mark> shown) {
    if (noneLost()) return true;
    const std::shared_ptr<SocketService>& stream = AppCore::current().state().socket;
    return std::all_of(rows.begin(), rows.end(),
                       [&](const auto& row) { return stream->isPriceLive(row.symbolName.value_or(QString()), shown); });
}

// The prices of a list that loads them with its rows: live from the stream's state when the list shown
// was asked for (noted as its load goes out, taken when its rows come), and by the quotes since.
class ShownMark {
public:
    // A load of the list goes out.
    void asked() {
        if (AppCore::exists()) asked_ = SocketService::shared().liveMark();
    }
    // Its rows came.
    void landed() { shown_ = asked_; }

    bool isLive(const QString& symbol) const { return priceLiveness::isLive(symbol, shown_); }
    // The prices that came with the rows are live, whatever quotes came since (a figure no quote values
    // again is live only so).
    bool isSnapshotLive() const {
        if (noneLost()) return true;
        return shown_ && SocketService::shared().isLiveMark(*shown_);
    }
    template <class Rows>
    bool allLive(const Rows& rows) const {
        return priceLiveness::allLive(rows, shown_);
    }

private:
    SocketService::Mark asked_ = 0;
    std::optional<SocketService::Mark> shown_;
};

// `redraw` (the greyed cells and totals) whenever prices stop or start being live, and, when given,
// `reload` once the stream is back after a loss: prices from before it are refreshed by one load, quotes
// refresh those that tick. Both end with `context`.
inline void follow(QObject* context, std::function<void()> redraw, std::function<void()> reload = {}) {
    SocketService& stream = SocketService::shared();
    QObject::connect(&stream, &SocketService::livenessChanged, context, std::move(redraw));
    if (reload) QObject::connect(&stream, &SocketService::streamBack, context, std::move(reload));
}

}  // namespace priceLiveness

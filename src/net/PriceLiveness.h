#pragma once

#include <QString>
#include <algorithm>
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

// Every row's price, each row with a `symbolName`: what the totals made of them may be shown as.
template <class Rows>
bool allLive(const Rows& rows, std::optional<SocketService::Mark> shown) {
    if (!AppCore::exists()) return true;
    const std::shared_ptr<SocketService>& stream = AppCore::current().state().socket;
    if (!stream || stream->neverLost()) return true;
    return std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
        return stream->isPriceLive(row.symbolName.value_or(QString()), shown);
    });
}

}  // namespace priceLiveness

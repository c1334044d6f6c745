#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/TradeEventTargets.h"
#include "model/Json.h"

class AppCore;
namespace myTradeListModelClass {
struct TradeData;
}

// The handler of the event channel's "trade" event: one JSON object of optional parts, applied in a
// fixed order to the own profile, toasts and the windows that are open at that moment (found through
// tradeEventTargets). Each part is read and applied on its own: a part that does not read, or that
// needs the own role when there is no own profile, goes to the debug output and the other parts of
// the event still apply. A bulk-trade alert ends the event; an event without a "trade" member applies
// nothing to trades or positions.
class TradeEventDispatcher {
public:
    static inline const QString newMessageFrom = QStringLiteral("You have new message from");
    static inline const QString newMessageFromAdmin = QStringLiteral("You have new message from Admin");
    // How long the chat's message list takes to scroll to its newest message.
    static constexpr int chatScrollMs = 100;

    explicit TradeEventDispatcher(AppCore& core);

    // Makes a dispatcher the handler of the core's event channel, for every session.
    static void install(AppCore& core);

    // One event's argument, as its JSON text.
    void handle(const QByteArray& eventJson);

    // What sends the whole subscription list on the quote stream; the quote stream's by default.
    void setSubscribeAll(std::function<void()> send) { subscribeAll_ = std::move(send); }

private:
    // One event's members, found in one walk.
    struct Event;

    void announcement(const Event& event);
    void conversationChange(const Event& event);
    void chatMessage(const Event& event);
    void balances(const Event& event);
    void priceAlert(const Event& event);
    void ipTradeAlert(const Event& event);
    void bulkTradeAlert(const Event& event);
    void notification(const Event& event);
    void trade(const Event& event, myTradeListModelClass::TradeData&& trade);
    // `tradeRead`: the event's trade part was read, and judged the user window's lists by its user.
    void position(const Event& event, bool tradeRead);
    // The user window's lists follow a trade or position of their scope (the viewed user, or its down-line)
    // or of a symbol they show. `user`: the trade's user to judge by; none, the part is not judged by a user.
    void userLists(const std::optional<tradeEventTargets::RowKey>& user, const std::optional<Num>& symbolId,
                   const std::optional<QString>& symbolName);

    AppCore& core_;
    // The open windows, looked up again only when the registry changed.
    tradeEventTargets::Finder windows_;
    json::Parser parser_;
    std::function<void()> subscribeAll_;
    // The user window's lists the event being handled has asked to load.
    std::vector<tradeEventTargets::UserListTarget*> userListsAsked_;
};

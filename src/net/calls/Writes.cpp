#include "net/calls/Writes.h"

namespace writes {

using callKinds::Touch;

// One line a write: the name each has above, and its declaration. The list makes both the named
// declarations and all(), so no write can be declared and left out of the walk.
#define ZOLIQ_WRITES(X)                                                                                                \
    X(tradeCreate, "trade/create", Touch::Orders, "Order", "Order placed.")                                            \
    X(tradeUpdate, "trade/update", Touch::Orders, "Order change", "Order modified.")                                   \
    X(manualTradeCreate, "manually-trade/create", Touch::Orders, "Manual trade", "Trade added.")                       \
    X(manualTradeSuperAdminCreate, "manually-trade-super-admin/create", Touch::Orders, "Manual trade", "Trade added.") \
    X(tradeCancel, "trade/cancel", Touch::Orders, "Cancel", "Order cancelled.")                                        \
    X(tradeCancelAll, "trade/all-cancel", Touch::Orders, "Cancel all", "Orders cancelled.")                            \
    X(tradeDelete, "trade/delete", Touch::Orders, "Trade delete", "Trades deleted.")                                   \
    X(rollOver, "trade/roll-over", Touch::Orders, "Roll-over", "Positions rolled over.")                               \
    X(squareOff, "trade/square-off-position", Touch::Orders, "Square-off", "Positions squared off.")                   \
    X(userCreate, "user/create", Touch::Users, "New user", "User created.")                                            \
    X(userEdit, "user/edit", Touch::Users, "User change", "User saved.")                                               \
    X(userChangeStatus, "user/change-status", Touch::Users, "Access change", "Access changed.")                        \
    X(userLimit, "user/change-user-limit", Touch::Balances, "Account limit", "Account limit saved.")                   \
    X(userLeverage, "user/change-leverage", Touch::Balances, "Leverage", "Leverage saved.")                            \
    X(userShift, "user/shift", Touch::Users, "User shift", "User shifted.")                                            \
    X(exchangeBrokerage, "user-wise-exchange/create-edit", Touch::Brokerage, "Brokerage", "Brokerage saved.")          \
    X(symbolBrokerage, "user-wise-brokerage/create-edit", Touch::Brokerage, "Brokerage", "Brokerage saved.")           \
    X(quantitySettings, "user-wise-group-data-association/create-edit", Touch::Quantities, "Quantity settings",        \
      "Quantity settings saved.")                                                                                      \
    X(tradeMargin, "user/edit-user-wise-symbol-margin", Touch::Margins, "Trade margin", "Trade margin saved.")         \
    X(addCredit, "add-credit", Touch::Balances, "Credit", "Credit added.")                                             \
    X(watchAdd, "user/post-user-tab-wise-symbols", Touch::WatchRows, "Watch add", "Contract added.")                   \
    X(watchDelete, "user/delete-user-tab-symbol", Touch::WatchRows, "Watch delete", "Contract removed.")               \
    X(priceAlert, "user/create-symbol-price-alert", Touch::ItsWindowOnly, "Price alert", "Price alert set.")           \
    X(notificationSettings, "notification/create-user-setting", Touch::ItsWindowOnly, "Notification settings",         \
      "Settings saved.")                                                                                               \
    X(chatMessage, "chat-support/send-message", Touch::ItsWindowOnly, "Message", "Message sent.")                      \
    X(changeOwnPassword, "user/change-password", Touch::ItsWindowOnly, "Password change", "Password changed.")         \
    X(changeUserPassword, "user/change-password-to-admin", Touch::ItsWindowOnly, "Password change", "Password changed.")

#define ZOLIQ_DEFINE_WRITE(id, path, touches, name, done)                                           \
    const Call& id() {                                                                              \
        static const Call call =                                                                    \
            Call::write(QStringLiteral(path), touches, QStringLiteral(name), QStringLiteral(done)); \
        return call;                                                                                \
    }
ZOLIQ_WRITES(ZOLIQ_DEFINE_WRITE)
#undef ZOLIQ_DEFINE_WRITE

const std::vector<Call>& all() {
#define ZOLIQ_LIST_WRITE(id, path, touches, name, done) id(),
    static const std::vector<Call> every = {ZOLIQ_WRITES(ZOLIQ_LIST_WRITE)};
#undef ZOLIQ_LIST_WRITE
    return every;
}

#undef ZOLIQ_WRITES

}  // namespace writes

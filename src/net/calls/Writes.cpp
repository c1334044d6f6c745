/*
 * Defines the write descriptors that the call files hand to post, from one table of rows. A row
 * ties the function name to its path, the area it touches, a short name and a success text, so
 * "trade/cancel", for instance, touches Orders and reports "Order cancelled." The touched area is
 * chosen for each row and doesn't follow from the path: "user/change-leverage" touches Balances,
 * while "user/edit" touches Users. Names and texts may repeat, as for the two manual trades, so it
 * is the path that tells such writes apart.
 */
#include "net/calls/Writes.h"

#include "net/calls/DeclareCalls.h"

namespace writes {

using callKinds::Touch;

// One line a write: the name each has in Writes.h, its path, what it touches, its name and its success
// text.
#define ZOLIQ_WRITES(X)                                                                                                \
    X(write, tradeCreate, "trade/create", Touch::Orders, "Order", "Order placed.")                                     \
    X(write, tradeUpdate, "trade/update", Touch::Orders, "Order change", "Order modified.")                            \
    X(write, manualTradeCreate, "manually-trade/create", Touch::Orders, "Manual trade", "Trade added.")                \
    X(write, manualTradeSuperAdminCreate, "manually-trade-super-admin/create", Touch::Orders, "Manual trade",          \
      "Trade added.")                                                                                                  \
    X(write, tradeCancel, "trade/cancel", Touch::Orders, "Cancel", "Order cancelled.")                                 \
    X(write, tradeCancelAll, "trade/all-cancel", Touch::Orders, "Cancel all", "Orders cancelled.")                     \
    X(write, tradeDelete, "trade/delete", Touch::Orders, "Trade delete", "Trades deleted.")                            \
    X(write, rollOver, "trade/roll-over", Touch::Orders, "Roll-over", "Positions rolled over.")                        \
    X(write, squareOff, "trade/square-off-position", Touch::Orders, "Square-off", "Positions squared off.")            \
    X(write, userCreate, "user/create", Touch::Users, "New user", "User created.")                                     \
    X(write, userEdit, "user/edit", Touch::Users, "User change", "User saved.")                                        \
    X(write, userChangeStatus, "user/change-status", Touch::Users, "Access change", "Access changed.")                 \
    X(write, userLimit, "user/change-user-limit", Touch::Balances, "Account limit", "Account limit saved.")            \
    X(write, userLeverage, "user/change-leverage", Touch::Balances, "Leverage", "Leverage saved.")                     \
    X(write, userShift, "user/shift", Touch::Users, "User shift", "User shifted.")                                     \
    X(write, exchangeBrokerage, "user-wise-exchange/create-edit", Touch::Brokerage, "Brokerage", "Brokerage saved.")   \
    X(write, symbolBrokerage, "user-wise-brokerage/create-edit", Touch::Brokerage, "Brokerage", "Brokerage saved.")    \
    X(write, quantitySettings, "user-wise-group-data-association/create-edit", Touch::Quantities, "Quantity settings", \
      "Quantity settings saved.")                                                                                      \
    X(write, tradeMargin, "user/edit-user-wise-symbol-margin", Touch::Margins, "Trade margin", "Trade margin saved.")  \
    X(write, addCredit, "add-credit", Touch::Balances, "Credit", "Credit added.")                                      \
    X(write, watchAdd, "user/post-user-tab-wise-symbols", Touch::WatchRows, "Watch add", "Contract added.")            \
    X(write, watchDelete, "user/delete-user-tab-symbol", Touch::WatchRows, "Watch delete", "Contract removed.")        \
    X(write, priceAlert, "user/create-symbol-price-alert", Touch::ItsWindowOnly, "Price alert", "Price alert set.")    \
    X(write, notificationSettings, "notification/create-user-setting", Touch::ItsWindowOnly, "Notification settings",  \
      "Settings saved.")                                                                                               \
    X(write, chatMessage, "chat-support/send-message", Touch::ItsWindowOnly, "Message", "Message sent.")               \
    X(write, changeOwnPassword, "user/change-password", Touch::ItsWindowOnly, "Password change", "Password changed.")  \
    X(write, changeUserPassword, "user/change-password-to-admin", Touch::ItsWindowOnly, "Password change",             \
      "Password changed.")

// Expands the whole table at once, which is why the list is a macro taking another macro, X, as
// its argument. A new write needs a row above and a declaration of the same name in Writes.h, at
// the same position, because the header promises that all() follows the order of its declarations.
// Each row but the last must end in a backslash, or the table stops there and the rows after it
// fall outside the macro. The table is needed only for this expansion and is undefined right after
// it.
ZOLIQ_DECLARE_ALL(ZOLIQ_WRITES)

#undef ZOLIQ_WRITES

}  // namespace writes

#pragma once

#include <QString>
#include <optional>

// How the live profit-and-loss reports value one open position against a quote.
namespace reportValuation {

// The 2-decimal text of a value read back: prices are rounded so before they are combined. A value
// that is not a number stays so; magnitudes of 1e21 and above come back unchanged.
double round2(double value);

// The mark-to-market of a position of `totalQuantity` at `price`, every price as received (only what is
// shown is rounded, as Net Position does). A sell of positive quantity is worth (price - ask) x quantity;
// any negative quantity (ask - price) x quantity; everything else (buys, and zero quantities)
// (bid - price) x quantity.
double positionM2m(const std::optional<QString>& tradeType, double totalQuantity, double price, double bid, double ask);

}  // namespace reportValuation

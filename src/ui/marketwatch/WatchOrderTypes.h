#pragma once

#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/constantModelClass.h"

// The order types the watch's order window offers, by the signed-in role.
namespace watchOrderTypes {

using Type = constantModelClass::Type;

// The intraday entry offered to clients: sent as a market order of the intraday product.
Type intraday();

// A copy of the session's order types (which stay as they are): role 1 without "stopLoss", role 4
// with "Intraday" appended; then, for every role, without the first entry (the reader's "ALL").
std::vector<Type> forRole(const std::vector<Type>& sessionTypes, const std::optional<Num>& role);

// The first type of id "market"; none when there is none.
std::optional<Type> marketType(const std::vector<Type>& types);

}  // namespace watchOrderTypes

#pragma once

#include <cstddef>
#include <memory>

#include "ui/marketwatch/MarketWatchController.h"

namespace bench {

inline constexpr int watchRows = 200;
inline constexpr int watchSeparators = 20;
inline constexpr int watchLogEntries = 500;

// A clock for the benchmarks: the program's time, and delayed steps that never come.
std::shared_ptr<TimeSource> benchClock();

// The watch as a full tab leaves it: 200 rows, one in ten a separator, the bench quote's symbol among
// them, every other row a tab symbol of its own, and a last-price log of 500 symbols. The returned
// counter grows by one for each row change the watch announces.
std::shared_ptr<std::size_t> fillWatchTab(MarketWatchController& watch);

}  // namespace bench

#pragma once

#include <functional>

#include "ui/grid/GridRowModel.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/widgets/Assets.h"

class ProfitAndLossController;

// The nine cells of a Profit & Loss row, by column title.
namespace profitAndLossColumns {

inline const QString viewIcon = assets::viewIcon;

// What the cells read of the window that shows them, and what their taps do (by the row's user id).
struct Hooks {
    std::function<bool()> isSocketConnect;
    // Whether the prices the row's figures are made of are live (else they are greyed).
    std::function<bool(const ProfitLossRow&)> isLive;
    std::function<void(qint64 userId)> openUser;
    std::function<void(qint64 userId)> openSummary;
};

// The report's cells: its OUR BRK shows the brokerage whether or not quotes come.
GridColumnSet<ProfitLossRow> make(ProfitAndLossController* controller);
// A user's summary window: its OUR BRK is a live cell like M2M, NET P/L and OUR (0 without quotes).
GridColumnSet<ProfitLossRow> summary(Hooks hooks);

}  // namespace profitAndLossColumns

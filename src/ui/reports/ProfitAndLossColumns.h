#pragma once

#include "ui/grid/GridRowModel.h"
#include "ui/reports/ProfitLossRow.h"

class ProfitAndLossController;

// The nine cells of a Profit & Loss row, by column title.
namespace profitAndLossColumns {

inline constexpr const char* viewIcon = "resources/assets/images/viewIcon.png";

GridColumnSet<ProfitLossRow> make(ProfitAndLossController* controller);

}  // namespace profitAndLossColumns

#pragma once

#include "ui/grid/GridRowModel.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/widgets/Assets.h"

class ProfitAndLossController;

// The nine cells of a Profit & Loss row, by column title.
namespace profitAndLossColumns {

inline const QString viewIcon = assets::viewIcon;

GridColumnSet<ProfitLossRow> make(ProfitAndLossController* controller);

}  // namespace profitAndLossColumns

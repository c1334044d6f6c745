#pragma once

#include "ui/grid/GridRowModel.h"
#include "ui/reports/UserWiseRow.h"

class userWiseProfitAndLossController;

// The fourteen cells of a User wise Profit & Loss row, by column title; money cells sort as numbers.
namespace userWiseColumns {

GridColumnSet<UserWiseRow> make(userWiseProfitAndLossController* controller);

}  // namespace userWiseColumns

#pragma once

// The rows of the five live report windows as the benchmarks load them, 1,000 each with the bench
// quote's symbol among them: the same reports for the window benchmarks and for the dispatch to every
// receiver.

#include <QStringList>
#include <vector>

#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/SymbolWiseRow.h"
#include "ui/reports/UserWiseRow.h"

namespace bench {

// Account Report: 1,000 rows of 10 users over 100 symbols (longs, shorts and flat rows, a lot
// exchange among them); the quote's symbol reaches ten rows.
std::vector<ClientAccountReportController::Row> accountReportRows();

// Profit & Loss and User wise Profit & Loss: 1,000 users (clients mostly, with masters and admins)
// of three positions each over 300 symbols; the quote's symbol reaches ten users. Valued as a load
// leaves them.
std::vector<ProfitLossRow> profitLossRows();
std::vector<UserWiseRow> userWiseRows();

// Both symbol-wise reports: 1,000 rows, the quote's symbol at row 500 so its lookup does not find it
// at the front.
std::vector<SymbolWiseRow> symbolWiseRows();
// Every column of the symbol-wise windows, as their column list has them.
QStringList symbolWiseTitles();

}  // namespace bench

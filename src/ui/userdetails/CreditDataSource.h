#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

#include "model/creditListModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "ui/grid/GridRowModel.h"

// The Credit tab's grid (CreditDataSource: the controller's row model with these columns), its
// running balances and its export texts, as functions of one row.
namespace creditDataSource {

using creditListModelClass::creditData;

GridColumnSet<creditData> columns();

// The balance after each row, in list order from 0: "credit" adds, any other type takes away. A row
// without an amount moves nothing.
void computeRunningBalances(std::vector<creditData>& rows);

// The cell text of a column: DATE TIME local, TYPE and COMMENTS as received, the rest with 2
// decimals; "" for an absent value or a title the tab does not know.
QString getDecimalText(const QString& title, const creditData& row);
Qt::Alignment alignment(const QString& title);

// Every title of the layout in its order; then one line per row in list order.
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList);
QList<QStringList> exportLines(const QStringList& headers, const std::vector<creditData>& rows);

}  // namespace creditDataSource

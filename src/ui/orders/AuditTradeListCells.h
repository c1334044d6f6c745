#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

#include "model/rejectLogLisTModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "ui/grid/GridRowModel.h"

// The cell and export rules of the three audit lists (manual, deleted and rejected trades) and the
// user window's Rejection Log tab, as functions of one record. The user, quantity, date and message
// columns go by either of their two titles, so one column set serves every layout.
namespace auditTradeListCells {

using rejectLogLisTModelClass::RejectLogData;

// A grid cell's text by column title: dates in local time ("-" when absent), quantity with 2
// decimals, price with 2 or every decimal it came with, other texts unchanged; an unknown title or
// an absent text gives an empty text.
QString text(const QString& title, const RejectLogData& row);
Qt::Alignment alignment(const QString& title);

// Every column the lists can show; all text black.
GridColumnSet<RejectLogData> columns();

// An export cell's text by column title: the quantity column holds the lot count, not the total
// quantity the grid shows; absent texts and dates are empty.
QString exportText(const QString& title, const RejectLogData& row);
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList);
QList<QStringList> exportLines(const QStringList& headers, const std::vector<RejectLogData>& rows);

}  // namespace auditTradeListCells

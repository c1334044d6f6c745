#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

#include "model/myTradeListModelClass.h"
#include "ui/grid/GridRowModel.h"

// The cells and export texts of the user window's Trades tab, as functions of one trade; they share
// the trade lists' pieces (tradeListCells) and differ from the Trades window in their titles, NET P.
// and the two export forms of EXE. D/T.
namespace tradeListPopUpCells {

using myTradeListModelClass::TradeData;

// The price a unit cost with its brokerage: above the trade price for a buy, below it otherwise.
double getNetPrice(const QString& tradeType, double price, double brokeragePerUnit);
// NET P. of a row: its brokerage spread over its units; no units, no brokerage per unit.
double netPrice(const TradeData& row);

QString text(const QString& title, const TradeData& row);
QColor color(const QString& title, const TradeData& row);
Qt::Alignment alignment(const QString& title);
GridColumnSet<TradeData> columns();

// An export cell: the PDF shows EXE. D/T in local time, the spreadsheet as the server wrote it.
enum class ExportKind { Pdf, Spreadsheet };
QString exportText(const QString& title, const TradeData& row, ExportKind kind);
QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows, ExportKind kind);

}  // namespace tradeListPopUpCells

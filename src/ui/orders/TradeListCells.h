#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>
#include <functional>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Num.h"
#include "model/myTradeListModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "ui/grid/GridRowModel.h"

// The cell and export rules of the pending-orders list, as functions of one order, so the other trade
// lists can take the same shape and tests can read them without a grid.
namespace tradeListCells {

using myTradeListModelClass::TradeData;

inline const QColor buyColor = QColor(0xFF2173FD);
inline const QColor sellColor = QColor(0xFFFF0000);

// The side colour: blue for a buy, red otherwise.
QColor sideColor(const TradeData& row);

// What the trade lists' cells are made of: a text, or empty when absent; an amount with 2 decimals
// or as received; a price with 2 decimals or every decimal it came with; a date and time in local
// time; and the sort values of a number and of a date (0 when absent).
QString orEmpty(const std::optional<QString>& value);
QString fixedAmount(const std::optional<Num>& value);
QString receivedAmount(const std::optional<Num>& value);
QString priceAmount(const std::optional<Num>& value);
QString localDateTime(const std::optional<DateTime>& value);
// An execution time as the server wrote it, not moved to local time.
QString asWritten(const std::optional<DateTime>& value);
double sortNumber(const std::optional<Num>& value);
QVariant sortDate(const std::optional<DateTime>& value);

// A grid column drawn by a list's cell rules.
GridColumnDef<TradeData> column(const QString& title, QString (*text)(const QString&, const TradeData&),
                                QColor (*color)(const QString&, const TradeData&),
                                Qt::Alignment (*alignment)(const QString&));

// The executed-trade lists (the Trades window and the user window's Trades tab) draw the same cells,
// six of them under titles of their own.
struct ExecutedTitles {
    QString sequence;
    QString userName;
    QString productType;
    QString price;
    QString execution;
    QString reference;
};
using CellText = std::function<QString(const TradeData&)>;
using CellNumber = std::function<double(const TradeData&)>;
// Their grid texts by title: amounts with 2 decimals, prices with every decimal they came with, the
// execution time as the server wrote it.
QHash<QString, CellText> executedTexts(const ExecutedTitles& titles);
// Their numeric columns by title: right-aligned, sorted by value.
QHash<QString, CellNumber> executedNumbers(const ExecutedTitles& titles);
// Their cells drawn in the side colour.
QStringList executedSideColoured(const ExecutedTitles& titles);
// A cell's text from such a table; a title it lacks gives an empty text.
QString cellText(const QHash<QString, CellText>& texts, const QString& title, const TradeData& row);
// A column per text, sorted by its number where it has one, and by date for ORDER D/T and the
// execution time.
GridColumnSet<TradeData> executedColumns(const QHash<QString, CellText>& texts,
                                         const QHash<QString, CellNumber>& numbers, const QString& executionTitle,
                                         QString (*text)(const QString&, const TradeData&),
                                         QColor (*color)(const QString&, const TradeData&),
                                         Qt::Alignment (*alignment)(const QString&));

// "mcx" and "ce/pe" exchanges, in any case, count in lots.
bool countsInLots(const TradeData& row);

// A grid cell's text, colour and alignment by column title; a title the list does not know, or a
// value the row lacks, gives an empty text.
QString text(const QString& title, const TradeData& row);
QColor color(const QString& title, const TradeData& row);
Qt::Alignment alignment(const QString& title);

// Every column the list can show.
GridColumnSet<TradeData> columns();

// An export cell's text by column title.
QString exportText(const QString& title, const TradeData& row);
// The header titles of the window's column layout, in its order.
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList);
// One line per order, in list order.
QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows);

// The user window's Pending Orders tab: the same cells but PRICE and CMP (the row's current price)
// with 2 decimals or every decimal they came with, and its own export texts (B/S as received, LOT QTY
// as the grid shows it).
QString popUpText(const QString& title, const TradeData& row);
GridColumnSet<TradeData> popUpColumns();
QString popUpExportText(const QString& title, const TradeData& row);
QList<QStringList> popUpExportLines(const QStringList& headers, const std::vector<TradeData>& rows);

}  // namespace tradeListCells

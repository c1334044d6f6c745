#pragma once

#include <QString>
#include <QVariant>
#include <Qt>
#include <functional>
#include <vector>

#include "model/userwiseBrokerageListModelClass.h"
#include "ui/grid/GridRowModel.h"

// One row of the Brk tab: the server's record and its place in the list the reply gave, which is
// how a tap on a check image finds its record whatever the grid's sorting.
struct BrkRow {
    userwiseBrokerageListModelClass::userWiseBrokerageData record;
    qint64 place = 0;
};

// The Brk tab's grid (BrkDataSource: the controller's row model with these columns) as functions of
// one row.
namespace brkDataSource {

inline const QString checkBox = QStringLiteral("checkBox");
inline const QString exchange = QStringLiteral("EXCHANGE");
inline const QString script = QStringLiteral("SCRIPT");
inline const QString turnoverWise = QStringLiteral("TURNOVER WISE BRK(RS. PER 1/CR))");
inline const QString symbolWise = QStringLiteral("SYMBOL WISE BRK(Rs.)");

// `mode` gives the current mode (0 exchange wise, 1 symbol wise); `onCheck` gets the place of the
// row whose check image was tapped.
GridColumnSet<BrkRow> columns(std::function<int()> mode, std::function<void(qint64 place)> onCheck);

// The cell value's plain text: no rounding, no grouping; "" for an absent value.
QString getDecimalText(const QString& title, const BrkRow& row, int mode);
// What a sorted grid orders by: the mode-1 price as a number, every other cell as its text.
QVariant sortValue(const QString& title, const BrkRow& row, int mode);
Qt::Alignment alignment(const QString& title);

// The rows of a reply, numbered in reply order.
std::vector<BrkRow> fromRecords(std::vector<userwiseBrokerageListModelClass::userWiseBrokerageData> records);

}  // namespace brkDataSource

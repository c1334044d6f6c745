#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

#include "model/myUserListModelClass.h"
#include "model/positionModelClass.h"
#include "model/tableColumnsModelClass.h"

// The texts and colours of the Net Position window as functions of one row, the totals and the own
// profile, so tests read them without a grid.
namespace positionCells {

using positionModelClass::positionListData;

inline const QString checkBox = QStringLiteral("checkBox");
inline const QString netQty = QStringLiteral("NET QTY");
inline const QColor blue = QColor(0xFF2173FD);
inline const QColor red = QColor(0xFFFF0000);
inline const QColor positiveM2m = QColor(0xFF0000FF);

// CMP and the figures valued on it.
bool showsPrice(const QString& title);

// "mcx" and "ce/pe" exchanges, in any case, show their quantities in lots.
bool countsInLots(const positionListData& row);

// The grid's value of a column: the number a cell shows (none for text columns and missing values).
QString getDecimalText(const QString& title, const Num& value);
QString text(const QString& title, const positionListData& row);
QColor color(const QString& title, const positionListData& row);
Qt::Alignment alignment(const QString& title);
// NET QTY opens the symbol's per-user positions for every role but the client.
bool isUnderlined(const QString& title, int role);

// Export texts: units for every exchange, OUR % and USERS empty.
QString exportText(const QString& title, const positionListData& row);
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList);
QList<QStringList> exportLines(const QStringList& headers, const std::vector<positionListData>& rows);

// One cell of the totals row.
struct TotalCell {
    QString text;
    QColor color = QColor(Qt::black);
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
};
// The totals are greyed as the figures they sum are, unless every price is `live`.
TotalCell totalCell(const QString& title, int role, double totalM2M, double totalOur, bool live = true);

// One item of the summary strip under the totals row.
struct SummaryItem {
    QString label;
    QString value;
    QColor color = QColor(Qt::black);
};
// The six balances of the own profile, in order; missing figures count as 0.
std::vector<SummaryItem> summaryItems(const myUserListModelClass::UserData* profile, int role, double totalM2M);

}  // namespace positionCells

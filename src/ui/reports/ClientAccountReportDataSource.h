#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include "model/accountSummaryNewListModelClass.h"
#include "ui/grid/GridRowModel.h"

// The eighteen cells of an Account Report row, by column title: user, parent, exchange and symbol as
// left-aligned texts, every other cell a right-aligned number with 2 decimals (the three average prices
// and CMP with every further decimal they came with). Lot-counted exchanges
// show lots in the three quantity cells. Only U. NAME is underlined and takes a tap.
class ClientAccountReportDataSource {
public:
    using Row = accountSummaryNewListModelClass::AccountSummaryNewListData;

    static GridColumnSet<Row> columns();

    // The text a cell shows; "" for a value the row lacks and for a title the report has no cell for.
    static QString getDecimalText(const QString& title, const Row& row);
    // The number a sorted grid orders a money cell by; none for the text cells.
    static std::optional<double> numberOf(const QString& title, const Row& row);
    // Black, but CMP: for a client viewer blue when the last price is above the average, else red;
    // for every other viewer the other way round.
    static QColor getTextColor(const QString& title, const Row& row, bool isClientViewer);
    static bool isTextTitle(const QString& title);
};

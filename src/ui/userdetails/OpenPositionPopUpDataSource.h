#pragma once

#include <QColor>
#include <QString>
#include <functional>

#include "model/positionModelClass.h"
#include "ui/grid/GridRowModel.h"

// The open-position window's rows: the per-user positions of one symbol as the server lists them,
// with the M2M and OUR share the window computes. Each cell is drawn from its row when asked, so a
// quote only announces the cells it changed.
class OpenPositionPopUpDataSource : public GridRowModel<positionModelClass::positionListData, qint64> {
public:
    using Row = positionModelClass::positionListData;

    struct Hooks {
        // True paints the column of that title empty.
        std::function<bool(const QString& title)> isHiddenTitle;
        // A tap on an underlined cell of the row of that user.
        std::function<void(const QString& title, qint64 userId)> handleClickEvent;
        // Whether the row's price is live; its CMP, M2M AMT and OUR % are greyed while it is not.
        std::function<bool(const Row& row)> isLive;
    };

    explicit OpenPositionPopUpDataSource(Hooks hooks, QObject* parent = nullptr);

    // The row at `row`, changed in place by the live step (its user id never changes).
    Row& mutableAt(int row) { return mutableAtSlot(slotAt(row)); }

    static const QStringList& titles();
    // The cells made from the row's price.
    static const QStringList& pricedTitles();
    // The price M2M is taken against: the price shared by the row's clients (a missing or zero count
    // takes the price itself).
    static double averagePrice(const Row& row);
    static bool isClientRow(const Row& row);
    static bool isShort(const Row& row);

    static QString getDecimalText(const QString& title, const Row& row);
    static QColor getTextColor(const QString& title, const Row& row);
    static bool getIsUnderLine(const QString& title, const Row& row);
    static Qt::Alignment alignment(const QString& title);

private:
    static GridColumnSet<Row> columns(const Hooks& hooks);
};

#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "model/positionModelClass.h"
#include "ui/reports/ReportRowsModel.h"

class PositionController;

// The Net Position grid's source: the controller's rows themselves, found by symbolId, with the
// window's eleven cells. Cells of a column the controller hides are empty.
class PositionListDataSource : public ReportRowsModel<positionModelClass::positionListData> {
public:
    using Row = positionModelClass::positionListData;

    explicit PositionListDataSource(PositionController& controller);

    static std::optional<qint64> keyOf(const Row& row);

    GridCell cellAt(int row, int column) const override;

    // Every cell of every row may have changed (an event edit, a reload of figures).
    void updateDataSource();
    QColor getTextColor(const QString& title, int row) const;
    bool getIsUnderLine(const QString& title) const;
    // A tap on a value cell of the row holding `symbolId`.
    void handleClickEvent(const QString& title, qint64 symbolId) const;

private:
    PositionController& controller_;
};

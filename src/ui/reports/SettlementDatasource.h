#pragma once

#include <QString>
#include <vector>

#include "model/settelementListModelClass.h"
#include "ui/grid/GridRowModel.h"

// One settlement list (the profit lines or the loss lines) as grid rows: U. NAME, P/L, BRK (its
// magnitude) and TOTAL, numbers with 4 decimals. A line of a user leads to that user's own settlement.
class SettlementDatasource : public GridRowModel<settelementListModelClass::Profit, qint64> {
public:
    using Line = settelementListModelClass::Profit;

    explicit SettlementDatasource(std::vector<Line> lines = {}, QObject* parent = nullptr);

    // The lines shown from now on.
    void updateDataSource(std::vector<Line> lines);

    static QString text(const QString& title, const Line& line);

private:
    static GridColumnSet<Line> columns();
};

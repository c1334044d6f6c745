#pragma once

#include "ui/reports/SettlementController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class FilterDateBox;
class GridFrame;
class QLabel;
class QStackedWidget;
class QWidget;
class ReportBody;

// The Settlement report's view: the record strip (no count), the period filter and the Profit and
// Loss panels side by side, each its grid (or its not-found text) over its totals line.
class SettlementScreen : public BaseView<SettlementController> {
public:
    explicit SettlementScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* profitGrid() const { return grids_[0]; }
    GridFrame* lossGrid() const { return grids_[1]; }
    CustomButton* submitButton() const { return submit_; }
    CustomButton* clearButton() const { return clear_; }
    FilterDateBox* fromBox() const { return from_; }
    FilterDateBox* toBox() const { return to_; }
    // The four cells of the profit (`profit`) or loss totals line.
    QLabel* totalCell(bool profit, int i) const;
    QLabel* notFound(bool profit) const { return notFound_[profit ? 0 : 1]; }
    bool isGridShown(bool profit) const;
    QWidget* panel(bool profit) const { return panels_[profit ? 0 : 1]; }

protected:
    void vBuilder() override;

private:
    void make(SettlementController& c);
    QWidget* makePanel(SettlementController& c, bool profit);
    // One cell of a totals line.
    static QLabel* totalContent(int width);

    ReportBody* body_ = nullptr;
    GridFrame* grids_[2] = {};
    QStackedWidget* stacks_[2] = {};
    QLabel* notFound_[2] = {};
    QLabel* totals_[2][4] = {};
    QWidget* panels_[2] = {};
    FilterDateBox* from_ = nullptr;
    FilterDateBox* to_ = nullptr;
    CustomButton* submit_ = nullptr;
    CustomButton* clear_ = nullptr;
};

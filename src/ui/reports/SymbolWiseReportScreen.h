#pragma once

#include <QString>

#include "ui/reports/ReportFooter.h"

class CustomButton;
class DropDownButton;
class GridFrame;
class QWidget;
class ReportBody;
class SymbolWiseReportController;

// The content both symbol-wise report windows show: the left strip without a record count, the
// filter panel (Exchange, Symbols, View, Clear), the grid or the loading view or the not-found text,
// and a totals row that stays put when the grid scrolls sideways.
class SymbolWiseReportView {
public:
    // Lays the content out in `host`; `widerTitle` names the footer cell that is 15 wider (none: "").
    void make(QWidget* host, SymbolWiseReportController& c, ReportFooter::CellOf cellOf, const QString& widerTitle,
              const QString& notFoundText);
    // Brings the content up to the controller's state.
    void build(SymbolWiseReportController& c);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    DropDownButton* exchangeDropDown() const { return exchange_; }
    DropDownButton* symbolDropDown() const { return symbol_; }

private:
    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
    DropDownButton* exchange_ = nullptr;
    DropDownButton* symbol_ = nullptr;
};

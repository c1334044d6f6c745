#pragma once

#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/SymbolWiseReportScreen.h"
#include "ui/widgets/BaseView.h"

// The Symbol Wise Position Report window's content; its footer puts "Total" under EXCH and the five
// totals under N. QTY %, BRK, P/L, P/L (%) and BRK %.
class SymbolWisePositionReportScreen : public BaseView<SymbolWisePositionReportController> {
public:
    explicit SymbolWisePositionReportScreen(QWidget* parent = nullptr);

    const SymbolWiseReportView& parts() const { return parts_; }

protected:
    void vBuilder() override;

private:
    SymbolWiseReportView parts_;
    bool made_ = false;
};

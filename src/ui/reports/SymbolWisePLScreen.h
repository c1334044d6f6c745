#pragma once

#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWiseReportScreen.h"
#include "ui/widgets/BaseView.h"

// The Symbol Wise PL window's content; its footer puts "Total" under SYMBOL, the three totals under
// their columns and their combination under NET PL.
class SymbolWisePLScreen : public BaseView<SymbolWisePLController> {
public:
    explicit SymbolWisePLScreen(QWidget* parent = nullptr);

    const SymbolWiseReportView& parts() const { return parts_; }
    // The width of the first column of that title: its updated width, else its width, else 120.
    double getColumnWidth(const QString& title) const;

protected:
    void vBuilder() override;

private:
    SymbolWiseReportView parts_;
    bool made_ = false;
};

#pragma once

#include <QString>

#include "ui/reports/SymbolWiseReportController.h"

// The "Symbol Wise Position Report" window: positions by symbol with the net and share quantities,
// the average price, the brokerage, the current price and the live profit or loss of both
// quantities, and five totals under the grid.
class SymbolWisePositionReportController : public SymbolWiseReportController {
    Q_OBJECT
public:
    static inline const QString notFoundText = QStringLiteral("Symbol wise position report not found");
    static constexpr int gridScreen = 15;

    explicit SymbolWisePositionReportController(QObject* parent = nullptr);

    void onInit() override;
    void listenSymbolWisePositionScriptFromSocket(const Message& message);

    Observable<double> totalNetShareQuantity{0.0};
    Observable<double> totalBrokerage{0.0};
    Observable<double> totalProfitLoss{0.0};
    // Minus the sum of the rows' shares of P/L.
    Observable<double> totalProfitLossShare{0.0};
    Observable<double> totalAdminBrokerage{0.0};

protected:
    Sums sumsOf(const Data& row) const override;
    bool setTotals(const Sums& totals) override;
    std::span<const QString> liveTitles() const override;
    reportExports::Table exportTable(const std::vector<Data>& records) const override;
    const reportExports::Files& exportFiles() const override;
};

// The grid source of the window: its cells by column title.
namespace symbolWisePositionReportDataSource {

GridColumnSet<SymbolWiseRow> make();
// "EXCH" and "SYMBOL" as text, every other cell with 2 decimals (A PRICE and CMP with every further
// decimal they came with).
QString getDecimalText(const QString& title, const SymbolWiseRow& row);
// CMP, SYMBOL and P/L by the sign of m2m, P/L (%) by shareM2m; the rest black.
QColor getTextColor(const QString& title, const SymbolWiseRow& row);

}  // namespace symbolWisePositionReportDataSource

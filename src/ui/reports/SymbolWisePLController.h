#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "ui/reports/SymbolWiseReportController.h"

// The "Symbol Wise PL" window: by symbol, the released profit or loss, the live M2M, the brokerage
// and the net result, with three totals under the grid. RELEASE PL opens the symbol's trades, M2M
// its open positions.
class SymbolWisePLController : public SymbolWiseReportController {
    Q_OBJECT
public:
    static inline const QString notFoundText = QStringLiteral("Symbol wise PL not found");
    static constexpr int gridScreen = 41;

    explicit SymbolWisePLController(QObject* parent = nullptr);

    void onInit() override;
    void listenSymbolWisePLScriptFromSocket(const Message& message);

    // A tap on the cell under `title` of the row at `place` (its key): RELEASE PL opens the Trades
    // window for the row's symbol, M2M the open-position window for its symbol and exchange; other
    // cells do nothing.
    void handleClickEvent(const QString& title, qint64 place);

    Observable<double> totalReleasePL{0.0};
    Observable<double> totalM2M{0.0};
    Observable<double> totalBrokerage{0.0};
    // The footer's NET PL: the three totals combined.
    double totalNetPL() const { return totalReleasePL() + totalM2M() - totalBrokerage(); }

protected:
    Sums sumsOf(const Data& row) const override;
    bool setTotals(const Sums& totals) override;
    std::span<const QString> liveTitles() const override;
    reportExports::Table exportTable(const std::vector<Data>& records) const override;
    const reportExports::Files& exportFiles() const override;

private:
    // The cells are made before this controller exists; `self` is filled once it does.
    SymbolWisePLController(std::shared_ptr<QPointer<SymbolWisePLController>> self, QObject* parent);
};

// The grid source of the window: its cells by column title; RELEASE PL and M2M are underlined and
// reach `controller` with the row's place.
namespace SymbolWisePLDataSource {

GridColumnSet<SymbolWiseRow> make(std::shared_ptr<QPointer<SymbolWisePLController>> controller);
// SYMBOL as text, every other cell with 2 decimals.
QString getDecimalText(const QString& title, const SymbolWiseRow& row);
// NET PL in 0xFF0000FF above 0, red below, black at 0; every other cell black.
QColor getTextColor(const QString& title, const SymbolWiseRow& row);

}  // namespace SymbolWisePLDataSource

/*
 * Gives the symbol-wise profit and loss window its columns, taps and totals, while the base
 * controller loads, values and sums the rows. The base calls back here for what differs by window:
 * sumsOf for one row's figures, setTotals to store their sum, liveTitles for the columns a quote
 * repaints. Quotes enter through the receiver attached in onInit and are passed on to the base's
 * takeQuote. Cells hold a row's place instead of the row, and handleClickEvent looks the row up
 * again when tapped.
 */
#include "ui/reports/SymbolWisePLController.h"

#include <QColor>
#include <QPointer>

#include "ui/orders/TradesWindows.h"
#include "ui/reports/ReportAmounts.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace {

// liveTitles returns a view of this array, so it has to outlive the call; at namespace scope it
// does.
const QString swplLive[] = {QStringLiteral("M2M"), QStringLiteral("NET PL")};

// Feeds both the cell text and the sort value, so the two agree. A title it doesn't know, SYMBOL
// included, gives 0.0, which is why callers deal with SYMBOL first.
double swplNumber(const QString& title, const symbolWiseFigures::Data& r) {
    using namespace symbolWiseFigures;
    if (title == QLatin1String("RELEASE PL")) return releasePL(r);
    if (title == QLatin1String("M2M")) return r.m2m;
    if (title == QLatin1String("BRK")) return brokerage(r);
    if (title == QLatin1String("NET PL")) return netPL(r);
    return 0.0;
}

}  // namespace

// Delegates so that one holder has a name in both the base's initialiser and the constructor body.
SymbolWisePLController::SymbolWisePLController(QObject* parent)
    : SymbolWisePLController(std::make_shared<QPointer<SymbolWisePLController>>(), parent) {}

// `self` is copied into make, not moved, since the body still writes through it. The holder is
// empty while the base is built, and being a QPointer it turns null again when the controller is
// destroyed.
SymbolWisePLController::SymbolWisePLController(std::shared_ptr<QPointer<SymbolWisePLController>> self, QObject* parent)
    : SymbolWiseReportController(SymbolWisePLDataSource::make(self), gridScreen, false,
                                 {QStringLiteral("M2M"), QStringLiteral("NET PL")}, parent) {
    *self = this;
}

void SymbolWisePLController::onInit() {
    // The base goes first: it sets the column titles that quotes and taps rely on.
    SymbolWiseReportController::onInit();
    SocketService::shared().attachReceiver(QuoteReceiver::SymbolWisePL,
                                           &SymbolWisePLController::listenSymbolWisePLScriptFromSocket);
}

void SymbolWisePLController::listenSymbolWisePLScriptFromSocket(const Message& message) { takeQuote(message); }

void SymbolWisePLController::handleClickEvent(const QString& title, qint64 place) {
    const SymbolWiseRow* row = rows.find(place);
    // The row may have gone between painting and tapping, after a Clear or a reload; the tap is
    // then dropped.
    if (!row) return;
    const Data& r = row->record;
    if (title == QLatin1String("RELEASE PL")) {
        // Only the symbol goes over: this window's exchange and user do not filter the trades.
        allSymbolListModelClass::GlobalSymbolData symbol;
        symbol.symbolId = r.symbolId;
        symbol.symbolName = r.symbolName;
        symbol.symbolTitle = r.symbolTitle;
        TradesPresets presets;
        presets.symbol = std::move(symbol);
        presets.isFirstLoadSkipped = true;
        presets.loadAtOnce = true;
        openTradesWindow(presets, false);
    } else if (title == QLatin1String("M2M")) {
        // The window counts itself while it is open; without both ids nothing opens.
        popUpFunctions::showOpenPositionPopUp(r.symbolId, selectedUser().userId, r.exchangeId);
    }
}

// The slots go by position and setTotals reads them in the same order; the last two are unused
// here. NET PL has no slot because totalNetPL works it out: release 150, M2M -10 and brokerage 10
// give 130.
SymbolWiseReportController::Sums SymbolWisePLController::sumsOf(const Data& row) const {
    return {symbolWiseFigures::releasePL(row), row.m2m, symbolWiseFigures::brokerage(row), 0.0, 0.0};
}

bool SymbolWisePLController::setTotals(const Sums& t) {
    // Compared before the sets below; afterwards the answer would be false each time and the
    // footer would miss changes.
    const bool changed = totalReleasePL() != t[0] || totalM2M() != t[1] || totalBrokerage() != t[2];
    totalReleasePL.set(t[0]);
    totalM2M.set(t[1]);
    totalBrokerage.set(t[2]);
    return changed;
}

std::span<const QString> SymbolWisePLController::liveTitles() const { return swplLive; }

reportExports::Table SymbolWisePLController::exportTable(const std::vector<Data>& records) const {
    return reportExports::symbolWisePL(columnList, records);
}

const reportExports::Files& SymbolWisePLController::exportFiles() const { return reportExports::symbolWisePLFiles; }

namespace SymbolWisePLDataSource {

QString getDecimalText(const QString& title, const SymbolWiseRow& row) {
    if (title == QLatin1String("SYMBOL")) return row.record.symbolTitle.value_or(QString());
    return reportAmounts::text(swplNumber(title, row.record));
}

QColor getTextColor(const QString& title, const SymbolWiseRow& row) {
    if (title != QLatin1String("NET PL")) return QColor(0xFF000000);
    return reportAmounts::cellColour(symbolWiseFigures::netPL(row.record));
}

GridColumnSet<SymbolWiseRow> make(std::shared_ptr<QPointer<SymbolWisePLController>> controller) {
    const QString titles[] = {QStringLiteral("SYMBOL"), QStringLiteral("RELEASE PL"), QStringLiteral("M2M"),
                              QStringLiteral("BRK"), QStringLiteral("NET PL")};
    GridColumnSet<SymbolWiseRow> set;
    for (const QString& title : titles) {
        // Keep in step with the titles handleClickEvent answers, or a cell looks tappable and does
        // nothing.
        const bool tappable = title == QLatin1String("RELEASE PL") || title == QLatin1String("M2M");
        const Qt::Alignment alignment =
            title == QLatin1String("SYMBOL") ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
        GridColumnDef<SymbolWiseRow> def;
        def.title = title;
        // Captured by value: `title` refers into an array that ends with make, and the cell is
        // called long after.
        def.cell = [title, tappable, alignment, controller](const SymbolWiseRow& row) {
            commonWidgets::BodyItemOptions options;
            if (tappable) {
                options.isUnderlined = true;
                const qint64 place = row.place;
                options.onClickValue = [controller, title, place] {
                    if (SymbolWisePLController* c = *controller) c->handleClickEvent(title, place);
                };
            }
            return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt,
                                                        getTextColor(title, row), alignment, options);
        };
        // Figures sort as numbers; as text, "10.00" would come before "9.00".
        def.sortValue = [title](const SymbolWiseRow& row) {
            return title == QLatin1String("SYMBOL") ? QVariant(getDecimalText(title, row))
                                                    : QVariant(swplNumber(title, row.record));
        };
        set.push_back(std::move(def));
    }
    return set;
}

}  // namespace SymbolWisePLDataSource

#include "ui/userdetails/TradeListPopUpCells.h"

#include <QHash>
#include <QVariant>
#include <functional>

#include "export/Exports.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/orders/TradeListCells.h"

namespace tradeListPopUpCells {

namespace {

using Text = std::function<QString(const TradeData&)>;
using tradeListCells::fixedAmount;
using tradeListCells::localDateTime;
using tradeListCells::orEmpty;
using tradeListCells::receivedAmount;
using tradeListCells::sortDate;
using tradeListCells::sortNumber;

const QHash<QString, Text>& tlpGridTexts() {
    static const QHash<QString, Text> texts{
        {QStringLiteral("SEQUENCE"), [](const TradeData& r) { return receivedAmount(r.sequence); }},
        {QStringLiteral("U. NAME"), [](const TradeData& r) { return orEmpty(r.userName); }},
        {QStringLiteral("P. USER"), [](const TradeData& r) { return orEmpty(r.parentUserName); }},
        {QStringLiteral("EXCH"), [](const TradeData& r) { return orEmpty(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](const TradeData& r) { return orEmpty(r.symbolTitle); }},
        {QStringLiteral("B/S"), [](const TradeData& r) { return orEmpty(r.tradeTypeValue); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return fixedAmount(r.quantity); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return fixedAmount(r.totalQuantity); }},
        {QStringLiteral("TRADE TYPE"), [](const TradeData& r) { return orEmpty(r.productTypeValue); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return fixedAmount(r.profitLoss); }},
        {QStringLiteral("VALIDITY"), [](const TradeData& r) { return orEmpty(r.productTypeValue); }},
        {QStringLiteral("TRADE P."), [](const TradeData& r) { return fixedAmount(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return fixedAmount(r.brokerageAmount); }},
        {QStringLiteral("NET P."), [](const TradeData& r) { return numText::fixed2(netPrice(r)); }},
        {QStringLiteral("ORDER D/T"), [](const TradeData& r) { return localDateTime(r.createdAt); }},
        {QStringLiteral("EXE. D/T"), [](const TradeData& r) { return tradeListCells::asWritten(r.executionDateTime); }},
        {QStringLiteral("REF. P."), [](const TradeData& r) { return fixedAmount(r.referencePrice); }},
        {QStringLiteral("IP ADDRESS"), [](const TradeData& r) { return orEmpty(r.ipAddress); }},
        {QStringLiteral("DEVICE"), [](const TradeData& r) { return orEmpty(r.orderMethod); }},
        {QStringLiteral("DEVICE ID"), [](const TradeData& r) { return orEmpty(r.deviceId); }},
    };
    return texts;
}

// The export differs in its plain numbers; EXE. D/T is chosen by the kind.
const QHash<QString, Text>& tlpExportTexts() {
    static const QHash<QString, Text> texts = [] {
        QHash<QString, Text> t = tlpGridTexts();
        t.insert(QStringLiteral("LOT"), [](const TradeData& r) { return receivedAmount(r.quantity); });
        t.insert(QStringLiteral("QTY"), [](const TradeData& r) { return receivedAmount(r.totalQuantity); });
        t.insert(QStringLiteral("P/L"), [](const TradeData& r) { return receivedAmount(r.profitLoss); });
        return t;
    }();
    return texts;
}

bool tlpIsSideColoured(const QString& title) {
    static const QStringList titles{QStringLiteral("SYMBOL"),    QStringLiteral("B/S"),      QStringLiteral("TRADE P."),
                                    QStringLiteral("BRK"),       QStringLiteral("ORDER D/T"), QStringLiteral("EXE. D/T"),
                                    QStringLiteral("REF. P.")};
    return titles.contains(title);
}

const QHash<QString, std::function<double(const TradeData&)>>& tlpNumbers() {
    static const QHash<QString, std::function<double(const TradeData&)>> numbers{
        {QStringLiteral("SEQUENCE"), [](const TradeData& r) { return sortNumber(r.sequence); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return sortNumber(r.quantity); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return sortNumber(r.totalQuantity); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return sortNumber(r.profitLoss); }},
        {QStringLiteral("TRADE P."), [](const TradeData& r) { return sortNumber(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return sortNumber(r.brokerageAmount); }},
        {QStringLiteral("NET P."), [](const TradeData& r) { return netPrice(r); }},
        {QStringLiteral("REF. P."), [](const TradeData& r) { return sortNumber(r.referencePrice); }},
    };
    return numbers;
}

}  // namespace

double getNetPrice(const QString& tradeType, double price, double brokeragePerUnit) {
    return tradeType == QLatin1String("buy") ? price + brokeragePerUnit : price - brokeragePerUnit;
}

double netPrice(const TradeData& row) {
    const double units = sortNumber(row.totalQuantity);
    // No units give no share of the brokerage rather than an infinite price.
    const double perUnit = units != 0.0 ? sortNumber(row.brokerageAmount) / units : 0.0;
    return getNetPrice(row.tradeType.value_or(QString()), sortNumber(row.price), perUnit);
}

QString text(const QString& title, const TradeData& row) {
    const auto at = tlpGridTexts().constFind(title);
    return at == tlpGridTexts().constEnd() ? QString() : (*at)(row);
}

QColor color(const QString& title, const TradeData& row) {
    return tlpIsSideColoured(title) ? tradeListCells::sideColor(row) : QColor(Qt::black);
}

Qt::Alignment alignment(const QString& title) {
    const bool right = tlpNumbers().contains(title) || title == QLatin1String("VALIDITY");
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

GridColumnSet<TradeData> columns() {
    GridColumnSet<TradeData> set;
    for (auto it = tlpGridTexts().constBegin(); it != tlpGridTexts().constEnd(); ++it) {
        const QString title = it.key();
        GridColumnDef<TradeData> def = tradeListCells::column(title, text, color, alignment);
        if (const auto number = tlpNumbers().constFind(title); number != tlpNumbers().constEnd()) {
            const auto value = *number;
            def.sortValue = [value](const TradeData& r) { return QVariant(value(r)); };
        }
        if (title == QLatin1String("ORDER D/T"))
            def.sortValue = [](const TradeData& r) { return sortDate(r.createdAt); };
        if (title == QLatin1String("EXE. D/T"))
            def.sortValue = [](const TradeData& r) { return sortDate(r.executionDateTime); };
        set.push_back(std::move(def));
    }
    return set;
}

QString exportText(const QString& title, const TradeData& row, ExportKind kind) {
    if (title == QLatin1String("EXE. D/T"))
        return kind == ExportKind::Pdf ? localDateTime(row.executionDateTime) : tradeListCells::asWritten(row.executionDateTime);
    const auto at = tlpExportTexts().constFind(title);
    return at == tlpExportTexts().constEnd() ? QString() : (*at)(row);
}

QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows, ExportKind kind) {
    return utilities::exportLines(headers, rows,
                                  [kind](const QString& title, const TradeData& row) { return exportText(title, row, kind); });
}

}  // namespace tradeListPopUpCells

#include "ui/orders/SuccessTradeListCells.h"

#include <QHash>
#include <QVariant>

#include "core/BaseController.h"
#include "export/Exports.h"
#include "model/DateFormats.h"
#include "ui/grid/GridCell.h"
#include "ui/orders/TradeListCells.h"

namespace successTradeListCells {

namespace {

using Text = std::function<QString(const TradeData&)>;
using tradeListCells::fixedAmount;
using tradeListCells::localDateTime;
using tradeListCells::orEmpty;
using tradeListCells::receivedAmount;
using tradeListCells::sortDate;
using tradeListCells::sortNumber;

const QHash<QString, Text>& stcGridTexts() {
    static const QHash<QString, Text> texts{
        {QStringLiteral("ORDER ID"), [](const TradeData& r) { return receivedAmount(r.sequence); }},
        {QStringLiteral("U.NAME"), [](const TradeData& r) { return orEmpty(r.userName); }},
        {QStringLiteral("P. USER"), [](const TradeData& r) { return orEmpty(r.parentUserName); }},
        {QStringLiteral("EXCH"), [](const TradeData& r) { return orEmpty(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](const TradeData& r) { return orEmpty(r.symbolTitle); }},
        {QStringLiteral("B/S"), [](const TradeData& r) { return orEmpty(r.tradeTypeValue); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return fixedAmount(r.totalQuantity); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return fixedAmount(r.quantity); }},
        {QStringLiteral("TYPE"), [](const TradeData& r) { return orEmpty(r.productTypeValue); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return fixedAmount(r.profitLoss); }},
        {QStringLiteral("T. PRICE"), [](const TradeData& r) { return fixedAmount(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return fixedAmount(r.brokerageAmount); }},
        {QStringLiteral("ORDER D/T"), [](const TradeData& r) { return localDateTime(r.createdAt); }},
        {QStringLiteral("EXECUTION D/T"), [](const TradeData& r) { return tradeListCells::asWritten(r.executionDateTime); }},
        {QStringLiteral("R. PRICE"), [](const TradeData& r) { return fixedAmount(r.referencePrice); }},
        {QStringLiteral("IP ADDRESS"), [](const TradeData& r) { return orEmpty(r.ipAddress); }},
        {QStringLiteral("DEVICE"), [](const TradeData& r) { return orEmpty(r.orderMethod); }},
    };
    return texts;
}

const QHash<QString, Text>& stcExportTexts() {
    static const QHash<QString, Text> texts = [] {
        QHash<QString, Text> t = stcGridTexts();
        t.insert(QStringLiteral("QTY"), [](const TradeData& r) { return receivedAmount(r.totalQuantity); });
        t.insert(QStringLiteral("LOT"), [](const TradeData& r) { return receivedAmount(r.quantity); });
        t.insert(QStringLiteral("EXECUTION D/T"),
                 [](const TradeData& r) { return localDateTime(r.executionDateTime); });
        return t;
    }();
    return texts;
}

bool stcIsSideColoured(const QString& title) {
    static const QStringList titles{
        QStringLiteral("SYMBOL"),    QStringLiteral("B/S"),           QStringLiteral("T. PRICE"), QStringLiteral("BRK"),
        QStringLiteral("ORDER D/T"), QStringLiteral("EXECUTION D/T"), QStringLiteral("R. PRICE")};
    return titles.contains(title);
}

// The numeric columns: right-aligned, sorted by value.
const QHash<QString, std::function<double(const TradeData&)>>& stcNumbers() {
    static const QHash<QString, std::function<double(const TradeData&)>> numbers{
        {QStringLiteral("ORDER ID"), [](const TradeData& r) { return sortNumber(r.sequence); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return sortNumber(r.totalQuantity); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return sortNumber(r.quantity); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return sortNumber(r.profitLoss); }},
        {QStringLiteral("T. PRICE"), [](const TradeData& r) { return sortNumber(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return sortNumber(r.brokerageAmount); }},
        {QStringLiteral("R. PRICE"), [](const TradeData& r) { return sortNumber(r.referencePrice); }},
    };
    return numbers;
}

}  // namespace

QString text(const QString& title, const TradeData& row) {
    const auto at = stcGridTexts().constFind(title);
    return at == stcGridTexts().constEnd() ? QString() : (*at)(row);
}

QColor color(const QString& title, const TradeData& row) {
    return stcIsSideColoured(title) ? tradeListCells::sideColor(row) : QColor(Qt::black);
}

Qt::Alignment alignment(const QString& title) {
    return (stcNumbers().contains(title) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString checkBoxImage(const TradeData& row) {
    return row.isSelected ? BaseController::checkBoxSelectedAsset : BaseController::checkBoxAsset;
}

GridColumnSet<TradeData> columns(std::function<void(const std::optional<Num>& tradeId)> onTick) {
    GridColumnSet<TradeData> set;
    set.push_back({BaseController::checkBoxTitle, [onTick](const TradeData& row) {
                       return commonWidgets::gridBodyItemContainer(
                           QString(), std::nullopt, QColor(Qt::black), Qt::AlignCenter,
                           {.isImage = true,
                            .onClickImage = [onTick, id = row.tradeId] { onTick(id); },
                            .strImage = checkBoxImage(row)});
                   }});
    for (auto it = stcGridTexts().constBegin(); it != stcGridTexts().constEnd(); ++it) {
        const QString title = it.key();
        GridColumnDef<TradeData> def = tradeListCells::column(title, text, color, alignment);
        if (const auto number = stcNumbers().constFind(title); number != stcNumbers().constEnd()) {
            const auto value = *number;
            def.sortValue = [value](const TradeData& r) { return QVariant(value(r)); };
        }
        if (title == QLatin1String("ORDER D/T"))
            def.sortValue = [](const TradeData& r) { return sortDate(r.createdAt); };
        if (title == QLatin1String("EXECUTION D/T"))
            def.sortValue = [](const TradeData& r) { return sortDate(r.executionDateTime); };
        set.push_back(std::move(def));
    }
    return set;
}

QString exportText(const QString& title, const TradeData& row) {
    const auto at = stcExportTexts().constFind(title);
    return at == stcExportTexts().constEnd() ? QString() : (*at)(row);
}

QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows) {
    return utilities::exportLines(headers, rows, exportText);
}

}  // namespace successTradeListCells

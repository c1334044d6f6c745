#include "ui/orders/SuccessTradeListCells.h"

#include <QHash>
#include <QVariant>

#include "core/BaseController.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/grid/GridCell.h"
#include "ui/orders/TradeListCells.h"

namespace successTradeListCells {

namespace {

using Text = std::function<QString(const TradeData&)>;

QString stcOr(const std::optional<QString>& value) { return value.value_or(QString()); }
QString stcFixed(const std::optional<Num>& value) { return value ? numText::fixed2(*value) : QString(); }
QString stcPlain(const std::optional<Num>& value) { return value ? numText::asReceived(*value) : QString(); }
QString stcLocal(const std::optional<DateTime>& value) {
    return value ? utilities::shortFullDateTime(*value) : QString();
}
// The execution time is shown as the server wrote it, without moving it to local time.
QString stcAsWritten(const std::optional<DateTime>& value) {
    return value ? utilities::shortFullDateTimeTrade(*value) : QString();
}
double stcValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

const QHash<QString, Text>& stcGridTexts() {
    static const QHash<QString, Text> texts{
        {QStringLiteral("ORDER ID"), [](const TradeData& r) { return stcPlain(r.sequence); }},
        {QStringLiteral("U.NAME"), [](const TradeData& r) { return stcOr(r.userName); }},
        {QStringLiteral("P. USER"), [](const TradeData& r) { return stcOr(r.parentUserName); }},
        {QStringLiteral("EXCH"), [](const TradeData& r) { return stcOr(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](const TradeData& r) { return stcOr(r.symbolTitle); }},
        {QStringLiteral("B/S"), [](const TradeData& r) { return stcOr(r.tradeTypeValue); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return stcFixed(r.totalQuantity); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return stcFixed(r.quantity); }},
        {QStringLiteral("TYPE"), [](const TradeData& r) { return stcOr(r.productTypeValue); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return stcFixed(r.profitLoss); }},
        {QStringLiteral("T. PRICE"), [](const TradeData& r) { return stcFixed(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return stcFixed(r.brokerageAmount); }},
        {QStringLiteral("ORDER D/T"), [](const TradeData& r) { return stcLocal(r.createdAt); }},
        {QStringLiteral("EXECUTION D/T"), [](const TradeData& r) { return stcAsWritten(r.executionDateTime); }},
        {QStringLiteral("R. PRICE"), [](const TradeData& r) { return stcFixed(r.referencePrice); }},
        {QStringLiteral("IP ADDRESS"), [](const TradeData& r) { return stcOr(r.ipAddress); }},
        {QStringLiteral("DEVICE"), [](const TradeData& r) { return stcOr(r.orderMethod); }},
    };
    return texts;
}

const QHash<QString, Text>& stcExportTexts() {
    static const QHash<QString, Text> texts = [] {
        QHash<QString, Text> t = stcGridTexts();
        t.insert(QStringLiteral("QTY"), [](const TradeData& r) { return stcPlain(r.totalQuantity); });
        t.insert(QStringLiteral("LOT"), [](const TradeData& r) { return stcPlain(r.quantity); });
        t.insert(QStringLiteral("EXECUTION D/T"), [](const TradeData& r) { return stcLocal(r.executionDateTime); });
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
        {QStringLiteral("ORDER ID"), [](const TradeData& r) { return stcValue(r.sequence); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return stcValue(r.totalQuantity); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return stcValue(r.quantity); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return stcValue(r.profitLoss); }},
        {QStringLiteral("T. PRICE"), [](const TradeData& r) { return stcValue(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return stcValue(r.brokerageAmount); }},
        {QStringLiteral("R. PRICE"), [](const TradeData& r) { return stcValue(r.referencePrice); }},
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
        GridColumnDef<TradeData> def{title, [title](const TradeData& row) {
                                         return commonWidgets::gridBodyItemContainer(
                                             text(title, row), std::nullopt, color(title, row), alignment(title));
                                     }};
        if (const auto number = stcNumbers().constFind(title); number != stcNumbers().constEnd()) {
            const auto value = *number;
            def.sortValue = [value](const TradeData& r) { return QVariant(value(r)); };
        }
        if (title == QLatin1String("ORDER D/T"))
            def.sortValue = [](const TradeData& r) {
                return QVariant(static_cast<qint64>(r.createdAt ? r.createdAt->epochMicros() : 0));
            };
        if (title == QLatin1String("EXECUTION D/T"))
            def.sortValue = [](const TradeData& r) {
                return QVariant(static_cast<qint64>(r.executionDateTime ? r.executionDateTime->epochMicros() : 0));
            };
        set.push_back(std::move(def));
    }
    return set;
}

QString exportText(const QString& title, const TradeData& row) {
    const auto at = stcExportTexts().constFind(title);
    return at == stcExportTexts().constEnd() ? QString() : (*at)(row);
}

QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows) {
    QList<QStringList> lines;
    lines.reserve(static_cast<qsizetype>(rows.size()));
    for (const TradeData& row : rows) {
        QStringList line;
        line.reserve(headers.size());
        for (const QString& title : headers) line.push_back(exportText(title, row));
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace successTradeListCells

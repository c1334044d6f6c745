/*
 * Supplies the Account Report grid with its columns: for each title a cell and, for number
 * columns, a sort value. The title text is the key throughout, compared to choose the field, the
 * number format, the colour and the alignment. numberOf feeds both the text shown and the sort
 * value, so the two come from one figure. Rows are only read here; the live figures are those the
 * controller last computed into them.
 */
#include "ui/reports/ClientAccountReportDataSource.h"

#include <QStringList>

#include "model/NumText.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ClientAccountReportFigures.h"
#include "ui/reports/ReportAmounts.h"

namespace {

using CarRow = ClientAccountReportDataSource::Row;
using clientAccountFigures::value;

// A missing number stays missing, which leaves its cell empty instead of showing 0.
std::optional<double> carNumber(const std::optional<Num>& n) {
    return n ? std::optional<double>(n->toDouble()) : std::nullopt;
}

// The quantity cells: lots on the lot-counted exchanges, 0 when the row has none.
double carQuantity(const CarRow& row, const std::optional<Num>& lots, const std::optional<Num>& units) {
    // A row with 2 lots and 100 units shows 2 on a lot-counted exchange and 100 on any other.
    return value(clientAccountFigures::isLotExchange(row.exchangeName) ? lots : units);
}

// The prices the server sent, shown with every decimal they came with.
bool carIsPrice(const QString& t) {
    return t == QLatin1String("T.B. A PRICE") || t == QLatin1String("T.S. A PRICE") ||
           t == QLatin1String("N. A PRICE") || t == QLatin1String("CMP");
}

// columns() builds in this order. A number title added here also needs a branch in numberOf, or
// its cell stays empty and it sorts on nothing.
const QStringList& carTitles() {
    static const QStringList titles{
        QStringLiteral("U. NAME"),      QStringLiteral("P. USER"),      QStringLiteral("EXCH"),
        QStringLiteral("SYMBOL"),       QStringLiteral("T.B. QTY"),     QStringLiteral("T.B. A PRICE"),
        QStringLiteral("T.S. QTY"),     QStringLiteral("T.S. A PRICE"), QStringLiteral("N. QTY"),
        QStringLiteral("N. A PRICE"),   QStringLiteral("CMP"),          QStringLiteral("BRK"),
        QStringLiteral("P/L"),          QStringLiteral("REL. P/L"),     QStringLiteral("MTM"),
        QStringLiteral("MTM WITH BRK"), QStringLiteral("TOTAL"),        QStringLiteral("OUR %")};
    return titles;
}

}  // namespace

bool ClientAccountReportDataSource::isTextTitle(const QString& title) {
    return title == QLatin1String("U. NAME") || title == QLatin1String("P. USER") || title == QLatin1String("EXCH") ||
           title == QLatin1String("SYMBOL");
}

std::optional<double> ClientAccountReportDataSource::numberOf(const QString& t, const Row& row) {
    if (t == QLatin1String("T.B. QTY")) return carQuantity(row, row.buyTotalLot, row.buyTotalQuantity);
    if (t == QLatin1String("T.S. QTY")) return carQuantity(row, row.sellTotalLot, row.sellTotalQuantity);
    if (t == QLatin1String("N. QTY")) return carQuantity(row, row.totalLot, row.totalQuantity);
    if (t == QLatin1String("T.B. A PRICE")) return carNumber(row.buyTotalPrice);
    if (t == QLatin1String("T.S. A PRICE")) return carNumber(row.sellTotalPrice);
    if (t == QLatin1String("N. A PRICE")) return carNumber(row.avgPrice);
    if (t == QLatin1String("CMP")) return carNumber(clientAccountFigures::cmpValue(row));
    if (t == QLatin1String("BRK")) return carNumber(row.brokerageTotal);
    // Both titles read one field; the controller's isHiddenTitle is what tells them apart, hiding
    // only REL. P/L under Only M2M.
    if (t == QLatin1String("P/L") || t == QLatin1String("REL. P/L")) return carNumber(row.profitLoss);
    if (t == QLatin1String("MTM")) return row.m2m;
    if (t == QLatin1String("MTM WITH BRK")) return clientAccountFigures::mtmWithBrk(row);
    if (t == QLatin1String("TOTAL")) return row.netTotal;
    if (t == QLatin1String("OUR %")) return row.ourShare;
    return std::nullopt;
}

QString ClientAccountReportDataSource::getDecimalText(const QString& t, const Row& row) {
    if (t == QLatin1String("U. NAME")) return row.userName.value_or(QString());
    if (t == QLatin1String("P. USER")) return row.parentUserName.value_or(QString());
    if (t == QLatin1String("EXCH")) return row.exchangeName.value_or(QString());
    if (t == QLatin1String("SYMBOL")) return row.symbolTitle.value_or(QString());
    // The four text titles have returned by now, so an empty number means a missing value or an
    // unknown title.
    const std::optional<double> number = numberOf(t, row);
    if (!number) return {};
    return carIsPrice(t) ? numText::price(Num::real(*number)) : reportAmounts::text(*number);
}

QColor ClientAccountReportDataSource::getTextColor(const QString& title, const Row& row, bool isClientViewer) {
    if (title != QLatin1String("CMP")) return QColor(0xFF000000);
    // With an average of 100, a price of 105 is blue for a client and red for others, and 95 the
    // reverse. A price equal to the average counts as not above.
    const bool above = row.currentPrice > value(row.avgPrice);
    return above == isClientViewer ? QColor(0xFF2173FD) : QColor(0xFFFF0000);
}

GridColumnSet<ClientAccountReportDataSource::Row> ClientAccountReportDataSource::columns() {
    GridColumnSet<Row> set;
    for (const QString& title : carTitles()) {
        const bool isText = isTextTitle(title);
        GridColumnDef<Row> def;
        def.title = title;
        def.cell = [title, isText](const Row& row) {
            commonWidgets::BodyItemOptions options;
            if (title == QLatin1String("U. NAME")) {
                options.isUnderlined = true;
                // The id and name are copied into the tap handler, so it does not depend on the
                // row still being held when the tap comes.
                options.onClickValue = [userId = row.userId, name = row.userName.value_or(QString())] {
                    ClientAccountReportController::openUser(userId, name);
                };
            }
            return commonWidgets::gridBodyItemContainer(
                getDecimalText(title, row), std::nullopt,
                getTextColor(title, row, ClientAccountReportController::isClientViewer()),
                isText ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter, options);
        };
        // Sorting goes by the number, since as text 1000 would come before 200; a missing one
        // gives an invalid QVariant. Text columns set no sortValue.
        if (!isText) {
            def.sortValue = [title](const Row& row) {
                const std::optional<double> number = numberOf(title, row);
                return number ? QVariant(*number) : QVariant();
            };
        }
        set.push_back(std::move(def));
    }
    return set;
}

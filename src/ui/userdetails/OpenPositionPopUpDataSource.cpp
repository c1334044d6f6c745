/*
 * Turns position rows into grid cells, with the column title as the key that selects text, colour,
 * alignment and underline. columns() makes one cell function per title, and those functions go
 * through the static helpers each time a cell is asked for, so a row changed in place shows its
 * new values without rebuilding the columns. Rows are identified by user id. A title must be
 * spelled alike in the list and in the helpers, or its cells come out empty.
 */
#include "ui/userdetails/OpenPositionPopUpDataSource.h"

#include "core/AppColors.h"
#include "model/NumText.h"
#include "ui/grid/NotLiveCells.h"
#include "ui/orders/PositionCells.h"

namespace {

// A missing number counts as zero in calculations, while the text helpers below show it as empty
// or as "-".
double opValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }
QString opFixed(const std::optional<Num>& n) { return n ? numText::fixed2(*n) : QString(); }
QString opPrice(const std::optional<Num>& n) { return n ? numText::price(*n) : QString(); }
// Cuts the fraction off instead of rounding: 7.9 becomes "7".
QString opWhole(const std::optional<Num>& n) {
    return n ? QString::number(static_cast<qint64>(n->toDouble())) : QStringLiteral("-");
}

}  // namespace

// The row key is the user id, and a row without one has no key. The greying wrapper is applied
// just when an isLive hook is given; otherwise the plain columns are used.
OpenPositionPopUpDataSource::OpenPositionPopUpDataSource(Hooks hooks, QObject* parent)
    : GridRowModel(
          hooks.isLive ? notLiveCells::greyed(columns(hooks), pricedTitles(), hooks.isLive) : columns(hooks),
          [](const Row& row) -> std::optional<qint64> {
              return row.userId ? std::optional<qint64>(row.userId->toInt()) : std::nullopt;
          },
          parent) {}

// This order is also the order in which columns() creates the columns.
const QStringList& OpenPositionPopUpDataSource::titles() {
    static const QStringList all{"U. NAME",       "EXCH", "SYMBOL",  "BUY QTY", "SELL QTY", "NET QTY",
                                 "NET AVG PRICE", "CMP",  "M2M AMT", "OUR %",   "USERS",    "DAYS"};
    return all;
}

const QStringList& OpenPositionPopUpDataSource::pricedTitles() {
    static const QStringList priced{"CMP", "M2M AMT", "OUR %"};
    return priced;
}

// With price 300 and three clients the result is 100; with no count it stays 300.
double OpenPositionPopUpDataSource::averagePrice(const Row& row) {
    const double price = opValue(row.price);
    // No division by a count that is not there.
    const double count = opValue(row.clientCount);
    return count != 0.0 ? price / count : price;
}

// A row without a role does not count as a client row, so it shows USERS rather than DAYS and its
// NET QTY can be tapped.
bool OpenPositionPopUpDataSource::isClientRow(const Row& row) { return row.role && row.role->toInt() == 4; }

// A zero or missing quantity is not short, so such a row is priced on the bid.
bool OpenPositionPopUpDataSource::isShort(const Row& row) { return opValue(row.totalQuantity) < 0; }

QString OpenPositionPopUpDataSource::getDecimalText(const QString& title, const Row& row) {
    // Decides for all three quantity columns together, so BUY, SELL and NET in one row are in the
    // same unit.
    const bool lots = positionCells::countsInLots(row);
    if (title == QLatin1String("U. NAME")) return row.userName.value_or(QString());
    if (title == QLatin1String("EXCH")) return row.exchangeName.value_or(QString());
    if (title == QLatin1String("SYMBOL")) return row.symbolTitle.value_or(QString());
    if (title == QLatin1String("BUY QTY")) return opFixed(lots ? row.buyQuantity : row.buyTotalQuantity);
    if (title == QLatin1String("SELL QTY")) return opFixed(lots ? row.sellQuantity : row.sellTotalQuantity);
    if (title == QLatin1String("NET QTY")) return opFixed(lots ? row.quantity : row.totalQuantity);
    if (title == QLatin1String("NET AVG PRICE")) return opPrice(row.price);
    // A short position is closed by buying, hence the ask; a long one by selling, hence the bid.
    // The quote step in the window's state picks the side by the same test.
    if (title == QLatin1String("CMP")) return opPrice(isShort(row) ? row.ask : row.bid);
    if (title == QLatin1String("M2M AMT")) return numText::fixed2(row.m2m);
    if (title == QLatin1String("OUR %")) return numText::fixed2(row.ourShare);
    // USERS and DAYS exclude each other: a client row shows its days and "-" here, any other row
    // the reverse.
    if (title == QLatin1String("USERS")) return isClientRow(row) ? QStringLiteral("-") : opWhole(row.clientCount);
    if (title == QLatin1String("DAYS")) return isClientRow(row) ? opWhole(row.positionDays) : QStringLiteral("-");
    return {};
}

QColor OpenPositionPopUpDataSource::getTextColor(const QString& title, const Row& row) {
    // The Position tab's rules for these two; every other cell is black here.
    if (title == QLatin1String("CMP") || title == QLatin1String("M2M AMT")) return positionCells::color(title, row);
    return QColor(Qt::black);
}

// This is also the condition for a cell to get a click handler; the state repeats the client test
// when the tap arrives.
bool OpenPositionPopUpDataSource::getIsUnderLine(const QString& title, const Row& row) {
    return title == positionCells::netQty && !isClientRow(row);
}

Qt::Alignment OpenPositionPopUpDataSource::alignment(const QString& title) {
    if (title == QLatin1String("U. NAME") || title == QLatin1String("EXCH") || title == QLatin1String("SYMBOL"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (title == positionCells::netQty) return Qt::AlignCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

GridColumnSet<OpenPositionPopUpDataSource::Row> OpenPositionPopUpDataSource::columns(const Hooks& hooks) {
    GridColumnSet<Row> set;
    for (const QString& title : titles()) {
        const bool numeric =
            title != QLatin1String("U. NAME") && title != QLatin1String("EXCH") && title != QLatin1String("SYMBOL");
        set.push_back({title,
                       [hooks, title](const Row& row) {
                           // A hidden title keeps its column and gets an empty cell. Without the
                           // hook nothing is hidden.
                           if (hooks.isHiddenTitle && hooks.isHiddenTitle(title)) return GridCell{};
                           commonWidgets::BodyItemOptions options;
                           if (getIsUnderLine(title, row)) {
                               options.isUnderlined = true;
                               // The handler keeps the user id by value, not the row, because the
                               // rows may be replaced before the tap. Without an id the tap does
                               // nothing.
                               const std::optional<qint64> user =
                                   row.userId ? std::optional<qint64>(row.userId->toInt()) : std::nullopt;
                               options.onClickValue = [click = hooks.handleClickEvent, title, user] {
                                   if (click && user) click(title, *user);
                               };
                           }
                           return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt,
                                                                       getTextColor(title, row), alignment(title),
                                                                       options);
                       },
                       numeric ? std::function<QVariant(const Row&)>([title](const Row& row) {
                           // Takes the number back from the displayed text, so the value agrees
                           // with what the cell shows: "12" gives 12.0. Text that does not parse,
                           // such as "-" or an empty cell, is returned as text.
                           const QString text = getDecimalText(title, row);
                           bool ok = false;
                           const double value = text.toDouble(&ok);
                           return ok ? QVariant(value) : QVariant(text);
                       })
                               : std::function<QVariant(const Row&)>()});
    }
    return set;
}

/*
 * Decides the text, colours, image and alignment of each watch cell, and the background and height
 * of a row. A column title becomes a kind through kindOf(), and cell() turns that kind, a quote
 * and the quote before it into what is drawn. fieldsOf() lists the quote fields the same cell
 * reads, so the two switches have to be changed together. Apart from the fixed table of titles, no
 * state is kept between calls.
 */
#include "ui/marketwatch/WatchCells.h"

#include <QHash>
#include <cmath>

#include "model/DateFormats.h"
#include "model/NumText.h"

namespace watchCells {

namespace {

constexpr Qt::Alignment watchCellsLeft = Qt::AlignLeft | Qt::AlignVCenter;

QString watchCellsNumber(const std::optional<Num>& n, const QString& absent) {
    return n ? numText::asReceived(*n) : absent;
}

// A price as every view shows one.
QString watchCellsPrice(const std::optional<Num>& n, const QString& absent) { return n ? numText::price(*n) : absent; }

// Comparing an absent value is ruled out here, because colourRule() takes two numbers that exist.
std::optional<QColor> watchCellsOptionalRule(const std::optional<Num>& q, const std::optional<Num>& p) {
    // Without both values there is nothing to compare: the cell stays plain.
    if (!q || !p) return std::nullopt;
    return colourRule(*q, *p);
}

// The best level's quantity of one side; "-" without one.
QString watchCellsDepthQuantity(const Quote& q, bool buy) {
    if (!q.depth) return QStringLiteral("-");
    const getScriptFromSocket::Depth::Levels& levels = buy ? q.depth->buy : q.depth->sell;
    // The empty test has to come first, since front() on an empty list is undefined. An empty side
    // and a first level without a quantity both read "-".
    if (levels.isEmpty() || !levels.front().quantity) return QStringLiteral("-");
    return numText::asReceived(*levels.front().quantity);
}

Cell watchCellsText(QString text, std::optional<QColor> background = std::nullopt) {
    Cell c;
    c.text = std::move(text);
    c.background = std::move(background);
    return c;
}

Cell watchCellsLeftText(QString text, std::optional<QColor> background = std::nullopt) {
    Cell c = watchCellsText(std::move(text), std::move(background));
    c.alignment = watchCellsLeft;
    return c;
}

}  // namespace

Kind kindOf(const QString& title) {
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("EXCHANGE"), Kind::Exchange},
        {QStringLiteral("SYMBOL"), Kind::Symbol},
        {QStringLiteral("EXPIRY"), Kind::Expiry},
        {QStringLiteral("BUY QTY"), Kind::BuyQty},
        {QStringLiteral("TBQ"), Kind::Tbq},
        {QStringLiteral("BUY PRICE"), Kind::BuyPrice},
        {QStringLiteral("SELL PRICE"), Kind::SellPrice},
        {QStringLiteral("SELL QTY"), Kind::SellQty},
        {QStringLiteral("TSQ"), Kind::Tsq},
        {QStringLiteral("LTP"), Kind::Ltp},
        {QStringLiteral("NET CHANGE"), Kind::NetChange},
        {QStringLiteral("NET CHANGE %"), Kind::NetChangePercent},
        {QStringLiteral("OPEN"), Kind::Open},
        {QStringLiteral("HIGH"), Kind::High},
        {QStringLiteral("LOW"), Kind::Low},
        {QStringLiteral("CLOSE"), Kind::Close},
        {QStringLiteral("STRIKE PRICE"), Kind::StrikePrice},
        {QStringLiteral("LUT"), Kind::Lut},
        {QStringLiteral("LOWER CKT"), Kind::LowerCircuit},
        {QStringLiteral("UPPER CKT"), Kind::UpperCircuit},
    };
    // The arrow column is known in any letter case, as its header is.
    if (title.compare(QLatin1String("ARROW"), Qt::CaseInsensitive) == 0) return Kind::Arrow;
    // Titles in the table match exactly: "LTP" is found, but "Ltp" falls to Other, whose cell is
    // empty and depends on no field.
    return kinds.value(title, Kind::Other);
}

// Compares the new value q with the earlier p as doubles. 101.5 after 101 gets the rise colour,
// 100 after 101 the fall colour, and an equal value none, so the colour marks the last step and
// not the day's change.
std::optional<QColor> colourRule(const Num& q, const Num& p) {
    const double a = q.toDouble();
    const double b = p.toDouble();
    if (a < b) return QColor::fromRgba(fallColour);
    if (a > b) return QColor::fromRgba(riseColour);
    return std::nullopt;
}

// The exchange is compared in any letter case. On comex a code such as "GOLD-FEB" gives "GOLD",
// and one without a hyphen is given whole. Elsewhere the master name is used only while the name
// is empty.
QString symbolText(const Quote& q) {
    // A comex contract's code carries its month after a hyphen; the name before it is shown.
    if (q.exchange.compare(QLatin1String("comex"), Qt::CaseInsensitive) == 0)
        return q.symbol.section(QLatin1Char('-'), 0, 0);
    // The contract's name, which each quote also makes the row's master name: before the first quote the
    // row holds its tab record's, where the master name is the underlying alone (a call and a put of one
    // strike would read alike).
    return q.name.isEmpty() ? q.masterName : q.name;
}

// p is used only for colours; the texts come from q alone. The flags matter only to the two net
// change kinds.
Cell cell(Kind kind, const Quote& q, const Quote& p, const Flags& flags) {
    switch (kind) {
        case Kind::Arrow: {
            Cell c;
            c.alignment = Qt::AlignCenter;
            // Only a change below 0 gives the down image; a change of exactly 0 counts as up, here
            // and in the symbol cell's colour.
            c.image = q.ch.toDouble() < 0 ? marketDownImage : marketUpImage;
            return c;
        }
        case Kind::Exchange:
            return watchCellsLeftText(q.exchange);
        case Kind::Symbol:
            // The background follows the sign of the change itself and not a comparison with p, so
            // this cell has a colour even when both quotes are equal.
            return watchCellsLeftText(symbolText(q), QColor::fromRgba(q.ch.toDouble() < 0 ? fallColour : riseColour));
        case Kind::Expiry:
            return watchCellsText(q.expiry ? utilities::shortDate(*q.expiry) : QStringLiteral("No Expiry"));
        case Kind::BuyQty:
            // The text is the best level's quantity, but the colour compares tbq. If tbq goes from
            // 500 to 600 while the best level stays at 50, the cell still reads 50 and takes the
            // rise colour. The sell side does the same with tsq.
            return watchCellsText(watchCellsDepthQuantity(q, true), watchCellsOptionalRule(q.tbq, p.tbq));
        case Kind::Tbq:
            return watchCellsText(watchCellsNumber(q.tbq, QString()), watchCellsOptionalRule(q.tbq, p.tbq));
        case Kind::BuyPrice:
            return watchCellsText(numText::price(q.bid), colourRule(q.bid, p.bid));
        case Kind::SellPrice:
            return watchCellsText(numText::price(q.ask), colourRule(q.ask, p.ask));
        case Kind::SellQty:
            return watchCellsText(watchCellsDepthQuantity(q, false), watchCellsOptionalRule(q.tsq, p.tsq));
        case Kind::Tsq:
            return watchCellsText(watchCellsNumber(q.tsq, QString()), watchCellsOptionalRule(q.tsq, p.tsq));
        case Kind::Ltp:
            return watchCellsText(numText::price(q.ltp), colourRule(q.ltp, p.ltp));
        case Kind::NetChange:
            // Without a socket connection the text is a fixed "0.00", while the colour is still
            // worked out from the two quotes. The percent cell follows the same rule.
            return watchCellsText(flags.isSocketConnect ? numText::asReceived(q.ch) : QStringLiteral("0.00"),
                                  colourRule(q.ch, p.ch));
        case Kind::NetChangePercent:
            return watchCellsText(flags.isSocketConnect ? numText::asReceived(q.chp) : QStringLiteral("0.00"),
                                  colourRule(q.chp, p.chp));
        case Kind::Open:
            return watchCellsText(numText::price(q.open));
        case Kind::High:
            return watchCellsText(numText::price(q.high));
        case Kind::Low:
            return watchCellsText(numText::price(q.low));
        case Kind::Close:
            return watchCellsText(numText::price(q.close));
        case Kind::StrikePrice:
            // A contract without a strike (a future) has none to show.
            if (!q.strikePrice || q.strikePrice->toDouble() == 0) return watchCellsText(QStringLiteral("--"));
            // An instrument type of "CE" and a strike of 24500 read "CE - 24500".
            return watchCellsText(q.instrumentType + QStringLiteral(" - ") + numText::asReceived(*q.strikePrice));
        case Kind::Lut:
            return watchCellsLeftText(q.ltt ? utilities::shortFullDateTime(*q.ltt) : QString());
        case Kind::LowerCircuit:
            return watchCellsText(watchCellsPrice(q.lc, QStringLiteral("--")));
        case Kind::UpperCircuit:
            return watchCellsText(watchCellsPrice(q.uc, QStringLiteral("--")));
        case Kind::Other:
            break;
    }
    // Reached for Other, which gets a default cell.
    return {};
}

// Gives the fields as bits joined with "|". They cover what a cell's colour or image reads as well
// as its text; a field that cell() starts to read has to be added here, or this set no longer
// tells when the cell can change.
quoteFields::Set fieldsOf(Kind kind) {
    using namespace quoteFields;
    switch (kind) {
        case Kind::Arrow:
            return Ch;
        case Kind::Exchange:
            return Exchange;
        case Kind::Symbol:
            // Exchange belongs here because it decides which of the other fields symbolText()
            // takes the name from.
            return Exchange | Symbol | Name | MasterName | Ch;
        case Kind::Expiry:
            return Expiry;
        case Kind::BuyQty:
            // Tbq is included for the colour alone, as the text comes from the depth.
            return Depth | Tbq;
        case Kind::Tbq:
            return Tbq;
        case Kind::BuyPrice:
            return Bid;
        case Kind::SellPrice:
            return Ask;
        case Kind::SellQty:
            return Depth | Tsq;
        case Kind::Tsq:
            return Tsq;
        case Kind::Ltp:
            return Ltp;
        case Kind::NetChange:
            return Ch;
        case Kind::NetChangePercent:
            return Chp;
        case Kind::Open:
            return Open;
        case Kind::High:
            return High;
        case Kind::Low:
            return Low;
        case Kind::Close:
            return Close;
        case Kind::StrikePrice:
            return StrikePrice | InstrumentType;
        case Kind::Lut:
            return Ltt;
        case Kind::LowerCircuit:
            return Lc;
        case Kind::UpperCircuit:
            return Uc;
        case Kind::Other:
            break;
    }
    return 0;
}

// The kinds that answer false are listed and the rest fall to the default, so a kind added later
// counts as showing a quote unless it is named here. Arrow and Symbol answer false although their
// image and colour follow the change.
bool showsQuote(Kind kind) {
    switch (kind) {
        case Kind::Arrow:
        case Kind::Exchange:
        case Kind::Symbol:
        case Kind::Expiry:
        case Kind::StrikePrice:
        case Kind::Other:
            return false;
        default:
            return true;
    }
}

QString notLiveTip(const std::optional<DateTime>& priceTime) {
    // A missing time is put into words, so the sentence below reads whole in both cases.
    const QString when = priceTime ? utilities::shortFullDateTime(*priceTime) : QStringLiteral("an unknown time");
    return QStringLiteral("Not live: price of %1. No quote has come for it since the quote stream reconnected.")
        .arg(when);
}

// A size of 12 gives 22 and 18 gives 28, while 12.5 and 20 both give 25. The floor comparison is
// what turns fractional sizes away.
int rowHeight(double fontSize) {
    // Whole sizes from 7 to 18 (those the font window offers) give 10 more; any other size 25.
    if (fontSize >= 7 && fontSize <= 18 && std::floor(fontSize) == fontSize) return static_cast<int>(fontSize) + 10;
    return 25;
}

// Makes the same two comparisons as rowBackground(), leaving out the selected and cut states. A
// change to one rule has to be made in both.
bool quoteColoursRow(const Quote& q, const Quote& p) {
    return q.low.toDouble() < p.low.toDouble() || q.high.toDouble() > p.high.toDouble();
}

// The order of the tests is the order of precedence. Selection hides everything else, and a cut
// row shows its colour only when the quote sets none. If the low falls from 100 to 99 and the high
// rises from 110 to 111 in one quote, the row takes the new low colour.
std::optional<QColor> rowBackground(const Quote& q, const Quote& p, bool isSelected, bool isCutRow) {
    if (isSelected) return QColor::fromRgba(selectedColour);
    if (q.low.toDouble() < p.low.toDouble()) return QColor::fromRgba(newLowColour);
    if (q.high.toDouble() > p.high.toDouble()) return QColor::fromRgba(newHighColour);
    if (isCutRow) return QColor::fromRgba(cutRowColour);
    return std::nullopt;
}

// A blank row has no quotes to compare, so selection alone can colour it.
std::optional<QColor> blankRowBackground(bool isSelected) {
    if (isSelected) return QColor::fromRgba(selectedColour);
    return std::nullopt;
}

}  // namespace watchCells

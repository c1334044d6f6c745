/*
 * Maps a column title and a position row to the text, colour and alignment of a cell. Grid and
 * export have separate text tables because they differ on quantities: the grid may count in lots,
 * the export does not. A title missing from a table gives an empty text, so a new column needs an
 * entry in each table that should show it. The totals row and the summary strip take the M2M sum
 * from the caller and add labels, signs and colours.
 */
#include "ui/orders/PositionCells.h"

#include <QHash>
#include <functional>

#include "core/AppColors.h"
#include "export/Exports.h"
#include "model/NumText.h"

namespace positionCells {

namespace {

using PcText = std::function<QString(const positionListData&)>;

// In these helpers a missing value becomes an empty cell, so it can be told from a real 0. pcValue
// below differs: it feeds sums, where missing counts as 0.
QString pcOr(const std::optional<QString>& value) { return value.value_or(QString()); }
QString pcFixed(const std::optional<Num>& value) { return value ? numText::fixed2(*value) : QString(); }
QString pcPlain(const std::optional<Num>& value) { return value ? numText::asReceived(*value) : QString(); }
QString pcPrice(const std::optional<Num>& value) { return value ? numText::price(*value) : QString(); }
// A zero or missing quantity counts as not short, so such a row shows the bid.
bool pcIsShort(const positionListData& row) { return row.totalQuantity && row.totalQuantity->toDouble() < 0; }
// The price the position would close at: a short is bought back at the ask, a long is sold at the
// bid. With bid 100 and ask 101, a quantity of -5 shows 101 and +5 shows 100.
// PositionController::listenPositionScriptFromSocket applies the same rule to decide whether the
// CMP cell changed, so the two must stay in step or the cell is not announced.
const std::optional<Num>& pcCmp(const positionListData& row) { return pcIsShort(row) ? row.ask : row.bid; }
double pcValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

// Asked anew at each call, so the colour follows a switch of theme.
QColor pcDefaultText() { return isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535); }

// Built once, on first use. Keys must equal the column titles exactly, case included. The lot or
// unit choice is made per row, so one column can mix both.
const QHash<QString, PcText>& pcGridTexts() {
    static const QHash<QString, PcText> texts{
        {QStringLiteral("EXCH"), [](const positionListData& r) { return pcOr(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](const positionListData& r) { return pcOr(r.symbolTitle); }},
        {QStringLiteral("BUY QTY"),
         [](const positionListData& r) { return pcFixed(countsInLots(r) ? r.buyQuantity : r.buyTotalQuantity); }},
        {QStringLiteral("SELL QTY"),
         [](const positionListData& r) { return pcFixed(countsInLots(r) ? r.sellQuantity : r.sellTotalQuantity); }},
        {QStringLiteral("NET QTY"),
         [](const positionListData& r) { return pcFixed(countsInLots(r) ? r.quantity : r.totalQuantity); }},
        {QStringLiteral("NET AVG PRICE"), [](const positionListData& r) { return pcPrice(r.price); }},
        {QStringLiteral("CMP"), [](const positionListData& r) { return pcPrice(pcCmp(r)); }},
        {QStringLiteral("M2M AMT"), [](const positionListData& r) { return numText::fixed2(r.m2m); }},
        {QStringLiteral("OUR %"), [](const positionListData& r) { return numText::fixed2(r.ourShare); }},
        {QStringLiteral("USERS"), [](const positionListData& r) { return pcPlain(r.positionUsers); }},
    };
    return texts;
}

// Buy and sell quantities go out as received, the net quantity with two decimals. CMP uses the
// same side of the quote as the grid.
const QHash<QString, PcText>& pcExportTexts() {
    static const QHash<QString, PcText> texts{
        {QStringLiteral("EXCH"), [](const positionListData& r) { return pcOr(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](const positionListData& r) { return pcOr(r.symbolTitle); }},
        {QStringLiteral("BUY QTY"), [](const positionListData& r) { return pcPlain(r.buyTotalQuantity); }},
        {QStringLiteral("SELL QTY"), [](const positionListData& r) { return pcPlain(r.sellTotalQuantity); }},
        {QStringLiteral("NET QTY"), [](const positionListData& r) { return pcFixed(r.totalQuantity); }},
        {QStringLiteral("NET AVG PRICE"), [](const positionListData& r) { return pcPrice(r.price); }},
        {QStringLiteral("CMP"), [](const positionListData& r) { return pcPrice(pcCmp(r)); }},
        {QStringLiteral("M2M AMT"), [](const positionListData& r) { return numText::fixed2(r.m2m); }},
    };
    return texts;
}

// Zero is black here, while the totals row paints it blue.
QColor pcSignColour(double value) {
    if (value > 0) return blue;
    if (value < 0) return red;
    return QColor(Qt::black);
}

}  // namespace

// These are the three columns whose cells a live quote can change in
// listenPositionScriptFromSocket.
bool showsPrice(const QString& title) {
    return title == QLatin1String("CMP") || title == QLatin1String("M2M AMT") || title == QLatin1String("OUR %");
}

// A row without an exchange name counts in units.
bool countsInLots(const positionListData& row) {
    const QString exchange = row.exchangeName.value_or(QString()).toLower();
    return exchange == QLatin1String("mcx") || exchange == QLatin1String("ce/pe");
}

// Sees only the title and the number, so the caller must already have chosen between lots and
// units. Titles in neither list keep the number as received.
QString getDecimalText(const QString& title, const Num& value) {
    static const QStringList decimals{"BUY QTY", "SELL QTY", "NET QTY", "M2M AMT", "OUR %"};
    static const QStringList prices{"NET AVG PRICE", "CMP"};
    if (prices.contains(title)) return numText::price(value);
    return decimals.contains(title) ? numText::fixed2(value) : numText::asReceived(value);
}

// The tick column has no entry, so its text is empty.
QString text(const QString& title, const positionListData& row) {
    const auto at = pcGridTexts().constFind(title);
    return at == pcGridTexts().constEnd() ? QString() : (*at)(row);
}

// Buy and sell quantities have fixed colours; the CMP, M2M AMT and OUR % colours follow the row's
// figures.
QColor color(const QString& title, const positionListData& row) {
    if (title == QLatin1String("BUY QTY")) return blue;
    if (title == QLatin1String("SELL QTY")) return red;
    if (title == QLatin1String("CMP")) {
        // A zero quote before the first one is not below its ltp: red.
        const auto& quote = row.scriptData.value();
        // Blue means the last price is above the close: close 100 with ltp 101 is blue, 100 with
        // 100 is red. The quote handler repeats this test to notice a change of colour while the
        // price itself stays the same.
        return quote.close.toDouble() < quote.ltp.toDouble() ? blue : red;
    }
    if (title == QLatin1String("M2M AMT")) {
        const double m2m = row.m2m.toDouble();
        // Zero takes the theme's text colour, unlike OUR %, where zero is blue.
        return m2m > 0 ? positiveM2m : m2m < 0 ? red : pcDefaultText();
    }
    if (title == QLatin1String("OUR %")) return row.ourShare.toDouble() < 0 ? red : blue;
    return QColor(Qt::black);
}

Qt::Alignment alignment(const QString& title) {
    if (title == QLatin1String("EXCH") || title == QLatin1String("SYMBOL")) return Qt::AlignLeft | Qt::AlignVCenter;
    if (title == netQty) return Qt::AlignCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

// openPositionPopup turns role 4 away as well; the underline and that check have to agree, or a
// cell would look clickable and do nothing.
bool isUnderlined(const QString& title, int role) { return title == netQty && role != 4; }

QString exportText(const QString& title, const positionListData& row) {
    const auto at = pcExportTexts().constFind(title);
    return at == pcExportTexts().constEnd() ? QString() : (*at)(row);
}

// A column without a title keeps its place with an empty header, so later columns do not shift.
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList) {
    QStringList headers;
    for (const auto& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

// exportText is handed over as the function that fills each cell from its header and row.
QList<QStringList> exportLines(const QStringList& headers, const std::vector<positionListData>& rows) {
    return utilities::exportLines(headers, rows, exportText);
}

// The "M2M" label sits in the tick column for the client and under EXCH for other roles, for whom
// isHiddenTitle can hide the tick column. Other titles give an empty cell.
TotalCell totalCell(const QString& title, int role, double totalM2M, double totalOur, bool live) {
    TotalCell cell;
    if (title == QLatin1String("SYMBOL")) cell.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (title == checkBox) {
        if (role == 4) cell.text = QStringLiteral("M2M");
    } else if (title == QLatin1String("EXCH")) {
        if (role != 4) cell.text = QStringLiteral("M2M");
    } else if (title == QLatin1String("M2M AMT")) {
        cell.text = numText::fixed2(totalM2M);
        // Grey wins over the sign: one price that is not live makes the whole sum doubtful.
        // Otherwise zero is blue.
        cell.color = !live ? QColor::fromRgba(notLiveGrey::onLight) : totalM2M >= 0 ? blue : red;
    } else if (title == QLatin1String("OUR %")) {
        cell.text = numText::fixed2(totalOur);
        cell.color = !live ? QColor::fromRgba(notLiveGrey::onLight) : totalOur < 0 ? red : blue;
    }
    return cell;
}

// A null profile gives 0 for its figures, so the strip still shows the open M2M.
std::vector<SummaryItem> summaryItems(const myUserListModelClass::UserData* profile, int role, double totalM2M) {
    // Takes a pointer to a member, so the null checks on profile and field are written once for
    // all five figures.
    const auto figure = [profile](std::optional<Num> myUserListModelClass::UserData::*field) {
        return profile ? pcValue(profile->*field) : 0.0;
    };
    const double profitLoss = figure(&myUserListModelClass::UserData::profitLoss);
    const double brokerage = figure(&myUserListModelClass::UserData::brokerageTotal);
    const double credit = figure(&myUserListModelClass::UserData::credit);
    const double margin = figure(&myUserListModelClass::UserData::marginBalance);
    const double freeMargin = figure(&myUserListModelClass::UserData::tradeMarginBalance);
    // A client's brokerage is its cost; an administrator's is its income.
    const double realised = role == 4 ? profitLoss - brokerage : profitLoss + brokerage;
    // Total leaves credit out, Equity includes it. For a client with profit 500, brokerage 50,
    // credit 1000, margin 800, free margin 300 and M2M 100: realised is 450, margin used 500,
    // total 550 and equity 1550. Any other role would have realised 550 and total 650.
    const double total = realised + totalM2M;
    return {
        {QStringLiteral("Realised P&L : "), numText::fixed2(realised), pcSignColour(realised)},
        {QStringLiteral("Credit : "), numText::fixed2(credit)},
        {QStringLiteral("Margin Used : "), numText::fixed2(margin - freeMargin)},
        {QStringLiteral("Free Margin : "), numText::fixed2(freeMargin)},
        {QStringLiteral("Equity : "), numText::fixed2(credit + totalM2M + realised)},
        {QStringLiteral("Total : "), numText::fixed2(total), pcSignColour(total)},
    };
}

}  // namespace positionCells

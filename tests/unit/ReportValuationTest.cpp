/*
 * Checks the arithmetic behind the live reports, from rounding one amount to the text and colour a
 * grid cell shows. Positions are valued first, from the snapshot in the row or from a quote, and
 * the row's totals are computed from those values afterwards; the tests keep that order because
 * the totals read what valuing stored. Expected figures are mostly written as formulas or small
 * whole numbers, so they can be followed by hand. Rounding is held to the two-decimal text as its
 * reference, and the colour of a cell has to follow the rounded amount, not the raw one. The last
 * tests cover the creation date and the lookup of symbols in rows.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "model/NumText.h"
#include "ui/reports/ClientAccountReportDataSource.h"
#include "ui/reports/ProfitAndLossColumns.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/ReportAmounts.h"
#include "ui/reports/ReportValuation.h"
#include "ui/reports/SymbolIndex.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/UserWiseColumns.h"
#include "ui/reports/UserWiseRow.h"

namespace report_valuation_test {

using reportValuation::positionM2m;
using reportValuation::round2;

// NaN needs its own check because it never equals itself. The very large values carry no fraction
// as doubles, so they must come back unchanged, and they are compared exactly instead of within a
// few units of the last place.
TEST(ReportValuationTest, Round2ReadsBackTheTwoDecimalText) {
    EXPECT_DOUBLE_EQ(round2(100.456), 100.46);
    EXPECT_DOUBLE_EQ(round2(100.454), 100.45);
    EXPECT_DOUBLE_EQ(round2(-2.005), -2.0);  // binary -2.00499999...
    EXPECT_DOUBLE_EQ(round2(0.125), 0.13);   // an exact tie goes away from zero
    EXPECT_TRUE(std::isnan(round2(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(round2(1e21 + 0.5), 1e21 + 0.5);
    EXPECT_EQ(round2(-3.4567e22), -3.4567e22);
    EXPECT_TRUE(std::isinf(round2(std::numeric_limits<double>::infinity())));
}

// round2 takes a short way for usual sizes; it must still be the 2-decimal text read back, bit for
// bit (the sign of a zero too), at ties, near ties, tiny and large values.
TEST(ReportValuationTest, Round2IsTheTextReadBackForEverySize) {
    // Picked by hand for awkward spots: ties and near ties, both zeros, values close to zero, and
    // a cluster around 2^40.
    std::vector<double> values = {0.005, 1.005,         2.675,        -2.675,    99.995,        1.115,  0.0,
                                  -0.0,  -0.001,        1e-300,       -4.9e-324, 0x1p40 - 0.25, 0x1p40, 0x1p40 + 1,
                                  1e15,  123456789.125, -987654.3125, 0.994999,  62450.5};
    // The fixed seed makes a run repeatable with the same standard library, so a value that fails
    // can be met again.
    std::mt19937_64 random(20261215);
    // Counted in cents, so the amounts reach one thousand million either way.
    std::uniform_int_distribution<std::int64_t> cents(-100'000'000'000LL, 100'000'000'000LL);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 100'000; ++i) {
        const double c = static_cast<double>(cents(random));
        values.push_back(c / 100);                               // on a cent
        // Most ties have no exact double. With c = 100 this gives 1.005, which is stored slightly
        // below the tie and so rounds to 1.00.
        values.push_back((c + 0.5) / 100);                       // at or beside a tie
        // Stepping towards zero makes the value smaller in size for both signs.
        values.push_back(std::nextafter((c + 0.5) / 100, 0.0));  // just under it
        // The exponent runs from -3 to 12, which spreads the sizes from thousandths up to about
        // 10^12.
        values.push_back(unit(random) * std::pow(10.0, i % 16 - 3));
    }
    int wrong = 0;
    for (const double v : values) {
        const double expected = numText::fixed2(v).toDouble();
        // Bits are compared because == takes 0.0 and -0.0 as equal. The counter moves only on a
        // mismatch, and the test on it stops the messages after five while the counting goes on.
        if (std::bit_cast<std::uint64_t>(round2(v)) != std::bit_cast<std::uint64_t>(expected) && wrong++ < 5)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << round2(v) << " instead of " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

// Selling a positive quantity gives (price - ask) * quantity, a negative quantity gives (ask -
// price) * quantity whatever the trade type, and the rest gives (bid - price) * quantity. Selling
// 20 at 200 with an ask of 190.5 makes 9.5 * 20 = 190, and so does -20, as (190.5 - 200) * -20.
TEST(ReportValuationTest, PositionValueTakesTheFirstMatchingCase) {
    struct Case {
        const char* name;
        std::optional<QString> tradeType;
        double quantity, price, bid, ask, expected;
    };
    const Case cases[] = {
        {"sell of positive quantity: price less ask", "sell", 20, 200, 180, 190.5, 190.0},
        {"sell in any letter case, the price as received", "SeLL", 20, 200.004, 180, 190.5, (200.004 - 190.5) * 20},
        {"negative quantity: ask less the price", "buy", -20, 200.004, 180, 190.5, (190.5 - 200.004) * -20},
        {"short sell as well", "sell", -20, 200, 180, 190.5, 190.0},
        {"buy: bid less the price as received", "buy", 10, 100.456, 101, 0, (101 - 100.456) * 10},
        {"zero quantity sell falls to the last case", "sell", 0, 200, 180, 190.5, 0.0},
        {"no trade type counts as a buy", std::nullopt, 5, 10.001, 11, 12, (11 - 10.001) * 5},
        {"bid of 0 is used as it is", "buy", 10, 100.456, 0, 0, -100.456 * 10},
    };
    for (const Case& c : cases) {
        // Prices must not be rounded on the way in. With 200.004 the sale of 20 is worth 190.08; a
        // price cut to 200.00 would give 190, far outside the tolerance below.
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(positionM2m(c.tradeType, c.quantity, c.price, c.bid, c.ask), c.expected, 1e-9);
    }
}

TEST(ReportValuationTest, TotalsTextAndColour) {
    struct Case {
        double total;
        const char* text;
        QRgb colour;
    };
    // The colour goes by the rounded amount: -0.004 is black like a plain zero. NaN has no sign
    // and takes the zero colour, while minus infinity counts as a loss.
    const Case cases[] = {
        {1234.5, "1234.50", 0xFF2173FD},
        {-0.004, "0.00", 0xFF000000},
        {-1234.5, "-1234.50", 0xFFFF0000},
        {0.0, "0.00", 0xFF000000},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", 0xFF000000},
        {-std::numeric_limits<double>::infinity(), "-Infinity", 0xFFFF0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reportAmounts::text(c.total), QString::fromLatin1(c.text));
        EXPECT_EQ(reportAmounts::totalColour(c.total).rgba(), c.colour) << c.text;
    }
}

namespace {

// Finds the column by its shown title, so moving columns about does not disturb the tests, but
// renaming one does. An unknown title marks the test as failed and returns an empty cell, after
// which the caller carries on.
template <class Row>
GridCell rvCell(const GridColumnSet<Row>& columns, const char* title, const Row& row) {
    for (const GridColumnDef<Row>& column : columns)
        if (column.title == QLatin1String(title)) return column.cell(row);
    ADD_FAILURE() << "no column " << title;
    return {};
}

}  // namespace

// Every live report's amount cells and totals: an amount that rounds to 0.00 shows "0.00" in that
// place's zero colour, never "-0.00" in red; half a cent below zero is a loss. Each place has its own
// colours (a cell in black whatever its sign; the position report's signed cells blue at zero too).
TEST(ReportValuationTest, AnAmountThatRoundsToZeroShowsAsZeroInEveryLiveReportsCellsAndTotals) {
    // The sign is the one left after rounding to two decimals, and it picks the colour expected in
    // each place.
    struct Value {
        double amount;
        const char* text;
        reportAmounts::Sign sign;
    };
    // The values sit on both sides of half a cent: 0.004 falls to zero, while 0.005 already counts
    // as 0.01.
    const Value values[] = {
        {-0.004, "0.00", reportAmounts::Sign::zero},     {-0.005, "-0.01", reportAmounts::Sign::below},
        {0.004, "0.00", reportAmounts::Sign::zero},      {0.0, "0.00", reportAmounts::Sign::zero},
        {-0.0, "0.00", reportAmounts::Sign::zero},       {0.005, "0.01", reportAmounts::Sign::above},
        {-12.345, "-12.35", reportAmounts::Sign::below},
    };
    using Shown = std::function<GridCell(double)>;
    // Each place puts the amount into the field its column reads and returns the finished cell, so
    // one loop can check them all. The three colours are what that place shows for a gain, a loss
    // and a zero.
    struct Place {
        const char* name;
        Shown shown;
        QRgb above, below, zero;
    };
    const auto positionColumns = symbolWisePositionReportDataSource::make();
    // The holder contains an empty pointer, and the two sets made below get a null one, so these
    // cells are drawn without a controller.
    const auto symbolPLColumns = SymbolWisePLDataSource::make(std::make_shared<QPointer<SymbolWisePLController>>());
    const auto userWiseColumns = userWiseColumns::make(nullptr);
    const auto profitLossColumns = profitAndLossColumns::make(nullptr);
    const auto accountColumns = ClientAccountReportDataSource::columns();
    // The functions that look up a column hold its set by reference, so the sets above have to
    // live as long as this array.
    const Place places[] = {
        {"a totals row",
         [](double v) {
             GridCell cell;
             cell.text = reportAmounts::text(v);
             cell.textColor = reportAmounts::totalColour(v);
             return cell;
         },
         0xFF2173FD, 0xFFFF0000, 0xFF000000},
        {"Symbol Wise Position Report P/L",
         [&](double v) {
             SymbolWiseRow row;
             row.record.m2m = v;
             return rvCell(positionColumns, "P/L", row);
         },
         0xFF2173FD, 0xFFFF0000, 0xFF2173FD},
        {"Symbol Wise PL NET PL",
         [&](double v) {
             SymbolWiseRow row;
             row.record.m2m = v;
             return rvCell(symbolPLColumns, "NET PL", row);
         },
         0xFF0000FF, 0xFFFF0000, 0xFF000000},
        {"User wise Profit & Loss NET P/L",
         [&](double v) {
             UserWiseRow row;
             row.netPL = v;
             return rvCell(userWiseColumns, "NET P/L", row);
         },
         0xFF0000FF, 0xFFFF0000, 0xFF000000},
        {"Profit & Loss BRK",
         [&](double v) {
             ProfitLossRow row;
             row.record.childUserBrokerageTotal = Num::real(v);
             return rvCell(profitLossColumns, "BRK", row);
         },
         0xFF000000, 0xFF000000, 0xFF000000},
        {"Account Report MTM",
         [&](double v) {
             ClientAccountReportDataSource::Row row;
             row.m2m = v;
             return rvCell(accountColumns, "MTM", row);
         },
         0xFF000000, 0xFF000000, 0xFF000000},
    };
    for (const Place& place : places) {
        for (const Value& value : values) {
            // Six decimals are printed, enough to tell 0.004 from 0.005 and to show the minus of
            // -0.0.
            SCOPED_TRACE(std::string(place.name) + " " + std::to_string(value.amount));
            const GridCell cell = place.shown(value.amount);
            EXPECT_EQ(cell.text, QString::fromLatin1(value.text));
            const QRgb expected = value.sign == reportAmounts::Sign::above   ? place.above
                                  : value.sign == reportAmounts::Sign::below ? place.below
                                                                             : place.zero;
            EXPECT_EQ(cell.textColor.rgba(), expected);
        }
    }

    // The Profit & Loss OUR cell shows 0.00 without live prices; its colour still follows the amount.
    for (const Value& value : values) {
        SCOPED_TRACE(value.amount);
        ProfitLossRow row;
        // The amount is set directly and the row is not computed afterwards, since computing would
        // write this field again.
        row.ourPL = value.amount;
        const GridCell cell = rvCell(profitLossColumns, "OUR", row);
        EXPECT_EQ(cell.text, "0.00");
        EXPECT_EQ(cell.textColor.rgba(), value.sign == reportAmounts::Sign::above   ? 0xFF0000FFu
                                         : value.sign == reportAmounts::Sign::below ? 0xFFFF0000u
                                                                                    : 0xFF000000u);
    }
}

namespace {

using PlPosition = userWiseProfitLossSummaryModelClass::ChildUserDataPosition;
using tabWiseSymbolListModelClass::SymbolData;

// Makes a position with just the fields the valuation tests need. The symbol id is what ties it to
// a snapshot.
PlPosition plPosition(const char* symbol, std::int64_t symbolId, const char* type, std::int64_t quantity,
                      double price) {
    PlPosition p;
    p.symbolName = QString::fromLatin1(symbol);
    p.symbolId = Num::integer(symbolId);
    p.tradeType = QString::fromLatin1(type);
    p.totalQuantity = Num::integer(quantity);
    p.price = price;
    return p;
}

// The id has to equal a position's symbol id for these prices to be used.
SymbolData snapshot(std::int64_t id, double bid, double ask) {
    SymbolData s;
    s.id = Num::integer(id);
    s.bid = Num::real(bid);
    s.ask = Num::real(ask);
    return s;
}

}  // namespace

TEST(ReportValuationTest, ProfitLossRowFiguresByRole) {
    struct Case {
        const char* name;
        ProfitLossRow row;
        double realised, brkCell, m2m, netPL, ourPL;
    };
    // Worked through: the position is worth (101 - 100.456) * 10 = 5.44, the net is 1000 + 5.44 -
    // 50 = 955.44, and our side is -(1005.44 * 20 / 100) + 10 = -191.088. The share is taken
    // before brokerage is subtracted.
    ProfitLossRow client;
    client.record.role = Num::integer(4);
    client.record.profitLoss = Num::integer(1000);
    client.record.brokerageTotal = Num::integer(50);
    client.record.profitAndLossSharingDownLine = Num::integer(20);
    client.record.profitAndLossSharing = Num::integer(90);  // not the client's share
    client.record.parentBrokerageTotal = Num::integer(10);
    client.record.childUserDataPosition = {plPosition("GOLD", 7, "buy", 10, 100.456)};
    // The entry for symbol 3 is passed over and the first of the two for symbol 7 is used. Taking
    // the later one would value the position at 3995.44.
    client.record.symbolData = {snapshot(3, 1, 1), snapshot(7, 101, 102), snapshot(7, 500, 500)};

    // A master's figures come from the totals of the users below: 500 - 30 = 470 net, not 500 -
    // 40. Our side is -(500 * 50 / 100) + 5 = -245.
    ProfitLossRow master;
    master.record.role = Num::integer(3);
    master.record.childUserProfitLossTotal = Num::integer(500);
    master.record.childUserBrokerageTotal = Num::integer(30);
    master.record.brokerageTotal = Num::integer(40);
    master.record.profitAndLossSharing = Num::integer(50);
    master.record.parentBrokerageTotal = Num::integer(5);

    // The net subtracts the row's own brokerage, 200 - 20 = 180, although the BRK cell shows the
    // 25 of the users below. With no share set, our side stays 0.
    ProfitLossRow admin;
    admin.record.role = Num::integer(2);
    admin.record.childUserProfitLossTotal = Num::integer(200);
    admin.record.brokerageTotal = Num::integer(20);
    admin.record.childUserBrokerageTotal = Num::integer(25);

    // Without prices the position adds nothing, so the net is 1000 - 50 = 950 and our side is -200
    // + 10 = -190.
    ProfitLossRow noSnapshot = client;
    noSnapshot.record.symbolData.clear();

    const Case cases[] = {
        {"client", client, 1000, 0, (101 - 100.456) * 10, 1000 + (101 - 100.456) * 10 - 50,
         -((1000 + (101 - 100.456) * 10) * 20 / 100) + 10},
        {"master", master, 500, 30, 0, 470, -245},
        {"admin", admin, 200, 25, 0, 180, 0},
        {"row without snapshot keeps M2M 0", noSnapshot, 1000, 0, 0, 950, -190},
    };
    // Taken by copy because valuing and computing write into the row, and the table is constant.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        profitLossFigures::valueFromSnapshot(c.row);
        // Has to follow the valuing, since the net and our side both include the M2M it stored.
        profitLossFigures::computeRow(c.row);
        EXPECT_DOUBLE_EQ(profitLossFigures::realised(c.row), c.realised);
        EXPECT_DOUBLE_EQ(profitLossFigures::brkCell(c.row), c.brkCell);
        EXPECT_NEAR(c.row.m2m, c.m2m, 1e-9);
        EXPECT_NEAR(c.row.netPL, c.netPL, 1e-9);
        EXPECT_NEAR(c.row.ourPL, c.ourPL, 1e-9);
    }
    // The client's shown figures.
    ProfitLossRow shown = client;
    profitLossFigures::valueFromSnapshot(shown);
    profitLossFigures::computeRow(shown);
    // The same client once more as shown text, where -191.088 becomes "-191.09".
    EXPECT_EQ(numText::fixed2(shown.m2m), "5.44");
    EXPECT_EQ(numText::fixed2(shown.netPL), "955.44");
    EXPECT_EQ(numText::fixed2(shown.ourPL), "-191.09");
}

TEST(ReportValuationTest, UserWiseMarginsAndPeriodRows) {
    // Used margin is the balance less the trade margin, 500 - 300 = 200, and free margin is the
    // trade margin itself. The level is 500 / 200 * 100 = 250, and 0 once nothing is used, which
    // avoids dividing by zero; a negative used margin is kept. The net is 100 + 100 - 30 = 170,
    // and equity adds the credit to that.
    struct Case {
        const char* name;
        double margin, tradeMargin, credit;
        bool isPeriod;
        double used, free, level, mtm, netPL, equity;
    };
    // One buy of 10 at 100 with a bid of 110: 100 of MTM unless the row is a period's.
    const Case cases[] = {
        {"margins", 500, 300, 1000, false, 200, 300, 250, 100, 100 + 70, 1170},
        {"trade margin at the balance: level 0", 300, 300, 0, false, 0, 300, 0, 100, 170, 170},
        {"trade margin above the balance: level 0", 300, 400, 0, false, -100, 400, 0, 100, 170, 170},
        {"a period's row keeps MTM 0", 500, 300, 1000, true, 200, 300, 250, 0, 70, 1070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserWiseRow row;
        row.isPeriod = c.isPeriod;
        // A reference into the row, so the checks below read the figures that the calls store
        // there.
        auto& r = row.record;
        r.profitLoss = Num::integer(100);
        r.brokerageTotal = Num::integer(30);
        r.marginBalance = Num::real(c.margin);
        r.tradeMarginBalance = Num::real(c.tradeMargin);
        r.credit = Num::real(c.credit);
        r.marginLevel = Num::real(999);  // the server's values are replaced
        profitLossListModelClass::ChildUserDataPosition p;
        p.symbolId = Num::integer(9);
        p.symbolName = QStringLiteral("SILVER");
        p.tradeType = QStringLiteral("buy");
        p.totalQuantity = Num::integer(10);
        p.price = 100;
        r.childUserDataPosition = {p};
        r.symbolData = {snapshot(9, 110, 111)};
        userWiseFigures::valueFromSnapshot(row);
        // Runs after the valuing so that the MTM is part of the net and the equity.
        userWiseFigures::computeOnLoad(row);
        EXPECT_DOUBLE_EQ(r.usedMargin->toDouble(), c.used);
        EXPECT_DOUBLE_EQ(r.freeMargin->toDouble(), c.free);
        EXPECT_DOUBLE_EQ(*userWiseFigures::marginLevel(row), c.level);
        EXPECT_DOUBLE_EQ(row.mtm, c.mtm);
        EXPECT_DOUBLE_EQ(row.netPL, c.netPL);
        EXPECT_DOUBLE_EQ(r.equity->toDouble(), c.equity);

        // A quote moves MTM and NET P/L only; equity and margins stay as loaded.
        userWiseFigures::valuePosition(r.childUserDataPosition[0], 120, 121);
        userWiseFigures::computeOnQuote(row);
        // At a bid of 120 the position is worth (120 - 100) * 10 = 200. A period's row stays at 0
        // even though its position was valued again.
        EXPECT_DOUBLE_EQ(row.mtm, c.isPeriod ? 0 : 200);
        EXPECT_DOUBLE_EQ(r.equity->toDouble(), c.equity);
        EXPECT_DOUBLE_EQ(r.usedMargin->toDouble(), c.used);
    }
}

TEST(ReportValuationTest, CreateDateInTheTimeBaseReceived) {
    // The first case is 02:00 on 2 March in local time, so a conversion to local would show the
    // wrong day. The last has no offset, and taking it as local and converting to UTC would show
    // 28 February.
    struct Case {
        const char* text;
        const char* shown;
    };
    // The suite runs in Asia/Kolkata: a UTC evening is the next local day, which must not show.
    const Case cases[] = {
        {"2026-03-01T20:30:00.000Z", "2026-03-01"},
        {"2026-03-01T23:59:00+05:30", "2026-03-01"},
        {"2026-03-01T00:10:00", "2026-03-01"},
    };
    for (const Case& c : cases) {
        UserWiseRow row;
        row.record.createdAt = DateTime::parseIso(QString::fromLatin1(c.text));
        EXPECT_EQ(userWiseFigures::createDate(row), QString::fromLatin1(c.shown)) << c.text;
    }
    // A row without a creation date gives empty text.
    EXPECT_EQ(userWiseFigures::createDate(UserWiseRow{}), QString());
}

TEST(ReportValuationTest, SymbolIndexFindsPlacesInRowOrder) {
    struct Row {
        std::vector<QString> symbols;
    };
    // The empty middle row must still be counted, so that the last row keeps number 2. That row
    // also holds one symbol twice, and each of the two is a place of its own.
    const std::vector<Row> rows{{{"A", "B"}}, {{}}, {{"B", "A", "B"}}};
    SymbolIndex index;
    // The first function hands out a row's list by reference, so it is not copied, and the second
    // gives the symbol of an entry. This lets the index work on different row types.
    index.rebuild(
        rows, [](const Row& r) -> const auto& { return r.symbols; }, [](const QString& s) { return s; });
    std::vector<std::pair<int, int>> places;
    for (const auto& p : index.find("B")) places.emplace_back(p.row, p.position);
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 1}, {2, 0}, {2, 2}}));
    EXPECT_TRUE(index.find("b").empty());  // exact text
    // Counts distinct symbols, here A and B, not the five places they fill.
    EXPECT_EQ(index.symbolCount(), 2);
}

}  // namespace report_valuation_test

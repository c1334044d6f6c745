/*
 * Table-driven tests for what the market watch grid paints, and for taps and drags on its rows.
 * The cell tests make a current and a previous quote from the same base, let a case alter either
 * one, and compare the resulting text, alignment, image and colour. Further tests cover the colour
 * comparison, row heights, row backgrounds and the set of fields a cell may depend on. The row
 * tests run a real controller on a fake clock, with five fresh rows whose records they compare by
 * pointer as well as by value. That is how they tell a copy of a row's record from the record
 * itself.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "model/Json.h"
#include "model/NumText.h"
#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "support/TestSettings.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchCells.h"

namespace watch_cells_test {

namespace {

using watchCells::Cell;
using watchCells::Kind;
using Quote = watchCells::Quote;
using Depth = getScriptFromSocket::Depth;

// Expected alignments are compared as whole flag sets, so the vertical part has to be there as
// well as the side.
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
// fromRgba reads alpha from the top byte, so FF makes both colours opaque. Red marks a value below
// the previous one and blue a value above it.
const QColor red = QColor::fromRgba(0xFFFF0000);
const QColor blue = QColor::fromRgba(0xFF2173FD);

// A quote as a row holds it after a few quotes: every field set, equal to `base()` unless changed.
Quote base() {
    // Builds a new quote on every call, so a test can alter one without touching another. The
    // expiry and ltt fields are not assigned here, and the "no expiry" and "no last update" cases
    // rely on that.
    Quote q;
    q.bid = Num::real(2450.5);
    // Integers and reals are mixed on purpose for the checks: this one has to show as "2451.00" in
    // a price column, just as the real bid shows as "2450.50".
    q.ask = Num::integer(2451);
    // A positive change is what gives the unaltered quote its up arrow and its blue symbol cell.
    q.ch = Num::real(12.25);
    q.chp = Num::real(0.5);
    q.ltp = Num::real(2450.75);
    q.open = Num::integer(2400);
    q.high = Num::real(2460.0);
    q.low = Num::real(2390.5);
    q.close = Num::integer(2438);
    q.tbq = Num::integer(1200);
    q.tsq = Num::integer(900);
    q.lc = Num::real(2200.5);
    q.uc = Num::integer(2700);
    q.strikePrice = Num::integer(0);
    q.exchange = "MCX";
    q.name = "GOLD DEC";
    q.masterName = "GOLD DEC";
    q.instrumentType = "FUT";
    q.symbol = "GOLD26DECFUT";
    // Each quote gets its own depth object, so the current and previous quotes hold different
    // pointers with equal contents. The third number of a level, 25 or 7, is the one the quantity
    // cells show.
    auto depth = std::make_shared<Depth>();
    depth->buy.push_back({Num::integer(3), Num::real(2450.5), Num::integer(25)});
    depth->sell.push_back({Num::integer(1), Num::integer(2451), Num::integer(7)});
    q.depth = depth;
    return q;
}

// Gives a depth that exists but may have an empty side, which is a different case from a null
// depth. The levels are the same as in the base quote.
std::shared_ptr<const Depth> sides(bool withBuy, bool withSell) {
    auto depth = std::make_shared<Depth>();
    if (withBuy) depth->buy.push_back({Num::integer(3), Num::real(2450.5), Num::integer(25)});
    if (withSell) depth->sell.push_back({Num::integer(1), Num::integer(2451), Num::integer(7)});
    return depth;
}

// UTC instants and how Asia/Kolkata shows them.
const DateTime newYearEveUtc = DateTime::fromFields(2026, 12, 31, 20, 0, 0, 0, 0, true);    // 01/01/2027 01:30
// Both instants move by five and a half hours. The one above crosses into the next day and year,
// so a cell that printed the UTC date would show 31/12/2026 and fail.
const DateTime morningTradeUtc = DateTime::fromFields(2026, 12, 14, 4, 30, 5, 0, 0, true);  // 10:00:05 AM

// Runs one title per case through the lookup by title and checks all four parts of the cell.
// Titles are matched by exact case except for the arrow: "Arrow" works, while "ltp" gives an
// empty, right-aligned cell.
TEST(WatchCellsTest, EveryColumnShowsItsTextAlignmentImageAndBackground) {
    struct Case {
        const char* name;
        QString title;
        // Receives the current quote first and the previous one second. Colour cases mostly alter
        // the previous quote, which leaves the expected text as the base value.
        std::function<void(Quote& q, Quote& p)> change;
        // When false, the two net change columns show "0.00", yet their colour still comes from
        // the stored values: 12.25 against 13.0 stays red.
        bool isSocketConnect;
        Cell expected;
    };
    // For cases where the two base quotes are used as they are. Equal values give no colour.
    const auto none = [](Quote&, Quote&) {};
    // Without a background argument the expected cell has no colour at all, so a case also fails
    // when a colour appears that it did not ask for.
    const auto cell = [](QString text, Qt::Alignment alignment, std::optional<QColor> background = std::nullopt) {
        Cell c;
        c.text = std::move(text);
        c.alignment = alignment;
        c.background = std::move(background);
        return c;
    };
    // Text and background keep the defaults of Cell and are still compared, so an arrow cell that
    // also carried text would fail.
    const auto image = [](const QString& path) {
        Cell c;
        c.alignment = Qt::AlignCenter;
        c.image = path;
        return c;
    };
    // The quantity cells mix two sources: in the "BUY QTY" case the text 25 comes from the best
    // depth level, while the blue comes from tbq, 1200 now against 1100 before. Without a level
    // the cell shows "-" and has no colour.
    const std::vector<Case> cases = {
        {"arrow down on a fall", "ARROW", [](Quote& q, Quote&) { q.ch = Num::real(-0.25); }, true,
         image(watchCells::marketDownImage)},
        {"arrow up on no change", "ARROW", [](Quote& q, Quote&) { q.ch = Num::integer(0); }, true,
         image(watchCells::marketUpImage)},
        {"arrow known in any case", "Arrow", none, true, image(watchCells::marketUpImage)},
        {"exchange", "EXCHANGE", none, true, cell("MCX", left)},
        {"symbol: the master name, blue while not falling", "SYMBOL", [](Quote& q, Quote&) { q.symbol = "GOLD-X"; },
         true, cell("GOLD DEC", left, blue)},
        {"symbol of comex: the code before the first hyphen, red on a fall", "SYMBOL",
         [](Quote& q, Quote&) {
             // Comex rows show the symbol instead of the master name. "GC-DEC26-X" is cut at its
             // first hyphen to "GC", not at the last one, and the negative change turns it red.
             q.exchange = "COMEX";
             q.symbol = "GC-DEC26-X";
             q.ch = Num::real(-1.5);
         },
         true, cell("GC", left, red)},
        {"symbol of comex in any case, no hyphen", "SYMBOL",
         [](Quote& q, Quote&) {
             // The exchange name is matched whatever its case. With no hyphen to cut at, the whole
             // symbol is shown, and the base change of 12.25 keeps it blue.
             q.exchange = "CoMeX";
             q.symbol = "SI";
         },
         true, cell("SI", left, blue)},
        {"expiry in local time", "EXPIRY", [](Quote& q, Quote&) { q.expiry = newYearEveUtc; }, true,
         cell("01/01/2027", right)},
        {"no expiry", "EXPIRY", none, true, cell("No Expiry", right)},
        {"buy qty: best buy level, coloured by tbq", "BUY QTY", [](Quote&, Quote& p) { p.tbq = Num::integer(1100); },
         true, cell("25", right, blue)},
        {"buy qty without depth", "BUY QTY", [](Quote& q, Quote&) { q.depth = nullptr; }, true, cell("-", right)},
        {"buy qty without a buy level", "BUY QTY", [](Quote& q, Quote&) { q.depth = sides(false, true); }, true,
         cell("-", right)},
        {"sell qty: best sell level, coloured by tsq", "SELL QTY", [](Quote&, Quote& p) { p.tsq = Num::integer(950); },
         true, cell("7", right, red)},
        {"sell qty without a sell level", "SELL QTY", [](Quote& q, Quote&) { q.depth = sides(true, false); }, true,
         cell("-", right)},
        {"tbq", "TBQ", [](Quote&, Quote& p) { p.tbq = Num::real(1300.0); }, true, cell("1200", right, red)},
        {"tsq unchanged", "TSQ", none, true, cell("900", right)},
        {"buy price below", "BUY PRICE", [](Quote&, Quote& p) { p.bid = Num::integer(2451); }, true,
         cell("2450.50", right, red)},
        {"sell price above", "SELL PRICE", [](Quote&, Quote& p) { p.ask = Num::real(2450.95); }, true,
         cell("2451.00", right, blue)},
        {"ltp equal as a value", "LTP", [](Quote& q, Quote& p) { q.ltp = p.ltp = Num::real(2450.0); }, true,
         cell("2450.00", right)},
        {"net change as received", "NET CHANGE", [](Quote&, Quote& p) { p.ch = Num::real(13.0); }, true,
         cell("12.25", right, red)},
        {"net change without the stream", "NET CHANGE", [](Quote&, Quote& p) { p.ch = Num::real(13.0); }, false,
         cell("0.00", right, red)},
        {"net change % without the stream", "NET CHANGE %", [](Quote&, Quote& p) { p.chp = Num::real(0.25); }, false,
         cell("0.00", right, blue)},
        {"net change % with the stream", "NET CHANGE %", none, true, cell("0.5", right)},
        {"open, never coloured", "OPEN", [](Quote&, Quote& p) { p.open = Num::integer(1); }, true,
         cell("2400.00", right)},
        {"high", "HIGH", none, true, cell("2460.00", right)},
        {"low", "LOW", none, true, cell("2390.50", right)},
        {"close", "CLOSE", none, true, cell("2438.00", right)},
        {"a zero strike", "STRIKE PRICE", none, true, cell("--", right)},
        {"a zero strike as a real", "STRIKE PRICE", [](Quote& q, Quote&) { q.strikePrice = Num::real(0); }, true,
         cell("--", right)},
        {"no strike", "STRIKE PRICE", [](Quote& q, Quote&) { q.strikePrice.reset(); }, true, cell("--", right)},
        {"a strike", "STRIKE PRICE",
         [](Quote& q, Quote&) {
             // A strike other than zero is printed behind the instrument type and keeps its own
             // decimals: 24500.5 stays "24500.5" and is not padded to two places as prices are.
             q.strikePrice = Num::real(24500.5);
             q.instrumentType = "CE";
         },
         true, cell("CE - 24500.5", right)},
        {"last update in local time", "LUT", [](Quote& q, Quote&) { q.ltt = morningTradeUtc; }, true,
         cell("14/12/2026 10:00:05 AM", left)},
        {"no last update", "LUT", none, true, cell("", left)},
        {"lower circuit", "LOWER CKT", none, true, cell("2200.50", right)},
        {"no lower circuit", "LOWER CKT", [](Quote& q, Quote&) { q.lc.reset(); }, true, cell("--", right)},
        {"upper circuit", "UPPER CKT", none, true, cell("2700.00", right)},
        {"no upper circuit", "UPPER CKT", [](Quote& q, Quote&) { q.uc.reset(); }, true, cell("--", right)},
        {"another title", "VOLUME", none, true, cell("", right)},
        {"a title differing in case", "ltp", none, true, cell("", right)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both quotes are rebuilt for every case, so no change carries over into the next one.
        Quote q = base();
        Quote p = base();
        c.change(q, p);
        const Cell got = watchCells::cell(c.title, q, p, {c.isSocketConnect});
        EXPECT_EQ(got.text, c.expected.text);
        EXPECT_EQ(got.alignment, c.expected.alignment);
        EXPECT_EQ(got.image, c.expected.image);
        EXPECT_EQ(got.background, c.expected.background);
    }
}

// Separates a missing total from a missing colour. If the current quote lacks the totals, the TBQ
// and TSQ texts are empty; if only the previous quote lacks them, the texts stay and just the
// comparison is lost.
TEST(WatchCellsTest, WithoutTbqOrTsqTheirCellsAreEmptyAndTheFourQuantityCellsPlain) {
    struct Case {
        const char* name;
        std::function<void(Quote& q, Quote& p)> change;
        QString tbq, tsq;
    };
    const Case cases[] = {
        {"the quote lacks both", [](Quote& q, Quote&) { q.tbq.reset(), q.tsq.reset(); }, "", ""},
        {"the previous quote lacks both", [](Quote&, Quote& p) { p.tbq.reset(), p.tsq.reset(); }, "1200", "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quote q = base();
        Quote p = base();
        // Values that would colour every one of the four cells.
        p.tbq = Num::integer(1);
        // Has to come before the case's own change, which may reset these values again. With 1 as
        // the previous value, 1200 and 900 would both be a rise and colour the cells, so a missing
        // colour can only come from the reset.
        p.tsq = Num::integer(1);
        c.change(q, p);
        EXPECT_EQ(watchCells::cell("TBQ", q, p, {true}).text, c.tbq);
        EXPECT_EQ(watchCells::cell("TSQ", q, p, {true}).text, c.tsq);
        EXPECT_EQ(watchCells::cell("BUY QTY", q, p, {true}).text, "25") << "the depth still shows";
        EXPECT_EQ(watchCells::cell("SELL QTY", q, p, {true}).text, "7");
        // The two depth-based quantity cells are included because their colours come from the same
        // totals, even though their texts do not.
        for (const char* title : {"TBQ", "TSQ", "BUY QTY", "SELL QTY"})
            EXPECT_EQ(watchCells::cell(title, q, p, {true}).background, std::nullopt) << title;
    }
}

// Checks that an integer and a real are compared by value and not by kind: 2 against 2.0 gives no
// colour.
TEST(WatchCellsTest, TheColourRuleComparesValues) {
    struct Case {
        Num q, p;
        std::optional<QColor> expected;
    };
    // Several pairs differ only in their fraction. Cut to whole numbers, 2.05 against 2.0 and 0
    // against -0.01 would be equal and lose their blue.
    const Case cases[] = {
        {Num::real(1.5), Num::integer(2), red},
        {Num::integer(2), Num::real(2.0), std::nullopt},
        {Num::integer(-1), Num::integer(-1), std::nullopt},
        {Num::real(2.05), Num::real(2.0), blue},
        {Num::integer(0), Num::real(-0.01), blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(numText::asReceived(c.q).toStdString() + " against " + numText::asReceived(c.p).toStdString());
        EXPECT_EQ(watchCells::colourRule(c.q, c.p), c.expected);
    }
}

// Whole sizes from 7 to 18 give the size plus 10, so 12 gives 22. Other sizes get 25, including
// 14.5, which is not rounded to a neighbour.
TEST(WatchCellsTest, RowHeightsFollowTheFontSize) {
    const std::pair<double, int> cases[] = {{7, 17},  {8, 18},  {9, 19},  {10, 20}, {11, 21},  {12, 22},
                                            {13, 23}, {14, 24}, {15, 25}, {16, 26}, {17, 27},  {18, 28},
                                            {20, 25}, {6, 25},  {19, 25}, {0, 25},  {14.5, 25}};
    for (const auto& [size, height] : cases) EXPECT_EQ(watchCells::rowHeight(size), height) << "size " << size;
}

// Pins the order of precedence: selection, new low, new high, cut mark, then no colour.
TEST(WatchCellsTest, TheRowBackgroundTakesTheFirstRuleThatHolds) {
    struct Case {
        const char* name;
        bool selected, lowFell, highRose, cut;
        std::optional<QRgb> expected;
    };
    // Each case drops the strongest remaining rule and leaves the weaker ones on, so swapping two
    // neighbouring rules in the code would fail a case.
    const Case cases[] = {
        {"selected over everything", true, true, true, true, watchCells::selectedColour},
        {"a new low over a new high", false, true, true, true, watchCells::newLowColour},
        {"a new high over the cut mark", false, false, true, true, watchCells::newHighColour},
        {"the cut row", false, false, false, true, watchCells::cutRowColour},
        {"nothing", false, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quote q = base();
        Quote p = base();
        // The base low is 2390.5 and the base high 2460.0, so 2390.0 is a new low and 2461.0 a new
        // high against the unaltered previous quote.
        if (c.lowFell) q.low = Num::real(2390.0);
        if (c.highRose) q.high = Num::real(2461.0);
        const std::optional<QColor> got = watchCells::rowBackground(q, p, c.selected, c.cut);
        // Stops the test here on a mismatch, because the next step dereferences both optionals
        // once the first is known to hold a colour.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            // Compares the packed value with its alpha, which matters because the selected colour
            // is translucent.
            EXPECT_EQ(got->rgba(), *c.expected);
        }
        // This answer depends on the quotes alone: a row that is only selected or only marked as
        // cut must give false.
        EXPECT_EQ(watchCells::quoteColoursRow(q, p), c.lowFell || c.highRose);
    }
    // A low that rose and a high that fell colour nothing.
    Quote q = base();
    // 2400.0 lies above the previous low of 2390.5, and 2455.0 below the previous high of 2460.0.
    // Both values changed, but neither is a new extreme.
    q.low = Num::real(2400.0);
    q.high = Num::real(2455.0);
    EXPECT_EQ(watchCells::rowBackground(q, base(), false, false), std::nullopt);
    EXPECT_EQ(watchCells::blankRowBackground(true)->rgba(), watchCells::selectedColour);
    EXPECT_EQ(watchCells::blankRowBackground(false), std::nullopt);
    // rgb() drops the alpha, so this checks that the selection has the same hue as the blue of
    // rising cells. The next check covers its transparency.
    EXPECT_EQ(QColor::fromRgba(watchCells::selectedColour).rgb(), QColor(0xFF2173FD).rgb());
    // An eight-bit alpha cannot hold exactly one half: 127 of 255 is about 0.498 and 128 about
    // 0.502, hence the tolerance.
    EXPECT_NEAR(QColor::fromRgba(watchCells::selectedColour).alphaF(), 0.5, 0.01);
}

// The grid repaints a cell only when a quote changes one of the fields fieldsOf names: a field outside
// them, changed in both quotes, must leave the cell as it was.
TEST(WatchCellsTest, ACellDependsOnlyOnTheFieldsItNames) {
    using namespace quoteFields;
    // Pairs each field bit with a change that moves it away from its base value; a value equal to
    // the base would fail the check at the end of the loop. Depth is written with its namespace
    // because the alias of the same name at the top would be found instead.
    const std::vector<std::pair<Field, std::function<void(Quote&)>>> changes = {
        {Bid, [](Quote& q) { q.bid = Num::real(1); }},
        {Ask, [](Quote& q) { q.ask = Num::real(1); }},
        {Ch, [](Quote& q) { q.ch = Num::real(-7); }},
        {Chp, [](Quote& q) { q.chp = Num::real(-7); }},
        {Ltp, [](Quote& q) { q.ltp = Num::real(1); }},
        {Open, [](Quote& q) { q.open = Num::real(1); }},
        {High, [](Quote& q) { q.high = Num::real(1); }},
        {Low, [](Quote& q) { q.low = Num::real(1); }},
        {Close, [](Quote& q) { q.close = Num::real(1); }},
        {Volume, [](Quote& q) { q.volume = Num::real(1); }},
        {Oi, [](Quote& q) { q.oi = Num::real(1); }},
        {Tbq, [](Quote& q) { q.tbq.reset(); }},
        {Tsq, [](Quote& q) { q.tsq.reset(); }},
        {Ts, [](Quote& q) { q.ts = Num::real(1); }},
        {Ls, [](Quote& q) { q.ls = Num::real(1); }},
        {Lc, [](Quote& q) { q.lc.reset(); }},
        {Uc, [](Quote& q) { q.uc.reset(); }},
        {StrikePrice, [](Quote& q) { q.strikePrice = Num::integer(100); }},
        {Expiry, [](Quote& q) { q.expiry = newYearEveUtc; }},
        {Exchange, [](Quote& q) { q.exchange = "COMEX"; }},
        {Name, [](Quote& q) { q.name = "OTHER"; }},
        {MasterName, [](Quote& q) { q.masterName = "OTHER"; }},
        {InstrumentType, [](Quote& q) { q.instrumentType = "PE"; }},
        {Symbol, [](Quote& q) { q.symbol = "SI-X"; }},
        {quoteFields::Depth, [](Quote& q) { q.depth = nullptr; }},
        {Ltt, [](Quote& q) { q.ltt = morningTradeUtc; }},
        {TickTime, [](Quote& q) { q.tickTime = morningTradeUtc; }},
    };
    // Guards against an entry being lost from the list. Adding or removing one means changing this
    // number too.
    ASSERT_EQ(changes.size(), 27u);
    const QStringList titles = {"ARROW",        "EXCHANGE",   "SYMBOL",   "EXPIRY", "BUY QTY", "TBQ",
                                "BUY PRICE",    "SELL PRICE", "SELL QTY", "TSQ",    "LTP",     "NET CHANGE",
                                "NET CHANGE %", "OPEN",       "HIGH",     "LOW",    "CLOSE",   "STRIKE PRICE",
                                "LUT",          "LOWER CKT",  "UPPER CKT"};
    for (const QString& title : titles) {
        const Kind kind = watchCells::kindOf(title);
        // A mistyped title would end up as Other, and the loop would then test the wrong kind of
        // cell without notice.
        ASSERT_NE(kind, Kind::Other) << title.toStdString();
        Quote q = base();
        Quote p = base();
        // Moves the previous values away from the current ones so that colours are present: a bid
        // of 2450.5 against 2000 is blue, and a change of 12.25 against 2000 is red. With equal
        // quotes a hidden influence on the colour could go unseen.
        p.ltp = p.bid = p.ask = p.ch = p.chp = Num::real(2000);  // colours on
        const Cell before = watchCells::cell(kind, q, p, {true});
        for (const auto& [field, change] : changes) {
            // fieldsOf gives a bit mask. Fields in it are skipped because changing them is allowed
            // to alter the cell.
            if (watchCells::fieldsOf(kind) & field) continue;
            // Copies share the depth object with the originals. That does no harm here, since the
            // depth change replaces the pointer and does not write through it.
            Quote q2 = q;
            Quote p2 = p;
            change(q2);
            // With the same value in both quotes, a cell that read a field it does not name would
            // give itself away. An ltp of 1 on both sides, for example, would remove the colour
            // that 2450.75 against 2000 produced.
            change(p2);
            EXPECT_EQ(watchCells::cell(kind, q2, p2, {true}), before)
                << title.toStdString() << " changed with field bit " << field;
            // Keeps the check above from passing for nothing: the change must have set this
            // field's own bit in the comparison of the new quote with the old.
            EXPECT_NE(quoteFields::changed(q2, q) & field, 0u) << "the change is seen";
        }
    }
}

// Row taps and drags on the controller.
QStringList symbolsOf(const WatchRows::List& list) {
    QStringList out;
    // A separator contributes an empty string, so its place in the order is checked along with the
    // others.
    for (const auto& q : list) out << q->symbol;
    return out;
}

// Gives each test a controller with known rows and a clock that moves only when told to. The clock
// is shared with the controller, and the fixture keeps its own handle to advance it and count
// pending timers.
class WatchRowOpsTest : public testing::Test {
protected:
    void SetUp() override {
        // The core is created before any controller and, in TearDown, released after it.
        core = std::make_unique<AppCore>(testSettings(dir));
        fresh();
    }

    // A watch of five rows (the third a separator, the last without a tab symbol), each row's previous
    // quote 100 above it.
    void fresh() {
        // Also called in the middle of a test to start over. The fake clock is kept, so timers
        // from an earlier controller may still be counted; tests compare against a count taken
        // beforehand.
        watch = std::make_unique<MarketWatchController>(clock);
        std::vector<watchRows::WatchRow> rows;
        std::vector<MarketWatchController::SymbolData> tab;
        int id = 1;
        for (const QString& s : QStringList{"A", "B", "", "C", "NOTAB"}) {
            watchRows::WatchRow row = watchRows::blankRow();
            row.script->symbol = s;
            row.previous->symbol = s;
            // Current and previous values carry the row's number: B, the second row, has 102 and
            // 202. The constant gap of 100 later shows whether a row still has its own previous
            // quote.
            row.script->ltp = Num::integer(100 + id);
            row.previous->ltp = Num::integer(200 + id);
            rows.push_back(row);
            // The separator and NOTAB get a row but no tab symbol, which gives the tap test its
            // two rows without one.
            if (!s.isEmpty() && s != "NOTAB") {
                json::Parser parser;
                tab.push_back(MarketWatchController::SymbolData::fromJson(*parser.parseObject(
                    R"({"symbolName": ")" + s.toStdString() + R"(", "userTabSymbolId": )" + std::to_string(id) + "}")));
            }
            // Counts skipped rows too, so C gets tab symbol id 4 and an ltp of 104, in line with
            // its place in the list.
            ++id;
        }
        watch->rows.insert(0, std::move(rows));
        watch->setTabSymbols(std::move(tab));
    }

    void TearDown() override {
        watch.reset();
        core.reset();
    }

    // Feeds a price in through the controller's own socket listener, so rows and selection are
    // updated the way a live message would do it. The data part is optional and has to be created
    // before its fields are filled.
    void quote(const QString& symbol, double ltp) {
        SocketService::Message m;
        m.status = true;
        m.data.emplace();
        m.data->symbol = symbol;
        m.data->name = symbol;
        m.data->ltp = Num::real(ltp);
        watch->listenScriptFromSocket(std::move(m));
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    std::unique_ptr<MarketWatchController> watch;
};

// Covers the danger of shared records: after a live quote the selection and the row are the same
// object, so a tap that wrote the new row's values into the old selection would overwrite row A.
TEST_F(WatchRowOpsTest, ATapTakesCopiesOfTheRowsQuoteSoNoRowIsEverWrittenThroughTheSelection) {
    MarketWatchController& w = *watch;
    w.tapScript(0);
    // A quote for the selected symbol makes the selection share the row's record, as live quotes do.
    quote("A", 150.5);
    // Compares pointers, not contents. Without this sharing the rest of the test would prove
    // nothing.
    ASSERT_EQ(w.selectedScript(), w.rows.at(0));
    // Moves the clock on so that a time stamped by the next tap can be told from an earlier one.
    clock->advance(1000);

    QSignalSpy rebuilt(&w, &BaseController::rebuildRequested);
    int focusRequests = 0;
    w.gridFocusNode.listen(&w, [&](bool) { ++focusRequests; });
    // Handles to both records are taken before the tap, so the later checks look at these very
    // objects.
    const watchRows::QuotePtr rowA = w.rows.at(0);
    const watchRows::QuotePtr rowB = w.rows.at(1);
    w.tapScript(1);

    EXPECT_EQ(w.selectedScriptIndex, 1);
    EXPECT_EQ(rowA->symbol, "A") << "the record the selection held is not overwritten";
    EXPECT_EQ(rowA->ltp, Num::real(150.5));
    for (const auto& held : {w.selectedScript(), w.selectedScriptForF5()}) {
        EXPECT_EQ(held->symbol, "B");
        EXPECT_EQ(held->ltp, Num::integer(102));
        // Equal contents are expected, but the same object is not, in either the current or the
        // previous list.
        for (const auto& row : w.arrScript()) EXPECT_NE(held, row);
        for (const auto& row : w.arrPreviousScript()) EXPECT_NE(held, row);
    }
    // The two selections must also be separate from each other, since only one of them gets the
    // new time stamp.
    EXPECT_NE(w.selectedScript(), w.selectedScriptForF5());
    EXPECT_EQ(w.selectedScriptForF5()->tickTime, clock->now()) << "the market picture's copy is stamped now";
    EXPECT_EQ(w.selectedScript()->tickTime, rowB->tickTime) << "the selection's copy is the row's";
    ASSERT_TRUE(w.selectedSymbolData);
    EXPECT_EQ(w.selectedSymbolData->symbolName, "B");
    EXPECT_EQ(focusRequests, 1);
    EXPECT_GE(rebuilt.count(), 1);

    // What is done to the selection stays there.
    w.selectedScript()->ltp = Num::integer(1);
    w.selectedScriptForF5()->ltp = Num::integer(2);
    // Row B still has its starting value of 102 after 1 and 2 were written to the two copies.
    EXPECT_EQ(rowB->ltp, Num::integer(102));
}

// The selected row and the tab symbol may differ after such a tap: the row moves on, while the tab
// symbol stays at the last one found.
TEST_F(WatchRowOpsTest, ATapOnASeparatorOrASymbolWithoutATabSymbolKeepsTheTabSymbol) {
    MarketWatchController& w = *watch;
    w.tapScript(1);
    ASSERT_EQ(w.selectedSymbolData->symbolName, "B");
    // Row 2 is the separator and row 4 is NOTAB.
    for (const int row : {2, 4}) {
        SCOPED_TRACE(row);
        w.tapScript(row);
        EXPECT_EQ(w.selectedScriptIndex, row);
        EXPECT_EQ(w.selectedScript()->symbol, w.rows.at(row)->symbol);
        EXPECT_NE(w.selectedScript(), w.rows.at(row));
        ASSERT_TRUE(w.selectedSymbolData);
        EXPECT_EQ(w.selectedSymbolData->symbolName, "B");
    }
    // A row that is not there changes nothing.
    const auto held = w.selectedScript();
    // These lie just outside the valid range of 0 to 4. The index stays at 4 from the loop above,
    // and the pointer check shows that not even a new copy was made.
    for (const int row : {-1, 5}) {
        w.tapScript(row);
        EXPECT_EQ(w.selectedScriptIndex, 4);
        EXPECT_EQ(w.selectedScript(), held);
    }
}

// The drop position is counted before the row is taken out, so a row moving down lands one place
// earlier than the number given.
TEST_F(WatchRowOpsTest, ADropMovesTheRowInBothListsByTheDropRuleAndStoresTheOrder) {
    struct Case {
        int from, droppedAt;
        QStringList expected;
        bool stored;
    };
    // In the first case A leaves place 0, everything below moves up by one, and A goes in at 1,
    // right before the separator it was dropped on. A position of 9 is held to the end of the
    // list, and a negative index on either side is refused.
    const Case cases[] = {
        {0, 2, {"B", "A", "", "C", "NOTAB"}, true},  // down: lands before the row it was dropped on
        {0, 5, {"B", "", "C", "NOTAB", "A"}, true},  // to the end
        {0, 9, {"B", "", "C", "NOTAB", "A"}, true},  // never beyond the end
        {4, 0, {"NOTAB", "A", "B", "", "C"}, true},  // up
        {2, 1, {"A", "", "B", "C", "NOTAB"}, true},  // a separator moves too
        {1, 2, {"A", "B", "", "C", "NOTAB"}, true},  // dropped just below itself: stays
        {-1, 2, {"A", "B", "", "C", "NOTAB"}, false}, {1, -1, {"A", "B", "", "C", "NOTAB"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " dropped at " + std::to_string(c.droppedAt));
        fresh();
        MarketWatchController& w = *watch;
        // Selects C so that there is a selection to lose on a valid move and to keep on a refused
        // one.
        w.tapScript(3);
        // Taken after the tap, so that only timers started by the move itself make a difference.
        const std::size_t pending = clock->pendingCount();
        QSignalSpy rebuilt(&w, &BaseController::rebuildRequested);
        w.moveScript(c.from, c.droppedAt);
        EXPECT_EQ(symbolsOf(w.arrScript()), c.expected);
        EXPECT_EQ(symbolsOf(w.arrPreviousScript()), c.expected);
        for (int i = 0; i < w.rows.size(); ++i) {
            // Each row keeps its own previous quote.
            EXPECT_EQ(w.rows.previousAt(i)->ltp.toInt() - w.rows.at(i)->ltp.toInt(), 100);
        }
        // Exactly one timer is added for an accepted move, even when the row ends up where it was,
        // as with 1 dropped at 2. A refused move adds none.
        EXPECT_EQ(clock->pendingCount(), pending + (c.stored ? 1 : 0)) << "the order's rewrite is scheduled";
        if (c.stored) {
            EXPECT_EQ(w.selectedScriptIndex, -1) << "the selection goes first";
            // A cleared selection is still an object that can be read; it just has an empty
            // symbol.
            EXPECT_TRUE(w.selectedScript()->symbol.isEmpty());
            EXPECT_GE(rebuilt.count(), 1);
        } else {
            EXPECT_EQ(w.selectedScriptIndex, 3);
            EXPECT_EQ(w.selectedScript()->symbol, "C");
        }
    }
}

}  // namespace

}  // namespace watch_cells_test

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>

#include "core/AppCore.h"
#include "core/UserDatabase.h"
#include "model/Json.h"
#include "storage/KeyValueStore.h"
#include "support/Printers.h"
#include "support/RecordingToasts.h"
#include "support/SessionTest.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/columns/MarketColumnController.h"
#include "ui/marketwatch/ChartPopUpScreen.h"
#include "ui/marketwatch/FontChangeController.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/ScriptInfoPopUpScreen.h"
#include "ui/widgets/Fonts.h"

namespace watch_windows_test {

namespace {

using ColumnItem = tableColumnsModelClass::ColumnItem;
using SymbolData = MarketWatchController::SymbolData;

// The index in this list is also the column's position, so comparing with the whole list means
// "order unchanged, nothing hidden": a hidden column would carry a "-" and no longer match.
const QStringList watchTitles = {"ARROW", "SYMBOL", "LTP", "OPEN", "HIGH"};

// Takes the inside of a JSON object and adds the braces itself, so callers pass only the fields.
// The parse result is dereferenced unchecked: the fields must be valid JSON. The record is built
// while the parser still exists.
SymbolData symbolRecord(const std::string& fields) {
    json::Parser parser;
    return SymbolData::fromJson(*parser.parseObject("{" + fields + "}"));
}

// A registered watch holding the five columns above, all shown, and a user database to store into.
class WatchWindowsTest : public testing::Test {
protected:
    // The signed-in profile and the user database are in place before the watch is made. No column
    // is stored here, so any stored column row a test finds was written by the action under test.
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userId = Num::integer(42);
        profile->role = Num::integer(4);
        core->state().ownProfile = profile;
        initUserDatabase(*core, 5);
        watch = core->registry().put(std::make_unique<MarketWatchController>());
        // Drops whatever columns the controller was constructed with, so the indexes used in the
        // tests count only the five added below. isSelected is left at its default, which the
        // tests read as shown.
        watch->columnList.clear();
        for (int i = 0; i < watchTitles.size(); ++i) {
            ColumnItem c;
            c.title = watchTitles[i];
            c.width = 100;
            c.position = i;
            c.screenId = MarketWatchController::screenId;
            // Gives each column its own id, "30-0" to "30-4", under the watch's screen id, the
            // same id storedOrder() reads by.
            c.columnId = QStringLiteral("30-%1").arg(i);
            watch->columnList.push_back(c);
        }
    }
    // The registry took ownership of the watch, so the raw pointer must not be used once the core
    // is gone.
    void TearDown() override { core.reset(); }

    // Removes any earlier chooser first, because put() keeps a controller that is already
    // registered and hands that one back. Without the removal a test would go on with the old
    // working order instead of one taken from the watch. A reference from an earlier call is dead
    // after this.
    MarketColumnController& openChooser() {
        core->registry().remove<MarketColumnController>();
        return *core->registry().put(std::make_unique<MarketColumnController>());
    }
    // The chooser closes: Save, Cancel or close alike remove it.
    void closeChooser() { core->registry().remove<MarketColumnController>(); }

    // The watch as shown: its titles in order, a hidden one marked "-".
    QStringList watchOrder() const {
        QStringList out;
        for (const ColumnItem& c : watch->columnList) out << (c.isSelected ? "" : "-") + c.toString();
        return out;
    }
    // What is stored for the watch, by position, a hidden one marked "-"; positions must be 0..n-1.
    QStringList storedOrder() const {
        // Reads from the database and not from the watch, so a change made only in memory shows up
        // as a difference between this and watchOrder().
        std::vector<StoredColumn> rows = core->db().readColumns(MarketWatchController::screenId);
        // The order in which the rows are read is not relied on; position alone decides. With
        // positions 0, 1, 2 the check below passes, while 0, 2, 2 reports a gap and a duplicate
        // without stopping the test.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        QStringList out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].position, static_cast<std::int64_t>(i));
            // A row without a title becomes "?", which matches none of the expected titles and so
            // fails the comparison visibly.
            out << (rows[i].isSelected == 0 ? "-" : "") + rows[i].title.value_or("?");
        }
        return out;
    }
    // Searches the chooser's working order, not the watch's, so after a drag it gives the row's
    // new place. The result goes straight into moveColumn() or toggleColumn(), so the title has to
    // exist; otherwise they receive -1.
    int indexOf(const MarketColumnController& c, const QString& title) const {
        for (int i = 0; i < static_cast<int>(c.arrColumn.size()); ++i)
            if (c.columnAt(i) && c.columnAt(i)->toString() == title) return i;
        return -1;
    }

    // Declared before the core so that it is destroyed after it; the directory is still there
    // while the core shuts down.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    // Not owned: it points into the core's registry.
    MarketWatchController* watch = nullptr;
};

TEST_F(WatchWindowsTest, TheChooserStartsFromTheWatchsColumnsHiddenOnesIncluded) {
    // Hides OPEN at index 3, then swaps SYMBOL and LTP at 1 and 2, which leaves index 3 alone. The
    // watch now differs from the set-up in both order and visibility, so a chooser built from
    // anything but the watch's present columns fails.
    watch->columnList[3].isSelected = false;
    std::swap(watch->columnList[1], watch->columnList[2]);
    MarketColumnController& c = openChooser();
    ASSERT_EQ(c.arrColumn.size(), 5u);
    QStringList titles;
    for (int i = 0; i < 5; ++i) titles << c.columnAt(i)->toString();
    EXPECT_EQ(titles, QStringList({"ARROW", "LTP", "SYMBOL", "OPEN", "HIGH"}));
    // Compares addresses, not titles: the chooser's entries point at the watch's columns. That is
    // why the watch's list must not be reallocated while a chooser uses it.
    EXPECT_EQ(c.columnAt(3), &watch->columnList[3]) << "the watch's own column, not a copy";
    EXPECT_EQ(c.columnAt(5), nullptr);
}

// The expectations are checked twice, before and after closing. The first pair shows that the tick
// reaches memory and database without a save; the second shows that closing does not roll it back.
TEST_F(WatchWindowsTest, ATickIsAppliedAndStoredAtOnceAndStaysAfterCancel) {
    MarketColumnController& c = openChooser();
    c.toggleColumn(indexOf(c, "LTP"));
    EXPECT_EQ(watchOrder(), QStringList({"ARROW", "SYMBOL", "-LTP", "OPEN", "HIGH"}));
    EXPECT_EQ(storedOrder(), QStringList({"ARROW", "SYMBOL", "-LTP", "OPEN", "HIGH"}));
    closeChooser();
    EXPECT_EQ(watchOrder(), QStringList({"ARROW", "SYMBOL", "-LTP", "OPEN", "HIGH"}));
    EXPECT_EQ(storedOrder(), QStringList({"ARROW", "SYMBOL", "-LTP", "OPEN", "HIGH"}));
}

TEST_F(WatchWindowsTest, ADragThenCancelChangesNothing) {
    MarketColumnController& c = openChooser();
    // The target is a gap counted with the dragged row still in place: SYMBOL is at 1 and LTP at
    // 2, so the gap below LTP is 3. Taking SYMBOL out shifts that gap up by one, and the row ends
    // at 2.
    c.moveColumn(indexOf(c, "SYMBOL"), indexOf(c, "LTP") + 1);
    EXPECT_EQ(indexOf(c, "SYMBOL"), 2) << "the chooser's own order moved";
    closeChooser();
    EXPECT_EQ(watchOrder(), watchTitles);
    // Empty, not merely in the old order: nothing was stored during set-up, so a single row here
    // would mean that the drag wrote to the database.
    EXPECT_TRUE(storedOrder().isEmpty());
}

// A drag alone stays in the chooser, but a tick applies the whole working state. The tick on OPEN
// therefore carries the earlier move of SYMBOL with it into the watch and the database, and
// closing afterwards undoes neither.
TEST_F(WatchWindowsTest, ADragThenATickThenCancelKeepsBoth) {
    MarketColumnController& c = openChooser();
    c.moveColumn(indexOf(c, "SYMBOL"), indexOf(c, "LTP") + 1);
    c.toggleColumn(indexOf(c, "OPEN"));
    closeChooser();
    const QStringList expected = {"ARROW", "LTP", "SYMBOL", "-OPEN", "HIGH"};
    EXPECT_EQ(watchOrder(), expected);
    EXPECT_EQ(storedOrder(), expected);
    // The next opening starts from the watch as it is now.
    MarketColumnController& again = openChooser();
    // This chooser is a new object, so finding SYMBOL at 2 proves that the order came from the
    // watch and not from the working order of the removed one.
    EXPECT_EQ(indexOf(again, "SYMBOL"), 2);
}

// The first save has no change to apply and still has to write all rows. The second works on the
// same open chooser and must replace those rows: if it added to them, storedOrder() would find
// more than five and repeated positions.
TEST_F(WatchWindowsTest, SaveAppliesTheWorkingOrderAndStoresEveryColumn) {
    MarketColumnController& c = openChooser();
    c.save();
    EXPECT_EQ(storedOrder(), watchTitles) << "no change: every column stored at 0..n-1";

    // ARROW goes from row 0 to gap 5, after the last row. With its own row taken out the gap
    // becomes 4, the last index.
    c.moveColumn(0, 5);
    c.save();
    EXPECT_EQ(watchOrder(), QStringList({"SYMBOL", "LTP", "OPEN", "HIGH", "ARROW"}));
    EXPECT_EQ(storedOrder(), QStringList({"SYMBOL", "LTP", "OPEN", "HIGH", "ARROW"}));
}

// A drop index above the source row is reduced by one, since removing the row shifts everything
// after it. So 1 to 3 lands at 2, 1 to 2 lands at 1 and changes nothing, and 3 to 0 needs no
// correction. An index past the end counts as the end: 0 to 9 gives the same order as 0 to 5. A
// source row that does not exist leaves the order alone.
TEST_F(WatchWindowsTest, ADropLandsByTheDropIndexCountedWithTheRowInPlace) {
    struct Case {
        int from;
        int droppedAt;
        QStringList order;
    };
    const Case cases[] = {
        {1, 3, {"ARROW", "LTP", "SYMBOL", "OPEN", "HIGH"}},  // just below the next row
        {1, 2, {"ARROW", "SYMBOL", "LTP", "OPEN", "HIGH"}},  // its own gap below: stays
        {1, 1, {"ARROW", "SYMBOL", "LTP", "OPEN", "HIGH"}},
        {3, 0, {"OPEN", "ARROW", "SYMBOL", "LTP", "HIGH"}},
        {0, 5, {"SYMBOL", "LTP", "OPEN", "HIGH", "ARROW"}},  // after the last row
        {0, 9, {"SYMBOL", "LTP", "OPEN", "HIGH", "ARROW"}},
        {7, 1, {"ARROW", "SYMBOL", "LTP", "OPEN", "HIGH"}},  // no such row: nothing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " -> " << k.droppedAt);
        // Each case gets a fresh chooser, so one case's move is not the starting point of the
        // next.
        MarketColumnController& c = openChooser();
        c.moveColumn(k.from, k.droppedAt);
        QStringList order;
        for (int i = 0; i < 5; ++i) order << c.columnAt(i)->toString();
        EXPECT_EQ(order, k.order);
        // No tick or save took place, so the watch keeps its order whatever the drop did in the
        // chooser.
        EXPECT_EQ(watchOrder(), watchTitles);
    }
}

// Looks up names by family index and style index. The last two cases step past an end: family 12
// has a single style, so style 1 is absent, and with 13 families index 13 is the first that does
// not exist. Both give an empty name.
TEST(WatchFontFaces, EveryChoiceHasItsFaceName) {
    FontChangeController c;
    struct Case {
        int family;
        int style;
        const char* face;
    };
    const Case cases[] = {
        {0, 0, "ARIALBD"},
        {0, 1, "ARIALBI"},
        {0, 2, "ArialCEBoldItalic"},
        {0, 3, "ARIALI"},
        {0, 4, "ARIALN"},
        {0, 5, "ARIALNB"},
        {0, 6, "ARIALNBI"},
        {0, 7, "ARIALNI"},
        {0, 8, "ARIALR"},
        {0, 9, "ARIBLK"},
        {1, 0, "Gilroy-Bold"},
        {6, 2, "NunitoSans-Regular"},
        {10, 1, "Roboto-Medium"},
        {11, 0, "Cabin-SemiBold"},
        {12, 0, "NotoSans-Medium"},
        {12, 1, ""},
        {13, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.face);
        EXPECT_EQ(c.faceName(k.family, k.style), QString::fromLatin1(k.face));
    }
    ASSERT_EQ(c.arrFontFamily.size(), 13u);
    // Twelve sizes from 7 to 18. The apply test below relies on the places in between and at the
    // end: index 5 is 12 and index 11 is 18.
    EXPECT_EQ(c.arrFontSize.front(), 7);
    EXPECT_EQ(c.arrFontSize.back(), 18);
    EXPECT_EQ(c.arrFontSize.size(), 12u);
}

// Ties two tables together: whatever name the font chooser can produce must be known to the fonts
// code. A family or style added on one side only fails the first loop. The table then checks names
// against the concrete family, weight, slant and stretch.
TEST(WatchFontFaces, EveryStorableNameHasAFaceAndAnUnknownOneTheDefault) {
    FontChangeController c;
    for (int f = 0; f < static_cast<int>(c.arrFontFamily.size()); ++f) {
        // The inner bound is the length of the entry's `family` list, which holds that family's
        // styles; it differs from one family to the next.
        for (int s = 0; s < c.arrFontFamily[static_cast<std::size_t>(f)].family.size(); ++s) {
            SCOPED_TRACE(c.faceName(f, s).toStdString());
            EXPECT_TRUE(fonts::knownFace(c.faceName(f, s)));
        }
    }
    struct Case {
        const char* name;
        fonts::Face face;
    };
    // The ending of a name decides several properties together: ARIALNBI is condensed, bold and
    // italic, while ARIALNI loses only the bold. Comic-Bold is not a known name and gets the same
    // face as ARIALBD.
    const Case cases[] = {
        {"ARIALBD", {"Liberation Sans", QFont::Bold, false, QFont::Unstretched}},
        {"ArialCEBoldItalic", {"Liberation Sans", QFont::Bold, true, QFont::Unstretched}},
        {"ARIALNBI", {"Liberation Sans", QFont::Bold, true, QFont::Condensed}},
        {"ARIALNI", {"Liberation Sans", QFont::Normal, true, QFont::Condensed}},
        {"ARIBLK", {"Liberation Sans", QFont::Bold, false, QFont::Unstretched}},
        {"ARIALR", {"Liberation Sans", QFont::Normal, false, QFont::Unstretched}},
        {"Gilroy-Medium", {"Manrope", QFont::Medium, false, QFont::Unstretched}},
        {"NunitoSans-Bold", {"Nunito Sans", QFont::Bold, false, QFont::Unstretched}},
        {"OpenSans-Regular", {"Open Sans", QFont::Normal, false, QFont::Unstretched}},
        {"Cabin-SemiBold", {"Cabin", QFont::DemiBold, false, QFont::Unstretched}},
        {"Poppins-SemiBold", {"Poppins", QFont::DemiBold, false, QFont::Unstretched}},
        {"Poppins-Regular", {"Poppins", QFont::Normal, false, QFont::Unstretched}},
        {"Comic-Bold", {"Liberation Sans", QFont::Bold, false, QFont::Unstretched}},
        {"", {"Liberation Sans", QFont::Bold, false, QFont::Unstretched}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(fonts::faceOf(QString::fromLatin1(k.name)), k.face);
        // The size passed here comes back as pixelSize(), so it is a pixel size and not a point
        // size.
        const QFont font = fonts::face(QString::fromLatin1(k.name), 12);
        EXPECT_EQ(font.family(), k.face.family);
        EXPECT_EQ(font.weight(), k.face.weight);
        EXPECT_EQ(font.italic(), k.face.italic);
        EXPECT_EQ(font.pixelSize(), 12);
    }
    // faceOf() falls back without telling, so knownFace() is the way to tell a real name from one
    // that only received the default.
    EXPECT_FALSE(fonts::knownFace("Comic-Bold"));
    EXPECT_FALSE(fonts::knownFace("Arial-Bold")) << "the Arial faces go by their own names";
}

// A value of -1 means that the trader does not touch that choice. Applying a new window at once
// must therefore give its preselected values, ARIALBD at 7, which are also what index 0 of family,
// style and size stand for. Watch and store are both checked after each apply.
TEST_F(WatchWindowsTest, ApplyGivesTheWatchTheFaceAndSizeAndStoresBoth) {
    struct Case {
        const char* name;
        int family;
        int style;
        int size;
        const char* face;
        double points;
    };
    const Case cases[] = {
        {"at once on a new window", -1, -1, -1, "ARIALBD", 7.0},
        {"Roboto Medium 12", 10, 1, 5, "Roboto-Medium", 12.0},
        {"Arial Obliq", 0, 2, 11, "ArialCEBoldItalic", 18.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Needed for a new window: put() would otherwise return the controller of the previous
        // case, with that case's choices still selected.
        core->registry().remove<FontChangeController>();
        FontChangeController& c = *core->registry().put(std::make_unique<FontChangeController>());
        // Family comes before style because selecting a family sets the style back to 0; in the
        // other order the chosen style would be lost.
        if (k.family >= 0) c.selectFamily(k.family);
        if (k.style >= 0) c.selectStyle(k.style);
        if (k.size >= 0) c.selectSize(k.size);
        c.apply();
        EXPECT_EQ(watch->fontStyle, QString::fromLatin1(k.face));
        EXPECT_EQ(watch->fontSize, k.points);
        const QVariant size = core->store().value(storeKeys::marketWatchFontSize);
        EXPECT_EQ(size.typeId(), QMetaType::Double) << "stored as a double";
        EXPECT_EQ(size.toDouble(), k.points);
        EXPECT_EQ(core->store().textValue(storeKeys::marketWatchFontStyle), QString::fromLatin1(k.face));
    }
}

// Starts at family 10, style 2, size 3. Changing to family 11 puts the style back to 0 but keeps
// the size, and selecting style 1 is then ignored because that family has only style 0.
TEST_F(WatchWindowsTest, AFamilyResetsTheStyleAndTheChoicesOutliveACancel) {
    FontChangeController& c = *core->registry().put(std::make_unique<FontChangeController>());
    c.selectFamily(10);
    c.selectStyle(2);
    c.selectSize(3);
    c.selectFamily(11);
    EXPECT_EQ(c.selectedStyleIndex, 0);
    EXPECT_EQ(c.selectedFaceName(), "Cabin-SemiBold");
    c.selectStyle(1);
    EXPECT_EQ(c.selectedStyleIndex, 0) << "Cabin has one style only";

    // Cancel only closes; the next opening puts a fresh controller, which the registry drops.
    FontChangeController* again = core->registry().put(std::make_unique<FontChangeController>());
    // The same address proves that the registry kept the first controller, which is how the family
    // and size survive a closed window. Only an explicit remove, as in the apply test, starts
    // afresh.
    EXPECT_EQ(again, &c);
    EXPECT_EQ(again->selectedFamilyIndex, 11);
    EXPECT_EQ(again->selectedSizeIndex, 3);
    EXPECT_EQ(watch->fontStyle, MarketWatchController::defaultFontStyle) << "the watch is untouched";
    // Selecting changes only the controller. Without apply() there is no key in the store at all,
    // not even one holding the default.
    EXPECT_FALSE(core->store().contains(storeKeys::marketWatchFontStyle));
}

// The symbol is percent-encoded before it joins the path, so characters with a meaning in an
// address stay part of the name: "/" becomes %2F, "?" becomes %3F and "#" becomes %23. "../admin"
// thus remains one segment and does not climb. A base with or without a closing slash gives the
// same address.
TEST(WatchChart, TheSymbolIsOnePathSegmentOfTheChartAddress) {
    struct Case {
        const char* base;
        const char* symbol;
        const char* address;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/chart", "GOLD26DECFUT", "http://127.0.0.1:8080/chart/cs-chart/GOLD26DECFUT"},
        {"http://127.0.0.1:8080/chart/", "GOLD26DECFUT", "http://127.0.0.1:8080/chart/cs-chart/GOLD26DECFUT"},
        {"https://charts.example/x", "A/B", "https://charts.example/x/cs-chart/A%2FB"},
        {"https://charts.example/x", "WHAT?#1", "https://charts.example/x/cs-chart/WHAT%3F%231"},
        {"https://charts.example/x", "NIFTY 50 CE", "https://charts.example/x/cs-chart/NIFTY%2050%20CE"},
        {"https://charts.example/x", "../admin", "https://charts.example/x/cs-chart/..%2Fadmin"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.symbol);
        const QUrl url = ChartPopUpScreen::chartAddress(QUrl(QString::fromLatin1(k.base)), QString::fromUtf8(k.symbol));
        EXPECT_TRUE(url.isValid());
        // Compares the encoded bytes, since a decoded form would show %2F and "/" alike and hide a
        // missing escape.
        EXPECT_EQ(url.toEncoded(), QByteArray(k.address));
        // Counts slashes in the encoded path. The base path "/chart" has one and the result
        // "/chart/cs-chart/GOLD26DECFUT" has three, hence plus 2; "/chart/" already has two, hence
        // plus 1. An unescaped "A/B" would add one more.
        EXPECT_EQ(url.path(QUrl::FullyEncoded).count('/'),
                  QUrl(k.base).path().count('/') + (QByteArray(k.base).endsWith('/') ? 1 : 2))
            << "one segment for the symbol";
    }
}

// Joins three sources: the selected record, the live quote, whose ls becomes the lot size, and the
// exchange list, which supplies the odd lot value. The second half takes them away one after
// another; the sheet keeps its eleven rows and leaves their values empty.
TEST_F(WatchWindowsTest, ScriptInfoShowsTheSelectedRowsParameters) {
    watch->selectedSymbolData = symbolRecord(
        R"("symbolId": 1101, "exchangeId": 1, "exchange": "MCX", "symbolTitle": "GOLD DEC", "symbol": "GOLD26DECFUT",
           "expiry": "2026-12-29T10:00:00.000Z", "tradeMargin": 5.5, "tradeAttribute": "Normal",
           "quantityMax": 5000, "breakQuantity": 1000, "lotMax": 50, "breakUpLot": 10)");
    auto quote = std::make_shared<MarketWatchController::Quote>();
    quote->ls = Num::integer(100);
    watch->selectedScript.set(quote);
    MArketWatchScriptInfoPopUpScreen::ExchangeList exchanges(2);
    // The matching exchange, id 1, is deliberately the second entry. Taking the first entry, or
    // using the id as an index from one, would show "No" instead of "Yes".
    exchanges[0].exchangeId = Num::integer(2);
    exchanges[0].oddLotTradeValue = "No";
    exchanges[1].exchangeId = Num::integer(1);
    exchanges[1].oddLotTradeValue = "Yes";
    // Reads the watch and the exchange list anew on each call, so the same lambda serves after the
    // record and the quote have been replaced.
    auto texts = [&] {
        QStringList out;
        for (const InfoRows::Row& r : MArketWatchScriptInfoPopUpScreen::sheetList(*watch, exchanges))
            out << r.label + "=" + r.value;
        return out;
    };
    EXPECT_EQ(texts(), QStringList({"Exchange Name=MCX", "Script=GOLD DEC", "Expiry Date=29/12/2026", "Lot Size=100",
                                    "Trade Margin=5.5", "Trade Attribute=Normal", "Odd Lot Trade=Yes", "Max Qty=5000",
                                    "Breakup Qty=1000", "Max Lot=50", "Breakup Lot=10"}));

    // An exchange missing from the shared list and values the record lacks show empty texts.
    watch->selectedSymbolData = symbolRecord(R"("symbolId": 7, "exchangeId": 9, "symbol": "X")");
    watch->selectedScript.set(nullptr);
    EXPECT_EQ(
        texts(),
        QStringList({"Exchange Name=", "Script=", "Expiry Date=", "Lot Size=", "Trade Margin=", "Trade Attribute=",
                     "Odd Lot Trade=", "Max Qty=", "Breakup Qty=", "Max Lot=", "Breakup Lot="}));
    watch->selectedSymbolData.reset();
    // With no record at all the sheet is still built, with the same number of rows.
    EXPECT_EQ(texts().size(), 11);
    EXPECT_EQ(MArketWatchScriptInfoPopUpScreen::isOddLot(exchanges, std::nullopt), "");
}

// Ids may be held as integers or as reals, and the match goes by numeric value. One exchange uses
// each form and both are looked up in both forms: integer 5 finds 5.0 and real 2.0 finds 2.
// Nothing is rounded, so 5.5 does not find 5, and an id not in the list gives an empty text.
TEST(WatchScriptInfo, OddLotTradeFindsTheExchangeByTheValueOfItsId) {
    MArketWatchScriptInfoPopUpScreen::ExchangeList exchanges(2);
    exchanges[0].exchangeId = Num::integer(2);
    exchanges[0].oddLotTradeValue = "No";
    exchanges[1].exchangeId = Num::real(5.0);
    exchanges[1].oddLotTradeValue = "Yes";
    struct Case {
        Num exchangeId;
        const char* shown;
    };
    const Case cases[] = {
        {Num::integer(5), "Yes"}, {Num::real(5.0), "Yes"}, {Num::real(2.0), "No"},
        {Num::integer(2), "No"},  {Num::real(5.5), ""},    {Num::integer(9), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exchangeId.toDouble());
        EXPECT_EQ(MArketWatchScriptInfoPopUpScreen::isOddLot(exchanges, c.exchangeId), c.shown);
    }
}

// The price alert against the stand-in, as a signed-in client.
class WatchAlertTest : public SessionTest {
protected:
    // The base set-up comes first, because signing in needs its server and core. The recorded
    // requests are cleared last, so the tests start counting from nothing. Here the test owns the
    // watch itself instead of putting it in the registry.
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
        watch = std::make_unique<MarketWatchController>();
        watch->selectedSymbolData = symbolRecord(R"("symbolId": 1101, "symbol": "GOLD26DECFUT")");
        server().clearRequests();
    }
    // The watch goes before the session it uses is taken down.
    void TearDown() override {
        watch.reset();
        SessionTest::TearDown();
    }

    nlohmann::json alertRequests() const { return server().requests("/api/v1/user/create-symbol-price-alert"); }
    // Sends the box's text and waits for the reply; true when the window was told to close.
    bool send(const QString& price) {
        watch->alertPriceController.set(price);
        // Counted before the call, so the wait below asks for exactly one new request however many
        // a test has sent already.
        const std::size_t before = alertRequests().size();
        bool closed = false;
        watch->setPriceAlertCall([&] { closed = true; });
        // Waits in two steps, first for the request to arrive and then for the reply to be
        // handled. The callback writes to the local `closed`, so returning before the completion
        // has run would give a wrong answer and leave a reference to a dead variable.
        EXPECT_TRUE(waitUntil([&] { return alertRequests().size() == before + 1; }));
        // The reply has come back and its completion has run, whether it closed the window or not.
        EXPECT_TRUE(waitForReplies());
        return closed;
    }

    std::unique_ptr<MarketWatchController> watch;
};

// The warning is checked before any waiting, so it must be shown during the call itself. The wait
// afterwards gives a request sent by mistake the time to reach the server and be seen.
TEST_F(WatchAlertTest, AnEmptyBoxWarnsAndSendsNothing) {
    watch->setPriceAlertCall([] { ADD_FAILURE() << "nothing to close"; });
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts.shown[0].message, "Please enter alert price.");
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(alertRequests().empty());
}

TEST_F(WatchAlertTest, TheFirstAlertGoesWithNotifyType0AndLaterOnesWith1) {
    ASSERT_TRUE(send("134500.50"));
    // Compares the body as text, which also fixes the order of the fields and shows that the price
    // travels as the string that was typed: "134500.50" keeps its last zero, which a number would
    // lose.
    EXPECT_EQ(alertRequests().back()["body"],
              R"({"symbolId":1101,"targetPrice":"134500.50","notifyType":"0","userId":)" +
                  std::to_string(core->state().ownProfile->userId->toInt()) + "}");
    EXPECT_TRUE(watch->isAlertNotify);
    EXPECT_EQ(watch->alertPriceController(), "") << "the box is emptied";
    ASSERT_FALSE(toasts.shown.empty());
    EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success);
    // The server's own words.
    EXPECT_EQ(toasts.shown.back().message, "Price alert added successfully");

    // isAlertNotify is set once the first alert has succeeded, so of the three requests only the
    // one at index 0 carries "0"; the other two carry "1".
    ASSERT_TRUE(send("134000"));
    ASSERT_TRUE(send("133000"));
    const nlohmann::json sent = alertRequests();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto body = nlohmann::json::parse(sent[i]["body"].get<std::string>());
        EXPECT_EQ(body["notifyType"], i == 0 ? "0" : "1") << i;
    }
}

TEST_F(WatchAlertTest, ARefusedAlertKeepsTheTextAndTheNotifyType) {
    // Both texts do reach the server, as send() waits for a request: the window itself stops only
    // an empty box. The toasts are cleared for each price so that the count of one applies to that
    // refusal alone.
    for (const char* price : {"abc", "0"}) {
        SCOPED_TRACE(price);
        toasts.shown.clear();
        EXPECT_FALSE(send(price)) << "the window stays";
        EXPECT_EQ(watch->alertPriceController(), QString::fromLatin1(price));
        EXPECT_FALSE(watch->isAlertNotify);
        // The server's refusal is told once, in its words, never as silence.
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
        EXPECT_EQ(toasts.shown[0].message, "Please enter valid target price");
    }
    // Two requests have been refused by now. The type is still "0" because success, not the number
    // of attempts, moves it on.
    ASSERT_TRUE(send("134000"));
    EXPECT_EQ(nlohmann::json::parse(alertRequests().back()["body"].get<std::string>())["notifyType"], "0")
        << "the first success is still the first";
}

class WatchChartPageTest : public StandInTest {};

TEST_F(WatchChartPageTest, TheStandInServesASelfContainedChartPagePerSymbol) {
    const TestServer::Reply page = server().send("GET", "/chart/cs-chart/GOLD26DECFUT");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(page.body.contains("GOLD26DECFUT"));
    EXPECT_GT(page.body.count("<rect"), 10) << "the fixture's bars are drawn";
    EXPECT_FALSE(page.body.contains("src=")) << "nothing is fetched from elsewhere";
    EXPECT_FALSE(page.body.contains("href="));

    // A known symbol followed by an encoded slash and more text is not that symbol, so it gets 404
    // just as an unknown name does.
    for (const char* unknown : {"/chart/cs-chart/NOSUCH", "/chart/cs-chart/GOLD26DECFUT%2Fx"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(server().send("GET", unknown).status, 404);
    }
}

}  // namespace

}  // namespace watch_windows_test

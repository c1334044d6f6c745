/*
 * Replays the row menu operations of a market watch and the dragging of its column headers, and
 * checks what they leave behind. The fixture builds a controller from a list of symbols; tables of
 * short step scripts then run on it, and the rows, marks, selection and toasts are compared at the
 * end. Fixture and controller share a fake clock, so scheduled order rewrites can be counted
 * without time passing. The drag tests need no controller: they take a column through start, move
 * and end directly. No step may run before watchWith() has built a watch.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "model/Json.h"
#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "support/RecordingToasts.h"
#include "support/TestSettings.h"
#include "ui/marketwatch/HeaderResize.h"
#include "ui/marketwatch/MarketWatchController.h"

namespace watch_menu_ops_test {

namespace {

using QuotePtr = MarketWatchController::QuotePtr;
using SymbolData = MarketWatchController::SymbolData;
using ColumnItem = BaseController::ColumnItem;

// The name goes into the JSON text unescaped and the parsed object is dereferenced at once, so a
// name must hold no quote or backslash.
SymbolData menuTabSymbol(const QString& name, int userTabSymbolId) {
    json::Parser parser;
    const std::string text = R"({"symbolName": ")" + name.toStdString() + R"(", "userTabSymbolId": )" +
                             std::to_string(userTabSymbolId) + "}";
    return SymbolData::fromJson(*parser.parseObject(text));
}

// A separator gives an empty string rather than being skipped, so positions in the list are row
// indices.
QStringList rowSymbols(const WatchRows::List& list) {
    QStringList out;
    for (const QuotePtr& q : list) out << q->symbol;
    return out;
}

ColumnItem column(const QString& title, double width) {
    ColumnItem c;
    c.title = title;
    c.width = width;
    c.updatedWidth = width;
    return c;
}

// The trader's row operations, in turn; Drop takes a row away behind the watch's back, Leave deletes a
// separator through the menu.
enum MenuOp { Select, Cut, Paste, Undo, Drop, Leave };
// For Select, Drop and Leave the argument is a row index, and Select with -1 means no selection.
// Cut, Paste and Undo ignore it.
struct MenuStep {
    MenuOp op;
    int arg = 0;
};

// A watch holding these rows ("" a separator) and their tab symbols, as a tab load leaves it; each
// row's previous quote carries the row's symbol in lower case, so both lists can be followed.
class WatchMenuOpsTest : public testing::Test {
protected:
    void SetUp() override { core = std::make_unique<AppCore>(testSettings(dir)); }
    // The opener is static and may hold a lambda that refers to a finished test's locals, so it is
    // cleared before another test can reach it. The watch goes before the core, the reverse of the
    // order they were made in.
    void TearDown() override {
        MarketWatchController::scriptInfoOpener = nullptr;
        watch.reset();
        core.reset();
    }

    // Replaces the watch of an earlier case while clock and toasts carry on, so callers count from
    // a baseline or clear first. Ids start at 901 and separators use none: {"A", "", "B"} gives A
    // 901 and B 902.
    MarketWatchController& watchWith(const QStringList& symbols) {
        watch = std::make_unique<MarketWatchController>(clock);
        std::vector<watchRows::WatchRow> rows;
        std::vector<SymbolData> tab;
        int id = 900;
        for (const QString& s : symbols) {
            watchRows::WatchRow row = watchRows::blankRow();
            row.script->symbol = s;
            row.previous->symbol = s.toLower();
            rows.push_back(row);
            if (!s.isEmpty()) tab.push_back(menuTabSymbol(s, ++id));
        }
        watch->rows.insert(0, std::move(rows));
        watch->setTabSymbols(std::move(tab));
        return *watch;
    }

    // The index and the selected quote are held apart, so both are set here to start from a
    // matching pair.
    void select(int index) {
        watch->selectedScriptIndex = index;
        watch->retakeSelection();
    }

    void run(const std::vector<MenuStep>& steps) {
        for (const MenuStep& s : steps) {
            switch (s.op) {
                case Select:
                    select(s.arg);
                    break;
                case Cut:
                    watch->cutScript();
                    break;
                case Paste:
                    watch->pasteScript();
                    break;
                case Undo:
                    watch->undoScript();
                    break;
                case Drop:
                    // Goes straight to the row list, so the controller neither moves its selection
                    // nor schedules a rewrite. That is why dropping row 4 after a paste onto it
                    // still leaves index 4 selected with four rows left.
                    watch->rows.remove(s.arg);
                    break;
                case Leave:
                    watch->deleteScriptRow(s.arg);
                    break;
            }
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    // No watch test advances it, so scheduled rewrites stay pending and can be counted.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    std::unique_ptr<MarketWatchController> watch;
    RecordingToasts toasts;
};

// Fitting goes by the exact title: NET CHANGE goes from 120 to 150, while "net change" in lower
// case keeps its 77. It narrows as well as widens, as LTP drops from 300 to 120.
TEST_F(WatchMenuOpsTest, FitToSizeSetsTheFittedWidthsByTitleAndKeepsTheRest) {
    MarketWatchController& w = watchWith({"A"});
    const std::vector<std::pair<QString, double>> before = {
        {"ARROW", 30},      {"EXCHANGE", 102},    {"SYMBOL", 80},      {"BUY QTY", 102},      {"BUY PRICE", 102},
        {"SELL PRICE", 90}, {"SELL QTY", 102},    {"NET CHANGE", 120}, {"HIGH", 102},         {"LOW", 102},
        {"OPEN", 102},      {"CLOSE", 102},       {"LTP", 300},        {"NET CHANGE %", 120}, {"EXPIRY", 102},
        {"LUT", 180},       {"STRIKE PRICE", 99}, {"LOWER CKT", 120},  {"UPPER CKT", 133},    {"TBQ", 102},
        {"TSQ", 101},       {"net change", 77}};
    // Matched to the list above by index, so a column added there needs its width at the same
    // place here.
    const std::vector<double> fitted = {30,  120, 120, 120, 120, 120, 120, 150, 120, 120, 120,
                                        120, 120, 120, 120, 210, 155, 120, 133, 102, 101, 77};
    for (const auto& [title, width] : before) w.columnList.push_back(column(title, width));
    QSignalSpy rebuilt(&w, &BaseController::rebuildRequested);

    w.fitToSize();

    // Fatal, because the loop below indexes columnList by the length of fitted.
    ASSERT_EQ(w.columnList.size(), fitted.size());
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        SCOPED_TRACE(w.columnList[i].toString().toStdString());
        EXPECT_EQ(w.columnList[i].width, fitted[i]);
        EXPECT_EQ(w.columnList[i].updatedWidth, before[i].second) << "only the width changes";
        EXPECT_EQ(w.columnList[i].position, std::nullopt) << "the layout is not renumbered nor stored";
    }
    EXPECT_EQ(rebuilt.count(), 1);
}

TEST_F(WatchMenuOpsTest, CutPasteAndUndoMoveOnlyWhatTheirMarksAllow) {
    // The marks are row indices, -1 for none. Cut sets cut and undoTo to the row's place. Paste
    // moves the row to the selected index, clears cut and sets undoFrom to where it landed. An
    // Undo that moves the row back clears both undo marks.
    struct Case {
        const char* name;
        std::vector<MenuStep> steps;
        QStringList rows;
        int cut, undoTo, undoFrom, selected;
        // Counts entries added to the clock, one per completed move: a paste and its undo give 2,
        // a cut alone gives 0.
        std::size_t rewrites;
        bool told = false;  // "That row has gone."
    };
    const QStringList start = {"A", "B", "C", "D", "E"};
    // In the first case B is cut at 1 and pasted with 3 selected. Without B the list is A C D E,
    // and inserting at 3 gives A C D B E, so the row ends exactly at the selected index.
    const Case cases[] = {
        {"cut and paste downwards",
         {{Select, 1}, {Cut}, {Select, 3}, {Paste}},
         {"A", "C", "D", "B", "E"},
         -1,
         1,
         3,
         3,
         1},
        {"cut and paste upwards",
         {{Select, 4}, {Cut}, {Select, 0}, {Paste}},
         {"E", "A", "B", "C", "D"},
         -1,
         4,
         0,
         0,
         1},
        {"paste onto the last row",
         {{Select, 0}, {Cut}, {Select, 4}, {Paste}},
         {"B", "C", "D", "E", "A"},
         -1,
         0,
         4,
         4,
         1},
        {"cut, paste, undo puts the row back",
         {{Select, 1}, {Cut}, {Select, 3}, {Paste}, {Undo}},
         start,
         -1,
         -1,
         -1,
         3,
         2},
        {"undo right after cut changes nothing", {{Select, 2}, {Cut}, {Undo}}, start, 2, 2, -1, 2, 0},
        {"a second undo changes nothing",
         {{Select, 1}, {Cut}, {Select, 3}, {Paste}, {Undo}, {Undo}},
         start,
         -1,
         -1,
         -1,
         3,
         2},
        {"paste without a cut changes nothing", {{Select, 2}, {Paste}}, start, -1, -1, -1, 2, 0},
        {"paste without a selection leaves the cut row and its marks",
         {{Select, 1}, {Cut}, {Select, -1}, {Paste}},
         start,
         1,
         1,
         -1,
         -1,
         0},
        {"a second paste needs another cut",
         {{Select, 1}, {Cut}, {Select, 3}, {Paste}, {Select, 0}, {Paste}},
         {"A", "C", "D", "B", "E"},
         -1,
         1,
         3,
         0,
         1},
        {"a cut row that went moves nothing and is told",
         {{Select, 4}, {Cut}, {Drop, 4}, {Select, 0}, {Paste}},
         {"A", "B", "C", "D"},
         -1,
         4,
         -1,
         0,
         0,
         true},
        {"a pasted row that went is not undone and is told",
         {{Select, 0}, {Cut}, {Select, 4}, {Paste}, {Drop, 4}, {Undo}},
         {"B", "C", "D", "E"},
         -1,
         0,
         -1,
         4,
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketWatchController& w = watchWith(start);
        // Taken after the watch is built, since the shared clock may still hold what earlier cases
        // scheduled.
        const std::size_t pendingBefore = clock->pendingCount();
        run(c.steps);
        EXPECT_EQ(rowSymbols(w.arrScript()), c.rows);
        QStringList previous = c.rows;
        for (QString& s : previous) s = s.toLower();
        EXPECT_EQ(rowSymbols(w.arrPreviousScript()), previous) << "the previous quotes move with their rows";
        EXPECT_EQ(w.cutScriptIndex(), c.cut);
        EXPECT_EQ(w.undoToIndex, c.undoTo);
        EXPECT_EQ(w.undoFromIndex(), c.undoFrom);
        EXPECT_EQ(w.selectedScriptIndex, c.selected);
        EXPECT_EQ(clock->pendingCount() - pendingBefore, c.rewrites) << "each move schedules the order's rewrite";
        // Skipped when no row stands at the index, as with -1 or a dropped last row. Undo leaves
        // the index alone: once B has gone from 3 back to 1, index 3 is D, and the selected quote
        // has to be D's.
        if (w.rows.isValid(c.selected)) {
            EXPECT_EQ(w.selectedScript()->symbol, w.rows.at(c.selected)->symbol)
                << "the selection is the row now at its index";
            EXPECT_NE(w.selectedScript(), w.rows.at(c.selected)) << "held as a copy";
        }
        QStringList told;
        for (const auto& toast : toasts.shown) told << toast.message;
        EXPECT_EQ(told, c.told ? QStringList{MarketWatchController::rowGoneText} : QStringList());
        toasts.shown.clear();
    }
}

// Rows leave between Cut and Paste, or Paste and Undo: each acts on the row it marked, wherever it now
// stands; a marked row that has gone moves nothing and is told.
TEST_F(WatchMenuOpsTest, CutPasteAndUndoActOnTheRowTheyMarkedWhateverLeftMeanwhile) {
    struct Case {
        const char* name;
        QStringList start;
        std::vector<MenuStep> steps;
        QStringList rows;
        bool told;
    };
    // Symbols cannot tell two separators apart, so a mark has to follow the row itself. In the
    // second case the separator cut at 2 stands at 1 once row 0 has left, and B stands at 2; an
    // index kept from the cut would move B instead.
    const Case cases[] = {
        {"a separator above the cut row leaves before Paste",
         {"", "A", "B", "C", "D"},
         {{Select, 3}, {Cut}, {Leave, 0}, {Select, 0}, {Paste}},
         {"C", "A", "B", "D"},
         false},
        {"a cut separator is itself, not the row now at its place",
         {"", "A", "", "B", "C"},
         {{Select, 2}, {Cut}, {Leave, 0}, {Select, 3}, {Paste}},
         {"A", "B", "C", ""},
         false},
        {"a separator above the pasted row leaves before Undo",
         {"A", "B", "", "C", "D"},
         {{Select, 0}, {Cut}, {Select, 4}, {Paste}, {Leave, 1}, {Undo}},
         {"A", "B", "C", "D"},
         false},
        {"the cut separator leaves before Paste",
         {"A", "", "B", "C"},
         {{Select, 1}, {Cut}, {Leave, 1}, {Select, 0}, {Paste}},
         {"A", "B", "C"},
         true},
        {"the pasted separator leaves before Undo",
         {"", "A", "B"},
         {{Select, 0}, {Cut}, {Select, 2}, {Paste}, {Leave, 2}, {Undo}},
         {"A", "B"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketWatchController& w = watchWith(c.start);
        toasts.shown.clear();
        // The third case runs so: A goes from 0 to 4, the separator now at 1 leaves, and A slides
        // to 3. Undo has to find it there and put it back at 0.
        run(c.steps);
        EXPECT_EQ(rowSymbols(w.arrScript()), c.rows);
        if (c.told) {
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
            EXPECT_EQ(toasts.shown[0].message, MarketWatchController::rowGoneText);
        } else {
            EXPECT_TRUE(toasts.shown.empty());
        }
    }
}

TEST_F(WatchMenuOpsTest, CutWithoutASelectionWarnsAndMarksNothing) {
    MarketWatchController& w = watchWith({"A", "B"});
    for (int selected : {-1, 5}) {
        SCOPED_TRACE(selected);
        toasts.shown.clear();
        w.selectedScriptIndex = selected;
        w.cutScript();
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown[0].message, "Please selected script for cut");
        EXPECT_EQ(w.cutScriptIndex(), -1);
        EXPECT_EQ(w.undoToIndex, -1);
    }
    select(1);
    // The list still holds the last pass's warning, so silence shows as an unchanged size, not as
    // an empty list.
    const std::size_t before = toasts.shown.size();
    w.cutScript();
    EXPECT_EQ(toasts.shown.size(), before) << "a selected row is cut silently";
    EXPECT_EQ(w.cutScriptIndex(), 1);
}

// A separator deleted above the selection lowers the index by one, which keeps it on its row: B at
// 2 becomes B at 1. Deleting the selected separator lowers it too, but onto the row above: 3
// becomes 2, and 0 becomes -1, no selection.
TEST_F(WatchMenuOpsTest, DeletingASeparatorRemovesItAtOnceAndMovesItsSelectionUp) {
    struct Case {
        const char* name;
        QStringList rows;
        int selected;
        int clicked;
        QStringList after;
        int selectedAfter;
        QString selectedSymbol;
    };
    const Case cases[] = {
        {"the selected separator at 0 leaves no selection", {"", "A", "B"}, 0, 0, {"A", "B"}, -1, ""},
        {"the selected separator at 3 selects row 2", {"A", "B", "C", "", "D"}, 3, 3, {"A", "B", "C", "D"}, 2, "C"},
        {"the last row left", {""}, 0, 0, {}, -1, ""},
        {"a separator above the selection: the selection stays on its row",
         {"A", "", "B", "C"},
         2,
         1,
         {"A", "B", "C"},
         1,
         "B"},
        {"a separator below the selection", {"A", "B", ""}, 0, 2, {"A", "B"}, 0, "A"},
        {"without a selection", {"A", "", "B"}, -1, 1, {"A", "B"}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketWatchController& w = watchWith(c.rows);
        select(c.selected);
        const std::size_t pendingBefore = clock->pendingCount();
        w.deleteScriptRow(c.clicked);
        EXPECT_EQ(rowSymbols(w.arrScript()), c.after);
        EXPECT_EQ(w.arrPreviousScript().size(), c.after.size());
        EXPECT_EQ(w.selectedScriptIndex, c.selectedAfter);
        // Read without a selection too, so selectedScript() must then give a quote with an empty
        // symbol, not null.
        EXPECT_EQ(w.selectedScript()->symbol, c.selectedSymbol);
        EXPECT_EQ(clock->pendingCount() - pendingBefore, 1u) << "the new order is stored";
    }
}

TEST_F(WatchMenuOpsTest, DeletingARowOutsideTheRowsOrWithoutATabSymbolDoesNothing) {
    MarketWatchController& w = watchWith({"A", "", "B"});
    // The tab now names A alone, so B at 2 is a row without a tab symbol; -1 and 3 lie just
    // outside the three rows.
    w.setTabSymbols({menuTabSymbol("A", 901)});
    select(2);
    for (int clicked : {-1, 3, 2}) {
        SCOPED_TRACE(clicked);
        w.deleteScriptRow(clicked);
        EXPECT_EQ(rowSymbols(w.arrScript()), QStringList({"A", "", "B"}));
        EXPECT_EQ(w.selectedScriptIndex, 2);
        EXPECT_EQ(clock->pendingCount(), 0u);
    }
}

// The lines start hidden, as the first flip shows them, and each flip asks for its own rebuild.
TEST_F(WatchMenuOpsTest, GridFlipsTheGridLines) {
    MarketWatchController& w = watchWith({"A"});
    QSignalSpy rebuilt(&w, &BaseController::rebuildRequested);
    w.flipGridLines();
    EXPECT_TRUE(w.isGridLineVisible);
    w.flipGridLines();
    EXPECT_FALSE(w.isGridLineVisible);
    EXPECT_EQ(rebuilt.count(), 2);
}

TEST_F(WatchMenuOpsTest, ScriptInfoSelectsTheClickedRowsOwnRecordOnlyWhenItsWindowCanOpen) {
    MarketWatchController& w = watchWith({"A", "", "B"});
    select(0);
    // Kept as a pointer, so the comparison after the first call shows that the selection was not
    // even taken anew.
    const QuotePtr selection = w.selectedScript();

    w.openScriptInfo(2);
    EXPECT_EQ(w.selectedScriptIndex, 0) << "no window yet: nothing changes";
    EXPECT_EQ(w.selectedScript(), selection);
    EXPECT_FALSE(w.isScriptPopupOpen);

    int opened = 0;
    int openedOn = -1;
    // Runs inside openScriptInfo(), so it sees what the window would see: the popup flag is
    // already up and the index already moved.
    MarketWatchController::scriptInfoOpener = [&] {
        ++opened;
        EXPECT_TRUE(w.isScriptPopupOpen);
        openedOn = w.selectedScriptIndex;
    };
    w.openScriptInfo(2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(openedOn, 2) << "the window opens on the new selection";
    // Pointer equality, unlike the copy that select() leaves, so later changes to the row's quote
    // reach the window.
    EXPECT_EQ(w.selectedScript(), w.rows.at(2)) << "the window follows the row's live quote";
    ASSERT_TRUE(w.selectedSymbolData);
    EXPECT_EQ(w.selectedSymbolData->symbolName, "B");
    EXPECT_EQ(w.selectedSymbolData->userTabSymbolId, Num::integer(902));

    w.openScriptInfo(1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(w.selectedScriptIndex, 1);
    ASSERT_TRUE(w.selectedSymbolData);
    EXPECT_EQ(w.selectedSymbolData->symbolName, "B") << "a separator has no tab symbol: it stays";

    w.openScriptInfo(3);
    EXPECT_EQ(opened, 2) << "no such row";
}

// A move gives the base width plus the pointer's distance from the start, not from the last move:
// 530 then 540 gives 102 + 40 = 142. The base is the stored width, or the drawn one for a widened
// column. Moving left counts only while the column is drawn wider than the base: from 142, a
// pointer at 490 gives 92, and from 92 a pointer at 470 changes nothing.
TEST(WatchHeaderResizeTest, MovesMeasureFromTheStartAndNeverNarrowBelowTheWidthTheyStartFrom) {
    struct Case {
        const char* name;
        double width;
        double updatedWidth;
        std::vector<double> moves;  // pointer x, the drag starting at 500
        double widthAfter;
        // How much wider the column is drawn than its own width while that is its stored width (the
        // watch's SYMBOL column widened so its rows read apart).
        double widening = 0;
    };
    const Case cases[] = {
        {"a drag that first goes left changes nothing", 102, 102, {490}, 102},
        {"a drag right by 30", 102, 102, {530}, 132},
        {"left, then right by 30", 102, 102, {480, 470, 530}, 132},
        {"right by 30, then 40", 102, 102, {530, 540}, 142},
        {"back left while still wide enough takes the stored width less the distance", 102, 102, {540, 490}, 92},
        {"then further left stays", 102, 102, {540, 490, 470}, 92},
        {"a column wider than stored follows the stored width", 150, 102, {495}, 97},
        {"a column narrower than stored waits for the pointer", 80, 102, {510, 530}, 132},
        {"a widened column grows from the width drawn", 120, 120, {510}, 190, 60},
        {"and goes on from it", 120, 120, {510, 525}, 205, 60},
        {"a widened column dragged left first changes nothing", 120, 120, {490}, 120, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnItem item = column("LTP", c.width);
        item.width = c.width;
        item.updatedWidth = c.updatedWidth;
        // Asked anew before each move, because the widening falls away once the width leaves the
        // stored one. A width of 120 is drawn as 180, the move to 510 makes it 190, and 525 gives
        // 180 + 25 = 205 with no second 60 added.
        const auto drawn = [&] { return *item.width + (item.width == item.updatedWidth ? c.widening : 0); };
        double page = 2500;
        const headerResize::Drag drag = headerResize::start(item, QPointF(500, 12), drawn());
        for (double x : c.moves) headerResize::move(item, drag, QPointF(x, 40), drawn(), page, QSizeF(1920, 1080));
        EXPECT_EQ(item.width, c.widthAfter);
        EXPECT_EQ(item.updatedWidth, c.updatedWidth) << "the stored width never changes by a drag";
        headerResize::end(item);
        EXPECT_EQ(item.dragStart, QPointF());
    }
}

// When the page width plus the drag distance reaches the limit, the page becomes the limit plus
// the distance; otherwise it stays. With a limit of 1920, 1900 + 20 just reaches it and gives
// 1940, 1900 + 10 stays 1900, and 2500 - 100 gives 1820.
TEST(WatchHeaderResizeTest, TheExportPageWidthFollowsOnlyAtOrAboveTheScreenLimit) {
    struct Case {
        const char* name;
        QSizeF screen;
        double page;
        double dx;
        double pageAfter;
    };
    const Case cases[] = {
        {"a wide screen is the limit", {1920, 1080}, 2500, 30, 1950},
        {"below the limit: unchanged", {1920, 1080}, 1900, 10, 1900},
        {"exactly at the limit", {1920, 1080}, 1900, 20, 1940},
        {"a narrow screen's limit is 1750", {1600, 900}, 1700, 30, 1700},
        {"over 1750 on a narrow screen", {1600, 900}, 1700, 60, 1810},
        {"a screen of exactly 1750", {1750, 900}, 1700, 50, 1800},
        {"a drag left above the limit", {1920, 1080}, 2500, -100, 1820},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A screen narrower than 1750 does not lower the limit, and the height plays no part.
        EXPECT_EQ(headerResize::pageLimit(c.screen), std::max(1750.0, c.screen.width()));
        ColumnItem item = column("LTP", 102);
        double page = c.page;
        const headerResize::Drag drag = headerResize::start(item, QPointF(200, 0), 102);
        headerResize::move(item, drag, QPointF(200 + c.dx, 0), 102, page, c.screen);
        EXPECT_EQ(page, c.pageAfter);
    }
}

}  // namespace

}  // namespace watch_menu_ops_test

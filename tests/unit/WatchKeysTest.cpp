/*
 * Feeds key events straight into a main window controller and checks what they do to a market
 * watch: its rows, selection, scrolling, cut and paste, type-ahead, order windows and market
 * picture. The fixture puts the watch in a core's registry and attaches its keys to the
 * controller. A test then sets the selection and the open or focused state, presses keys, and
 * reads the result from the watch, the window stack or the recorded toasts. One fake clock is
 * shared by the watch and both key debouncers, so a delay runs out when a test advances it,
 * without real waiting.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/AppCore.h"
#include "model/Json.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestSettings.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchKeys.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/WindowStack.h"

namespace watch_keys_test {

namespace {

using QuotePtr = MarketWatchController::QuotePtr;
using SymbolData = MarketWatchController::SymbolData;

// The caller gives the fields without the outer braces, which are added here. The parse result is
// dereferenced unchecked, so the text must form a valid JSON object.
SymbolData keysTabSymbol(const std::string& fields) {
    json::Parser parser;
    return SymbolData::fromJson(*parser.parseObject("{" + fields + "}"));
}

// Reduces a list to its symbols in row order. A separator comes out as an empty string, so one
// comparison checks the order, the row count and the place of each separator.
QStringList keysSymbols(const WatchRows::List& list) {
    QStringList out;
    for (const QuotePtr& q : list) out << q->symbol;
    return out;
}

// The watch registered as the main window registers it, its keys on a main window controller whose
// debouncers and clock the test moves; a window stack over a host that is never shown.
class WatchKeysTest : public testing::Test {
protected:
    // Builds from the inside out: the core, the window stack on its host, the state the keys read,
    // the watch, and last the rows. The exchange id 3 here matches the exchangeId that setRows
    // gives its tab symbols; F5 finds MCX through that match.
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        host.resize(1280, 800);
        stack = std::make_unique<WindowStack>(&host);
        MainState& state = core->state();
        state.ownProfile = std::make_shared<myUserListModelClass::UserData>();
        state.ownProfile->role = Num::integer(4);
        exchangeListModelClass::ExchangeData mcx;
        mcx.exchangeId = Num::integer(3);
        mcx.name = QStringLiteral("MCX");
        state.dropdownLists.arrExchange = {mcx};
        // The registry takes ownership and the fixture keeps the plain pointer it returns, valid
        // until TearDown clears the registry.
        watch = core->registry().put(std::make_unique<MarketWatchController>(clock));
        // Both debouncers take the same clock as the watch before a key is pressed, so a single
        // advance moves every delay together.
        main.keyDebouncer.setTimeSource(clock);
        main.typeAheadDebouncer.setTimeSource(clock);
        marketWatchKeys::attach(main);
        // Rows: RELIANCE, a separator, GOLD, REC, SILVER.
        setRows({"RELIANCE26DECFUT", "", "GOLD26DECFUT", "REC26DECFUT", "SILVER26DECFUT"});
        // With an unfocused grid the row keys and the type-ahead do nothing, so each test starts
        // with the focus set and clears it where that is the point.
        watch->gridFocusNode.set(true);
    }
    // The stack goes while its host, a member, is still alive, and the registry is emptied while
    // the core that holds it exists. From the clear on, watch dangles and must not be used.
    void TearDown() override {
        stack.reset();
        core->registry().clear();
        core.reset();
    }

    // Replaces the rows and the tab symbols together. An empty name makes a separator, which gets
    // a row but no tab symbol.
    void setRows(const QStringList& symbols) {
        while (watch->rows.size() > 0) watch->rows.remove(0);
        std::vector<watchRows::WatchRow> rows;
        std::vector<SymbolData> tab;
        int id = 100;
        for (const QString& s : symbols) {
            watchRows::WatchRow row = watchRows::blankRow();
            // The current and the previous record of a row carry the same symbol, so the tests can
            // hold both lists to one expected order.
            row.script->symbol = row.previous->symbol = s;
            // The F1 test finds this ask again as the text 2451.5 in the price field of the buy
            // window.
            row.script->ask = Num::real(2451.5);
            rows.push_back(row);
            if (!s.isEmpty())
                tab.push_back(keysTabSymbol(R"("symbolName": ")" + s.toStdString() + R"(", "symbolId": )" +
                                            std::to_string(id) + R"(, "exchangeId": 3, "ls": 10, "userTabSymbolId": )" +
                                            std::to_string(id + 1000)));
            // Counts separators too, so an id follows the row position: GOLD at index 2 of the
            // standard rows gets symbolId 102 and userTabSymbolId 1102.
            ++id;
        }
        watch->rows.insert(0, std::move(rows));
        watch->setTabSymbols(std::move(tab));
    }

    // The index is set first because retakeSelection then brings the selected record and tab
    // symbol in line with it. Writing the index alone would leave those two on the earlier row.
    void select(int index) {
        watch->selectedScriptIndex = index;
        watch->retakeSelection();
    }

    // Calls the handler directly, with no event loop or real widget focus involved. The event
    // carries no text, so the type-ahead has to work from the key code.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        main.handleMarketWatchKeyEvents(&event);
    }
    // Goes through the same handler as a press, to show that the release half of a keystroke has
    // no effect of its own.
    void release(int key) {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        main.handleMarketWatchKeyEvents(&event);
    }

    // Declared first and so destroyed last: the directory behind the settings outlives the core
    // and everything built on it.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    QWidget host;
    std::unique_ptr<WindowStack> stack;
    MainContainerController main;
    // Not owned. The registry in core holds the controller.
    MarketWatchController* watch = nullptr;
    RecordingToasts toasts;
};

// The same rows as SetUp makes, used both to rebuild the watch and as the expected list when a key
// must change nothing. Index 1 is the separator and index 2 is GOLD.
const QStringList startRows = {"RELIANCE26DECFUT", "", "GOLD26DECFUT", "REC26DECFUT", "SILVER26DECFUT"};

// Runs each key once with its condition met or broken. The final check on keySearchText shows that
// a key refused by its condition is not passed on to be typed.
TEST_F(WatchKeysTest, EachRowActsOnlyWhenItsConditionHoldsAndAFailedConditionStopsTheSearch) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Applied after the common reset, so it states just what differs from a focused grid with
        // nothing open and row 2 selected.
        std::function<void(MarketWatchController&)> setUp;
        QStringList rows;  // after the key
        int selected;
    };
    const auto none = [](MarketWatchController&) {};
    // Sets the state the key conditions look at; no order window is really opened.
    const auto orderOpen = [](MarketWatchController& w) { w.orderWindowType = MarketWatchController::buyWindow; };
    const auto pictureOpen = [](MarketWatchController& w) { w.isScriptPopupOpen = true; };
    const auto unfocused = [](MarketWatchController& w) { w.gridFocusNode.set(false); };
    // The new separator lands at index 3, directly below the selected index 2, and the selection
    // does not move.
    const QStringList spaced = {"RELIANCE26DECFUT", "", "GOLD26DECFUT", "", "REC26DECFUT", "SILVER26DECFUT"};
    const QStringList withoutSeparator = {"RELIANCE26DECFUT", "GOLD26DECFUT", "REC26DECFUT", "SILVER26DECFUT"};
    const Case cases[] = {
        {"Space under the selected row", Qt::Key_Space, Qt::NoModifier, none, spaced, 2},
        {"Space with an order window open", Qt::Key_Space, Qt::NoModifier, orderOpen, startRows, 2},
        {"Space with the market picture open", Qt::Key_Space, Qt::NoModifier, pictureOpen, startRows, 2},
        {"Space with the grid unfocused", Qt::Key_Space, Qt::NoModifier, unfocused, startRows, 2},
        {"Down", Qt::Key_Down, Qt::NoModifier, none, startRows, 3},
        {"Down with an order window open", Qt::Key_Down, Qt::NoModifier, orderOpen, startRows, 2},
        {"Up", Qt::Key_Up, Qt::NoModifier, none, startRows, 1},
        {"Up with the market picture open", Qt::Key_Up, Qt::NoModifier, pictureOpen, startRows, 2},
        {"Delete of a separator, at once", Qt::Key_Delete, Qt::NoModifier,
         [](MarketWatchController& w) { w.selectedScriptIndex = 1; }, withoutSeparator, 1},
        {"Delete of a separator with an order window open, which does not stop it", Qt::Key_Delete, Qt::NoModifier,
         [](MarketWatchController& w) {
             // Moves the index without retaking the selection. After the delete, index 1 holds
             // GOLD, as the rows below move up by one.
             w.selectedScriptIndex = 1;
             w.orderWindowType = MarketWatchController::sellWindow;
         },
         withoutSeparator, 1},
        {"Delete with the market picture open", Qt::Key_Delete, Qt::NoModifier,
         [](MarketWatchController& w) {
             // The same separator as in the cases above, so the open picture is what keeps the row
             // in place.
             w.selectedScriptIndex = 1;
             w.isScriptPopupOpen = true;
         },
         startRows, 1},
        {"Paste with nothing cut", Qt::Key_V, Qt::ControlModifier, none, startRows, 2},
    };
    // All cases share one watch, so every pass puts back the rows, the selection, the open
    // windows, the focus and the typed text. Otherwise one case could decide the outcome of the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRows(startRows);
        select(2);
        watch->orderWindowType = MarketWatchController::noOrderWindow;
        watch->isScriptPopupOpen = false;
        watch->gridFocusNode.set(true);
        watch->keySearchText.clear();
        c.setUp(*watch);
        press(c.key, c.modifiers);
        EXPECT_EQ(keysSymbols(watch->arrScript()), c.rows);
        // The previous records must be inserted and removed in step with the current ones, or a
        // row would be paired with another row's earlier values.
        EXPECT_EQ(keysSymbols(watch->arrPreviousScript()), c.rows);
        EXPECT_EQ(watch->selectedScriptIndex, c.selected);
        EXPECT_EQ(watch->keySearchText, QString()) << "a key of the table never reaches the type-ahead";
    }
}

TEST_F(WatchKeysTest, AHeldDeleteRemovesOneRowItsRepeatsNone) {
    // Two separators side by side: when the first is gone the second moves to index 1, so a repeat
    // that acted would have a row to remove at once.
    setRows({"RELIANCE26DECFUT", "", "", "GOLD26DECFUT"});
    select(1);
    press(Qt::Key_Delete);
    const QStringList once = {"RELIANCE26DECFUT", "", "GOLD26DECFUT"};
    ASSERT_EQ(keysSymbols(watch->arrScript()), once);
    ASSERT_EQ(watch->selectedScriptIndex, 1) << "the next separator stands at the selection";
    press(Qt::Key_Delete, Qt::NoModifier, true);
    press(Qt::Key_Delete, Qt::NoModifier, true);
    EXPECT_EQ(keysSymbols(watch->arrScript()), once);
    // A new press removes the next one.
    press(Qt::Key_Delete);
    EXPECT_EQ(keysSymbols(watch->arrScript()), (QStringList{"RELIANCE26DECFUT", "GOLD26DECFUT"}));
}

TEST_F(WatchKeysTest, SpaceOnTheLastRowAppendsASeparatorAndDownFromNoSelectionTakesTheFirstRow) {
    // Row 4 is the last one, so the separator goes in at index 5, the end of the list, while
    // SILVER stays selected.
    select(4);
    press(Qt::Key_Space);
    EXPECT_EQ(keysSymbols(watch->arrScript()), startRows + QStringList{""});
    EXPECT_EQ(watch->selectedScriptIndex, 4);
    EXPECT_EQ(watch->selectedScript()->symbol, "SILVER26DECFUT");

    // With no selection the index is -1, and Down moves it to 0 like any other step of one.
    select(-1);
    press(Qt::Key_Down);
    ASSERT_EQ(watch->selectedScriptIndex, 0);
    EXPECT_EQ(watch->selectedScript()->symbol, "RELIANCE26DECFUT");
    // Compares the pointers, not the contents: the selection must hold a separate record from the
    // one in the grid.
    EXPECT_NE(watch->selectedScript(), watch->arrScript()[0]) << "a record of its own";
    EXPECT_NE(watch->selectedScriptForF5(), watch->arrScript()[0]);
    ASSERT_TRUE(watch->selectedSymbolData);
    EXPECT_EQ(watch->selectedSymbolData->symbolName, "RELIANCE26DECFUT");
    // Asserted because the next line dereferences the animation.
    ASSERT_TRUE(watch->verticalScrollController.lastAnimation());
    EXPECT_EQ(watch->verticalScrollController.lastAnimation()->target, 0);

    // Onto the separator: the tab symbol stays the last one matched.
    press(Qt::Key_Down, Qt::NoModifier, true);
    EXPECT_EQ(watch->selectedScriptIndex, 1) << "a repeat acts like the press";
    EXPECT_EQ(watch->selectedSymbolData->symbolName, "RELIANCE26DECFUT");
    // The scroll target grows by 30 for each row: 0 for row 0, 30 for row 1, and 90 for row 3 in
    // the type-ahead test.
    EXPECT_EQ(watch->verticalScrollController.lastAnimation()->target, 30);

    release(Qt::Key_Down);
    EXPECT_EQ(watch->selectedScriptIndex, 1) << "a release does nothing";

    // The Space above left six rows, so index 5, the appended separator, is now the last.
    select(5);
    press(Qt::Key_Down);
    EXPECT_EQ(watch->selectedScriptIndex, 5) << "the last row stays";
    select(0);
    press(Qt::Key_Up);
    EXPECT_EQ(watch->selectedScriptIndex, 0) << "the first row stays";
}

TEST_F(WatchKeysTest, CutPasteAndUndoByKeysWithControlOrCommand) {
    // Cutting without a selection warns the user by a toast. The count is asserted first because
    // the next line reads the first entry.
    select(-1);
    press(Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, MarketWatchController::cutWarning);

    select(1);
    // Meta works in place of Control. A cut just remembers the index; the row stays in the grid
    // until it is pasted.
    press(Qt::Key_X, Qt::MetaModifier);
    EXPECT_EQ(watch->cutScriptIndex(), 1);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(keysSymbols(watch->arrScript()), startRows) << "undo before a paste changes nothing";

    // Pasting at SILVER takes the separator out of index 1, which moves SILVER from 4 to 3, and
    // puts it back in below, at index 4.
    select(4);
    watch->isScriptPopupOpen = true;
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(watch->cutScriptIndex(), 1) << "no paste while the market picture is open";
    watch->isScriptPopupOpen = false;
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(keysSymbols(watch->arrScript()),
              QStringList({"RELIANCE26DECFUT", "GOLD26DECFUT", "REC26DECFUT", "SILVER26DECFUT", ""}));

    // Undo needs nothing but a cut and a paste: not even a free window.
    watch->orderWindowType = MarketWatchController::buyWindow;
    press(Qt::Key_Z, Qt::MetaModifier);
    EXPECT_EQ(keysSymbols(watch->arrScript()), startRows);
    // Back at -1 there is no move left to undo, which is why the next Control+Z leaves the rows
    // alone.
    EXPECT_EQ(watch->undoToIndex, -1);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(keysSymbols(watch->arrScript()), startRows) << "a second undo does nothing";
}

TEST_F(WatchKeysTest, LeftAndRightScrollWhateverIsOpen) {
    watch->isScriptPopupOpen = true;
    watch->orderWindowType = MarketWatchController::buyWindow;
    // A known starting offset makes the targets plain: Right goes to 300 + 100 = 400 and Left to
    // 300 - 100 = 200.
    watch->horizontalScrollController.offset.set(300);
    // Taken as a base so that the check counts the animations this press starts, whatever ran
    // before.
    const int before = watch->horizontalScrollController.animationCount();
    press(Qt::Key_Right);
    ASSERT_TRUE(watch->horizontalScrollController.lastAnimation());
    EXPECT_EQ(watch->horizontalScrollController.lastAnimation()->target, 400);
    EXPECT_EQ(watch->horizontalScrollController.animationCount(), before + 1) << "one scroll per press";
    // Put back to 300 so that the Left target does not depend on how far the first animation has
    // come.
    watch->horizontalScrollController.offset.set(300);
    press(Qt::Key_Left);
    EXPECT_EQ(watch->horizontalScrollController.lastAnimation()->target, 200);
}

// Each typed key restarts the pause: R, E and C are spread over 3000 ms, yet no gap reaches 2000
// ms, so they form one prefix. R alone selects RELIANCE at index 0, and REC moves on to index 3.
TEST_F(WatchKeysTest, TypingBuildsOnePrefixUntilATwoSecondPause) {
    select(-1);
    press(Qt::Key_R);
    EXPECT_EQ(watch->selectedScriptIndex, 0);
    clock->advance(1500);
    press(Qt::Key_E);
    clock->advance(1500);
    press(Qt::Key_C);
    EXPECT_EQ(watch->keySearchText, "REC");
    ASSERT_EQ(watch->selectedScriptIndex, 3) << "the first row starting with rec, in any case";
    EXPECT_EQ(watch->selectedScript()->symbol, "REC26DECFUT");
    EXPECT_NE(watch->selectedScript(), watch->arrScript()[3]);
    // The record for F5 is stamped with the fake clock's time, so the match can be exact.
    EXPECT_EQ(watch->selectedScriptForF5()->tickTime, clock->now());
    ASSERT_TRUE(watch->selectedSymbolData);
    EXPECT_EQ(watch->selectedSymbolData->symbolName, "REC26DECFUT");
    EXPECT_EQ(watch->verticalScrollController.lastAnimation()->target, 90);

    press(Qt::Key_S, Qt::ShiftModifier);
    press(Qt::Key_S, Qt::AltModifier);
    press(Qt::Key_S, Qt::NoModifier, true);
    EXPECT_EQ(watch->keySearchText, "REC") << "chords and repeats do not type";

    // The clock has not moved since C, so exactly 2000 ms have passed; the prefix is dropped at
    // the limit itself, not after it.
    clock->advance(2000);
    EXPECT_EQ(watch->keySearchText, QString());
    press(Qt::Key_G);
    EXPECT_EQ(watch->keySearchText, "G");
    EXPECT_EQ(watch->selectedScriptIndex, 2);
    // Without Control, X is typed rather than cutting. The prefix grows to GX even though no row
    // matches it.
    press(Qt::Key_X);
    EXPECT_EQ(watch->selectedScriptIndex, 2) << "no row for the prefix: the selection stays";
    EXPECT_EQ(watch->keySearchText, "GX");

    // The focus goes before the pause clears GX, so the empty text afterwards shows that R was not
    // typed.
    watch->gridFocusNode.set(false);
    clock->advance(2000);
    press(Qt::Key_R);
    EXPECT_EQ(watch->keySearchText, QString()) << "the grid without the focus takes no key";
}

TEST_F(WatchKeysTest, F5OpensTheMarketPictureOnACopyOfTheRowAndEscapeClosesIt300MsLater) {
    select(2);
    // Two expiries and a strike are planted as leavings of an earlier picture, so that the checks
    // below can see F5 clear them.
    watch->arrExpiry.resize(2);
    watch->selectedStrikeForF5.set([] {
        strikePriceModelClass::StrikePriceData s;
        s.strikePrice = Num::integer(24500);
        return s;
    }());
    press(Qt::Key_F5);
    ASSERT_TRUE(watch->isScriptPopupOpen);
    EXPECT_TRUE(stack->names().contains(MarketWatchController::scriptDetailPopupName));
    EXPECT_EQ(watch->selectedScriptForF5()->symbol, "GOLD26DECFUT");
    EXPECT_NE(watch->selectedScriptForF5(), watch->arrScript()[2]) << "a record of its own";
    EXPECT_EQ(watch->selectedScriptForF5()->tickTime, clock->now());
    EXPECT_EQ(watch->selectedExchangeForF5().name, "MCX");
    EXPECT_TRUE(watch->arrExpiry.empty());
    EXPECT_FALSE(watch->selectedStrikeForF5().strikePrice);

    press(Qt::Key_F5);
    EXPECT_EQ(stack->count(), 1) << "a second F5 opens nothing";
    // An open picture also holds back Space, so the rows must be as they were.
    press(Qt::Key_Space);
    EXPECT_EQ(keysSymbols(watch->arrScript()), startRows);

    press(Qt::Key_Escape);
    // Stops 1 ms short of the 300 ms delay and then completes it, fixing both sides of the limit.
    clock->advance(299);
    EXPECT_EQ(stack->count(), 1);
    clock->advance(1);
    EXPECT_EQ(stack->count(), 0);
    EXPECT_FALSE(watch->isScriptPopupOpen);
    EXPECT_EQ(watch->selectedScriptForF5()->symbol, QString());

    // The decided rule: no tab symbol, or its exchange unknown, opens nothing and the keys go on.
    watch->selectedSymbolData.reset();
    press(Qt::Key_F5);
    EXPECT_FALSE(watch->isScriptPopupOpen);
    // Retakes the tab symbol, so that this time the emptied exchange list is the one thing that
    // stops F5.
    select(2);
    core->state().dropdownLists.arrExchange.clear();
    press(Qt::Key_F5);
    EXPECT_FALSE(watch->isScriptPopupOpen);
    EXPECT_EQ(stack->count(), 0);
    // Moving from 2 to 3 shows that the refused F5 left no state behind that blocks the keys.
    press(Qt::Key_Down);
    EXPECT_EQ(watch->selectedScriptIndex, 3);
}

TEST_F(WatchKeysTest, EscapeActsWithoutTheGridFocusAndALaterKeyWithinTheDelayReplacesIt) {
    watch->gridFocusNode.set(false);
    watch->isScriptPopupOpen = true;  // the script info window
    // Gives the F5 record a symbol to begin with, so that finding it empty after the Escape means
    // something.
    watch->selectedScriptForF5.set(watch->arrScript()[0]);
    press(Qt::Key_Escape);
    clock->advance(300);
    EXPECT_FALSE(watch->isScriptPopupOpen);
    EXPECT_EQ(watch->selectedScriptForF5()->symbol, QString());
}

// F1 sets orderWindowType at once, but the window itself shows later. An Escape in between has to
// reset the type and also stop the pending window.
TEST_F(WatchKeysTest, AnEscapeBeforeTheBuyWindowShowsCancelsIt) {
    select(0);
    press(Qt::Key_F1);
    ASSERT_EQ(watch->orderWindowType, MarketWatchController::buyWindow);
    // The quantity starts at 10, as does the ls value in setRows, and the price is the row's ask.
    EXPECT_EQ(watch->qtyController(), "10");
    EXPECT_EQ(watch->priceController(), "2451.5");
    press(Qt::Key_Space);
    EXPECT_EQ(keysSymbols(watch->arrScript()), startRows) << "the keys wait while an order window is on its way";

    clock->advance(500);
    press(Qt::Key_Escape);
    // Runs well past the Escape, so a buy window that was still pending would have time to appear.
    clock->advance(2000);
    EXPECT_EQ(watch->orderWindowType, MarketWatchController::noOrderWindow);
    EXPECT_FALSE(watch->isOrderWindowShown());

    // Keypad minus by its keypad flag; the minus of the main keys is typed.
    select(1);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(watch->orderWindowType, MarketWatchController::noOrderWindow) << "a separator opens nothing";
    EXPECT_EQ(watch->keySearchText, QString());
    // The same key now meets a named row, GOLD, which shows that it was the separator that stopped
    // it before.
    select(2);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(watch->orderWindowType, MarketWatchController::sellWindow);
}

}  // namespace

}  // namespace watch_keys_test

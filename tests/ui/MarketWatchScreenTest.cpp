/*
 * Drives the market watch screen through mouse and key events and checks the controller's state,
 * the column layout read back from the database and the requests the test server received. Each
 * test starts with show(), which registers a controller, moves the fake clock past its start
 * delay, waits for the server's answers and then builds the screen over it. From there the path
 * runs from an event on a widget to the controller, and on to the database, the server or an
 * opener callback. The registry owns the controller, so the screen has to be destroyed before the
 * registry lets it go.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeF>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "support/SessionTest.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchGrid.h"
#include "ui/marketwatch/MarketWatchHeader.h"
#include "ui/marketwatch/MarketWatchKeys.h"
#include "ui/marketwatch/MarketWatchScreen.h"
#include "ui/marketwatch/ScrollPosition.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/WindowStack.h"

namespace market_watch_screen_test {

namespace {

using nlohmann::json;

// These serve both to count the requests a test caused and to queue a prepared answer, so they
// must match the request path exactly.
constexpr const char* screenTabSymbolsPath = "/api/v1/user/get-user-tab-wise-symbols-list";
constexpr const char* screenTabListPath = "/api/v1/user/get-user-tab-list";
constexpr const char* screenDeletePath = "/api/v1/user/delete-user-tab-symbol";

// sendEvent delivers at once, so the widget's handlers have run when this returns. `button` is the
// one that caused the event and `held` the ones down after it: a move in a drag passes NoButton
// with LeftButton held, a release passes the button with none held.
void screenMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void screenClick(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    screenMouse(w, QEvent::MouseButtonPress, at, button, button);
    screenMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Titles come in list order with hidden columns included, so an index here is an index into
// columnList and not a position on the screen.
QStringList columnTitles(const MarketWatchController& w) {
    QStringList out;
    for (const auto& c : w.columnList) out << c.toString();
    return out;
}

// Gives -1 for a title that is not in the list. Callers cast the result to std::size_t to index
// columnList, so they must ask only for columns the layout has.
int columnIndex(const MarketWatchController& w, const QString& title) {
    return static_cast<int>(columnTitles(w).indexOf(title));
}

// client1's market watch against the stand-in, shown in its screen as the main window shows it.
class MarketWatchScreenTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
    }
    // The screen goes first because its widgets work on the controller that the registry owns.
    // Clearing the registry leaves `watch` dangling, and the base comes last because `core` is
    // still needed until then.
    void TearDown() override {
        screen.reset();
        core->registry().clear();
        SessionTest::TearDown();
    }

    // Pass false when the server will give no rows, since the wait for rows could then never
    // succeed. The checks inside are EXPECT and not ASSERT because gtest's ASSERT macros return
    // without a value, which a function returning a reference cannot do.
    MarketWatchScreen& show(bool waitForRows = true) {
        auto fresh = std::make_unique<MarketWatchController>(clock);
        // A fixed size keeps the results independent of the display the tests run on; it is set
        // before the controller is registered and starts its work.
        fresh->screenSize = [] { return QSizeF(1920, 1080); };
        watch = core->registry().put(std::move(fresh));
        clock->advance(MarketWatchController::startDelayMs);
        if (waitForRows) {
            EXPECT_TRUE(waitUntil([&] { return !watch->isTabLoading() && !watch->arrScript().empty(); }));
        } else {
            // The request is awaited first, so that waitForReplies() is not asked before there is
            // a reply to wait for.
            EXPECT_TRUE(waitUntil([&] { return !server().requests(screenTabListPath).empty(); }));
            EXPECT_TRUE(waitForReplies());
        }
        screen = std::make_unique<MarketWatchScreen>();
        screen->build();
        screen->resize(1400, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return *screen;
    }

    // findChild matches the object name, not the visible text, so this relies on each entry
    // carrying its label as its object name, down to the spaces before the shortcut. The result is
    // null when no menu is open, and the callers use it unchecked, so open the menu first.
    QPushButton* menuEntry(const QString& text) {
        QWidget* menu = ContextMenuController::shownMenu();
        return menu ? menu->findChild<QPushButton*>(text) : nullptr;
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    // Not owned: it points into the registry and is set anew by each show(). It must not be used
    // after the controller has been removed.
    MarketWatchController* watch = nullptr;
    std::unique_ptr<MarketWatchScreen> screen;
};

TEST_F(MarketWatchScreenTest, ASecondaryClickOpensTheTenEntriesAtThePointerAndAnyTapClosesThem) {
    MarketWatchScreen& s = show();
    MarketWatchGrid& grid = *s.grid();
    const QPoint at = grid.rowRect(2).center();

    screenClick(grid, at, Qt::RightButton);
    QWidget* menu = ContextMenuController::shownMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(s.isMenuShown());
    // A child widget's pos() is in its parent's coordinates, so the clicked point is mapped from
    // the grid to the screen before the two are compared.
    EXPECT_EQ(menu->pos(), grid.mapTo(&s, at)) << "at the pointer";
    QStringList texts;
    for (QPushButton* entry : menu->findChildren<QPushButton*>()) texts << entry->text();
    EXPECT_EQ(texts, QStringList({"View Chart", "Arrange Script", "Set Script Font", "Fit to Size", "Script Info",
                                  "Grid", "Cut    (Ctrl + x)", "Paste    (Ctr + v)", "Undo    (ctrl + z)", "Delete"}));

    // An entry closes the menu, then acts.
    menuEntry("Grid")->click();
    // Lets posted events run before the state is checked, so the check does not depend on the menu
    // closing within the click itself.
    QApplication::processEvents();
    EXPECT_FALSE(s.isMenuShown());
    EXPECT_TRUE(watch->isGridLineVisible);

    screenClick(grid, at, Qt::RightButton);
    menuEntry("Fit to Size")->click();
    EXPECT_EQ(watch->columnList[static_cast<std::size_t>(columnIndex(*watch, "NET CHANGE"))].width, 150);
    EXPECT_EQ(watch->columnList[static_cast<std::size_t>(columnIndex(*watch, "SYMBOL"))].width, 120);

    // A tap on the grid, or anywhere on the screen, closes an open menu.
    screenClick(grid, at, Qt::RightButton);
    ASSERT_TRUE(s.isMenuShown());
    screenClick(grid, grid.rowRect(0).center());
    EXPECT_FALSE(s.isMenuShown());
    screenClick(grid, at, Qt::RightButton);
    ASSERT_TRUE(s.isMenuShown());
    screenClick(*s.tabStrip(), QPoint(s.tabStrip()->width() - 5, 2));
    EXPECT_FALSE(s.isMenuShown());

    // "Arrange Script", "Set Script Font" and "Script Info" open their windows through their openers.
    int opened = 0;
    // Each opener adds its own power of ten, so the sum tells which ones ran: 1 + 10 + 100 = 111
    // means one call each, while a mix-up of the first two entries would give 120 or 102.
    MarketWatchController::columnChooserOpener = [&] { opened += 1; };
    MarketWatchController::fontWindowOpener = [&] { opened += 10; };
    MarketWatchController::scriptInfoOpener = [&] { opened += 100; };
    for (const char* entry : {"Arrange Script", "Set Script Font", "Script Info"}) {
        screenClick(grid, at, Qt::RightButton);
        menuEntry(entry)->click();
    }
    EXPECT_EQ(opened, 111);
    EXPECT_EQ(watch->selectedScriptIndex, grid.rowAt(at)) << "Script Info selects the clicked row";
    // The openers are static and hold a reference to the local `opened`, so they must be emptied
    // before this test returns.
    MarketWatchController::columnChooserOpener = nullptr;
    MarketWatchController::fontWindowOpener = nullptr;
    MarketWatchController::scriptInfoOpener = nullptr;
}

// Row 0 is selected first, so that finding 2 afterwards can only come from the secondary click.
// The grid just emits a signal for such a click; selecting the row is done on the screen's side,
// and Cut then takes the selected row.
TEST_F(MarketWatchScreenTest, ASecondaryClickSelectsItsRowSoCutActsOnIt) {
    MarketWatchScreen& s = show();
    MarketWatchGrid& grid = *s.grid();
    ASSERT_GE(watch->rows.size(), 3);
    screenClick(grid, grid.rowRect(0).center());
    ASSERT_EQ(watch->selectedScriptIndex, 0);
    screenClick(grid, grid.rowRect(2).center(), Qt::RightButton);
    ASSERT_TRUE(s.isMenuShown());
    EXPECT_EQ(watch->selectedScriptIndex, 2);
    EXPECT_EQ(watch->selectedScript()->symbol, watch->rows.at(2)->symbol);
    menuEntry("Cut    (Ctrl + x)")->click();
    EXPECT_EQ(watch->cutScriptIndex(), 2);
}

// A Delete on its way while the menu is open lands before an entry is tapped: the entry acts on the
// contract the menu opened on wherever it now stands, and on nothing once that contract has gone.
TEST_F(MarketWatchScreenTest, TheRowMenuActsOnTheContractItOpenedOnWhereverItStands) {
    struct Case {
        const char* entry;
        // True when the row under the menu is the one being deleted, false when it is row 1, above
        // it.
        bool itselfLeaves;
    };
    const Case cases[] = {{"Delete", false}, {"Script Info", false}, {"Delete", true}, {"Script Info", true}};
    int opened = 0;
    MarketWatchController::scriptInfoOpener = [&] { ++opened; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.itselfLeaves ? ", its own row gone" : ", a row above gone"));
        // The stand-in's tabs and a watch as they were at the start.
        screen.reset();
        // Each case deletes symbols, so the next one needs the server's data and the controller
        // renewed. The screen has already been destroyed above, as it must be before its
        // controller.
        core->registry().remove<MarketWatchController>();
        server().reset();
        signIn("client1");
        MarketWatchScreen& s = show();
        MarketWatchGrid& grid = *s.grid();
        // A row above and a row below are both needed. When row 1 leaves, the contract moves from
        // 3 to 2 and the old row 4 takes index 3, so an entry that remembered the index alone
        // would act on the wrong contract.
        const int pointed = 3;
        ASSERT_GT(watch->rows.size(), pointed + 1);
        // Rows carry only the symbol's name, while a deletion needs the id it has in the tab, so
        // the name is looked up among the tab's symbols. A miss is reported with ADD_FAILURE
        // because ASSERT cannot be used in a lambda that returns a value.
        const auto idOf = [&](int row) {
            const QString name = watch->rows.at(row)->symbol;
            for (const auto& symbol : watch->arrTabSymbol())
                if (symbol.symbolName == name) return *symbol.userTabSymbolId;
            ADD_FAILURE() << "no tab symbol for " << name.toStdString();
            return Num::integer(0);
        };
        const QString contract = watch->rows.at(pointed)->symbol;
        const Num contractId = idOf(pointed);
        const int leaving = c.itselfLeaves ? pointed : 1;
        const QString leavingName = watch->rows.at(leaving)->symbol;

        // The answer is held back under the label "leaving", so the deletion stays under way, with
        // its row still in the grid, until release() is called.
        server().queue(
            {{"method", "POST"},
             {"path", screenDeletePath},
             {"hold", "leaving"},
             {"body",
              {{"meta", {{"message", "Symbol removed successfully"}}}, {"data", nullptr}, {"statusCode", 200}}}});
        watch->deleteSymbolFromTab(idOf(leaving));
        // The menu may open only once the deletion is with the server; this fixes the order of
        // deletion sent, menu opened, row gone, entry tapped.
        ASSERT_TRUE(waitUntil([&] { return server().requests(screenDeletePath).size() == 1u; }));
        screenClick(grid, grid.rowRect(pointed).center(), Qt::RightButton);
        ASSERT_TRUE(s.isMenuShown());
        server().release("leaving");
        ASSERT_TRUE(waitUntil([&] { return watch->rows.firstRowOf(leavingName) < 0; }));
        ASSERT_TRUE(waitForReplies());
        // Messages and counts left by the first deletion are dropped, so what is checked below
        // comes from the menu entry alone.
        toasts.shown.clear();
        opened = 0;

        menuEntry(c.entry)->click();
        ASSERT_TRUE(waitForReplies());
        const int now = watch->rows.firstRowOf(contract);
        if (c.itselfLeaves) {
            // The one request is the deletion the test itself sent.
            EXPECT_EQ(server().requests(screenDeletePath).size(), 1u) << "nothing more is deleted";
            EXPECT_EQ(opened, 0) << "no window opens on another row";
            EXPECT_EQ(toasts.shown.size(), 1u);
            if (!toasts.shown.empty()) {
                EXPECT_EQ(toasts.shown.back().kind, ToastKind::Warning);
                EXPECT_EQ(toasts.shown.back().message, MarketWatchController::rowGoneText);
            }
        } else if (std::string(c.entry) == "Delete") {
            ASSERT_EQ(server().requests(screenDeletePath).size(), 2u);
            EXPECT_EQ(server().requests(screenDeletePath).back()["body"],
                      "{\"userTabSymbolId\":" + QString::number(contractId.toInt()).toStdString() + "}");
            EXPECT_EQ(now, -1) << "the contract pointed at left";
            // Two rows have left by now, the one above and the contract itself, so five remain of
            // seven.
            EXPECT_EQ(watch->rows.size(), 5);
        } else {
            EXPECT_EQ(opened, 1);
            // One row above has gone, so the contract that stood at 3 now stands at 2, and the
            // selection must follow it there.
            EXPECT_EQ(now, pointed - 1);
            EXPECT_EQ(watch->selectedScriptIndex, now);
            EXPECT_EQ(watch->selectedScript()->symbol, contract);
        }
    }
    MarketWatchController::scriptInfoOpener = nullptr;
}

TEST_F(MarketWatchScreenTest, AHeaderDragMovesTheColumnAtOnceAndStoresTheLayout) {
    MarketWatchScreen& s = show();
    MarketWatchHeader& header = *s.header();
    const int exchange = columnIndex(*watch, "EXCHANGE");
    const int symbol = columnIndex(*watch, "SYMBOL");
    ASSERT_EQ(symbol, exchange + 1);
    const QPoint from = header.titleRect(exchange).center();
    const QRect over = header.titleRect(symbol);
    // The point lies in the right half of SYMBOL, 5 px inside its edge, so the dragged column
    // lands after it and not before.
    const QPoint to(over.right() - 5, over.center().y());

    screenMouse(header, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        screenMouse(header, QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
    screenMouse(header, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    QStringList expected = {"ARROW", "SYMBOL", "EXCHANGE"};
    EXPECT_EQ(columnTitles(*watch).mid(0, 3), expected);
    std::map<QString, std::optional<std::int64_t>> stored;
    // Titles and positions are optional in the store. Reading a title that was never stored gives
    // an empty optional from the map, which equals no number, so a missing column fails the checks
    // below.
    for (const StoredColumn& c : core->db().readColumns(MarketWatchController::screenId))
        stored[c.title.value_or("")] = c.position;
    EXPECT_EQ(stored["SYMBOL"], 1);
    EXPECT_EQ(stored["EXCHANGE"], 2);

    // A drag past the last column puts it last, never beyond.
    int lastShown = static_cast<int>(watch->columnList.size()) - 1;
    while (lastShown > 0 && !watch->columnList[static_cast<std::size_t>(lastShown)].isSelected) --lastShown;
    // Trailing hidden columns were skipped because the drop has to start from the edge of the last
    // column on show; 40 px beyond that edge is past every title.
    const QPoint last(header.handleRect(lastShown).right() + 40, 5);
    screenMouse(header, QEvent::MouseButtonPress, header.titleRect(0).center(), Qt::LeftButton, Qt::LeftButton);
    screenMouse(header, QEvent::MouseMove, last, Qt::NoButton, Qt::LeftButton);
    screenMouse(header, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(columnTitles(*watch).back(), "ARROW");
    // The list counts hidden columns too, so an unchanged 21 shows that the move neither lost nor
    // doubled a column.
    EXPECT_EQ(columnTitles(*watch).size(), 21);
}

TEST_F(MarketWatchScreenTest, AResizeDragWidensFromTheStoredWidthStoresItAndHoldsFloatingWindowsStill) {
    MarketWatchScreen& s = show();
    MarketWatchHeader& header = *s.header();
    const int ltp = columnIndex(*watch, "LTP");
    // A reference into the vector, good only while no column is added, removed or moved. `width`
    // is what a drag changes; `updatedWidth` is the width it starts from.
    auto& column = watch->columnList[static_cast<std::size_t>(ltp)];
    const double stored = *column.updatedWidth;
    const QPoint grip = header.handleRect(ltp).center();
    ASSERT_EQ(header.handleAt(grip), ltp);

    screenMouse(header, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(core->state().isAllowDialogDragEvents());
    screenMouse(header, QEvent::MouseMove, grip + QPoint(-10, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(column.width, stored) << "a drag that first goes left changes nothing";
    // Movement counts from the press and not from the previous move: after -10, a move to +30
    // gives stored + 30, not stored + 40. The 3 px downwards have no effect.
    screenMouse(header, QEvent::MouseMove, grip + QPoint(30, 3), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(column.width, stored + 30);
    std::optional<double> inDatabase;
    for (const StoredColumn& c : core->db().readColumns(MarketWatchController::screenId)) {
        if (c.title == "LTP") inDatabase = c.width;
    }
    EXPECT_EQ(inDatabase, stored + 30) << "each move stores the layout";
    screenMouse(header, QEvent::MouseButtonRelease, grip + QPoint(30, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(core->state().isAllowDialogDragEvents());
    EXPECT_EQ(column.updatedWidth, stored);
    // A null point marks that no drag is under way, so the release has to reset it.
    EXPECT_EQ(column.dragStart, QPointF());
    EXPECT_EQ(header.titleRect(ltp).width(), static_cast<int>(stored + 30));
}

// The SYMBOL column drawn wider than its own width so its rows read apart: a drag measures from the
// width drawn, where its handle is.
TEST_F(MarketWatchScreenTest, AWidenedSymbolColumnGrowsFromTheWidthDrawn) {
    MarketWatchScreen& s = show();
    MarketWatchHeader& header = *s.header();
    const int symbol = columnIndex(*watch, "SYMBOL");
    auto& column = watch->columnList[static_cast<std::size_t>(symbol)];
    // Both widths are set alike, so that any difference found below comes from the widening for
    // readable names; refreshView() then brings the drawn width up to date.
    column.width = column.updatedWidth = 40.0;
    watch->refreshView();
    const double drawn = watch->shownWidth(column);
    ASSERT_GT(drawn, 40) << "names cut to 40 px read alike: the column is drawn wider";
    const QPoint grip = header.handleRect(symbol).center();
    ASSERT_EQ(header.handleAt(grip), symbol);

    screenMouse(header, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    screenMouse(header, QEvent::MouseMove, grip + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(watch->shownWidth(column), drawn + 10);
    screenMouse(header, QEvent::MouseMove, grip + QPoint(25, 0), Qt::NoButton, Qt::LeftButton);
    // The base stays the width drawn at the press: moves to 10 and then 25 give drawn + 25, not
    // drawn + 35.
    EXPECT_EQ(watch->shownWidth(column), drawn + 25);
    screenMouse(header, QEvent::MouseButtonRelease, grip + QPoint(25, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(header.titleRect(symbol).width(), static_cast<int>(drawn + 25));
    EXPECT_EQ(column.updatedWidth, 40.0) << "the stored width is the trader's, never the drawn one";
}

// Closes the top-most window at Esc, as the main window does.
class ScreenEscCloser : public QObject {
public:
    // Only a reference is kept, so the stack must outlive this filter.
    explicit ScreenEscCloser(WindowStack& stack) : stack_(stack) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stack_.closeTopOnEscape();
            // Returning true ends the event here, so the window just closed is not handed the key
            // as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    WindowStack& stack_;
};

// A window closing by itself or at a key while a column edge is dragged: the drag keeps its moves and
// its release, and then ends.
TEST_F(MarketWatchScreenTest, AResizeDragKeepsItsMovesAndReleaseWhileAWindowClosesWithoutAClick) {
    struct Case {
        const char* name;
        std::function<void(WindowStack&, QWidget& notice)> close;
    };
    const Case cases[] = {
        {"a notice closing by itself",
         [](WindowStack& stack, QWidget& notice) {
             // A zero timer fires on the next pass of the event loop, outside any click or key.
             // With the notice as its context, the call is dropped if the notice is destroyed
             // first.
             QTimer::singleShot(0, &notice, [&stack, &notice] { stack.close(&notice); });
         }},
        {"Esc", [](WindowStack&, QWidget& notice) { QTest::keyClick(&notice, Qt::Key_Escape); }},
    };
    MarketWatchScreen& s = show();
    auto* stack = new WindowStack(&s);
    ScreenEscCloser escape(*stack);
    MarketWatchHeader& header = *s.header();
    const int ltp = columnIndex(*watch, "LTP");
    auto& column = watch->columnList[static_cast<std::size_t>(ltp)];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double stored = *column.updatedWidth;
        column.width = stored;
        watch->refreshView();
        const QPoint grip = header.handleRect(ltp).center();
        ASSERT_EQ(header.handleAt(grip), ltp);

        QTest::mousePress(&header, Qt::LeftButton, {}, grip);
        QTest::mouseMove(&header, grip + QPoint(10, 0));
        ASSERT_EQ(column.width, stored + 10);
        auto* notice = new QLabel(QStringLiteral("Download complete"));
        notice->installEventFilter(&escape);
        stack->open(notice, {.dismissOnOutsideClick = false, .name = QStringLiteral("notice")});
        // The spy has to exist before the close, or a signal sent during it would be missed.
        QSignalSpy closed(stack, &WindowStack::popupClosed);
        c.close(*stack, *notice);
        // Esc closes the notice within the call, so the signal has already been counted and wait()
        // alone would time out; the timer's close still needs the event loop that wait() runs.
        ASSERT_TRUE(closed.count() == 1 || closed.wait());

        QTest::mouseMove(&header, grip + QPoint(30, 0));
        EXPECT_EQ(column.width, stored + 30) << "the moves after the close reach the header";
        QTest::mouseRelease(&header, Qt::LeftButton, {}, grip + QPoint(30, 0));
        EXPECT_TRUE(core->state().isAllowDialogDragEvents()) << "the release ended the drag";
        // No button is held, so this move would change the width only if the header still believed
        // a drag was going on.
        screenMouse(header, QEvent::MouseMove, grip + QPoint(60, 0), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(column.width, stored + 30) << "a hover resizes nothing";
        column.width = stored;
    }
}

TEST_F(MarketWatchScreenTest, ATabTapReloadsThatTabAlsoWhenItIsSelected) {
    MarketWatchScreen& s = show();
    ASSERT_EQ(s.tabItems().size(), 4u);
    // Values a reload has to reset are set by hand, so the checks after the tap cannot pass on
    // their defaults.
    watch->isScriptPopupOpen = true;
    watch->selectedScriptIndex = 2;
    server().clearRequests();

    screenClick(*s.tabItems()[1], QPoint(50, 15));
    ASSERT_TRUE(waitUntil([&] { return !watch->isTabLoading() && !watch->arrScript().empty(); }));
    EXPECT_EQ(watch->selectedTabIndex, 1);
    EXPECT_EQ(watch->selectedScriptIndex, -1);
    EXPECT_FALSE(watch->isScriptPopupOpen);
    ASSERT_EQ(server().requests(screenTabSymbolsPath).size(), 1u);
    EXPECT_EQ(server().requests(screenTabSymbolsPath).back()["body"],
              "{\"userTabId\":" + QString::number(watch->arrTab[1].userTabId->toInt()).toStdString() + "}");
    EXPECT_EQ(watch->arrScript().front()->symbol, "CRUDEOIL26DECFUT");

    screenClick(*s.tabItems()[1], QPoint(50, 15));
    // The tab index stays at 1 on this second tap, so only the second request shows that the tab
    // was loaded again.
    ASSERT_TRUE(waitUntil([&] { return server().requests(screenTabSymbolsPath).size() == 2u; }));
    EXPECT_EQ(watch->selectedTabIndex, 1);
}

TEST_F(MarketWatchScreenTest, AUserWithoutTabsSeesAnEmptyStripHeaderAndGrid) {
    // Queued before show(), because the tab list is requested as soon as the start delay has
    // passed.
    server().queue({{"method", "GET"},
                    {"path", screenTabListPath},
                    {"body", {{"meta", {{"message", "ok"}}}, {"data", json::array()}, {"statusCode", 200}}}});
    MarketWatchScreen& s = show(false);
    EXPECT_TRUE(s.tabItems().empty());
    EXPECT_EQ(s.header()->columnAt(QPoint(20, 5)), -1);
    EXPECT_EQ(s.grid()->rowAt(QPoint(20, 5)), -1);
    EXPECT_TRUE(watch->arrScript().empty());
}

TEST_F(MarketWatchScreenTest, ARealLeftOrRightPressOnTheFocusTargetScrollsOnceAndOtherKeysPassOn) {
    MarketWatchScreen& s = show();
    // The main window and its key table, as the app makes them: it sees each key before the focused
    // widget does.
    MainContainerController& main = *core->registry().put(std::make_unique<MainContainerController>());
    marketWatchKeys::attach(main);
    // Keyboard focus is given only within an active window, so activation is awaited before focus
    // is set and checked.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    s.focusTarget()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), s.focusTarget());
    ASSERT_TRUE(watch->gridFocusNode());
    ScrollPosition& horizontal = watch->horizontalScrollController;

    // Counts are compared with this starting value, because both the main window's key table and
    // the focus target see the key; handling it twice would add two.
    const int before = horizontal.animationCount();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(s.focusTarget(), &right);
    EXPECT_TRUE(right.isAccepted()) << "stops at the focus target";
    EXPECT_EQ(horizontal.animationCount(), before + 1) << "one scroll per press";
    ASSERT_TRUE(horizontal.lastAnimation());
    EXPECT_EQ(horizontal.lastAnimation()->target, 100);
    // Left is sent only after the first scroll has ended, so it starts from 100 and its target is
    // 100 - 100 = 0.
    ASSERT_TRUE(waitUntil([&] { return !horizontal.isAnimating(); }));
    EXPECT_EQ(horizontal.offset(), 100);

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(s.focusTarget(), &left);
    EXPECT_TRUE(left.isAccepted());
    EXPECT_EQ(horizontal.animationCount(), before + 2) << "one scroll per press";
    EXPECT_EQ(horizontal.lastAnimation()->target, 0);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(s.focusTarget(), &other);
    // Qt events start out accepted, so false here means the key was explicitly ignored.
    EXPECT_FALSE(other.isAccepted()) << "left to the main window's key handling";
}

TEST_F(MarketWatchScreenTest, TheSearchBoxOffersTheTypedTextsSymbolsAndAPickAddsIt) {
    MarketWatchScreen& s = show();
    server().clearRequests();
    QTest::keyClicks(s.searchBox()->lineEdit(), "cru");
    ASSERT_TRUE(waitUntil([&] { return s.offers() && s.offers()->count() > 0; }));
    // Typing "cru" changes the text three times, to "c", "cr" and "cru", and each change sends its
    // own query.
    EXPECT_EQ(server().requests("/api/v1/symbol/search-list").size(), 3u) << "one query per change, no delay";
    EXPECT_EQ(s.offers()->count(), static_cast<int>(watch->arrSearchSymbol.size()));
    EXPECT_EQ(s.searchBox()->lineEdit()->maxChars(), 64);

    const int pick = s.offers()->count() - 1;
    // Taken as a copy, since the pick may change the list of found symbols while its values are
    // still needed for the checks below.
    const auto picked = watch->arrSearchSymbol[static_cast<std::size_t>(pick)];
    // Emitting the list's own signal stands for a click on the item, without depending on where
    // the item is drawn.
    emit s.offers()->itemClicked(s.offers()->item(pick));
    EXPECT_EQ(s.searchBox()->text(), picked.symbolTitle.value_or(""));
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/user/post-user-tab-wise-symbols").empty(); }));
    EXPECT_EQ(server().requests("/api/v1/user/post-user-tab-wise-symbols").back()["body"],
              "{\"userTabId\":" + QString::number(watch->selectedTab->userTabId->toInt()).toStdString() +
                  ",\"symbolId\":" + QString::number(picked.symbolId->toInt()).toStdString() + "}");

    // The add icon empties the box and the offers.
    screenClick(*s.addIcon(), s.addIcon()->rect().center());
    EXPECT_TRUE(s.searchBox()->text().isEmpty());
    EXPECT_TRUE(watch->arrSearchSymbol.empty());
    // The found symbols are emptied at once, but the list widget may go later, so its absence is
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return !s.offers(); }));
}

}  // namespace

}  // namespace market_watch_screen_test

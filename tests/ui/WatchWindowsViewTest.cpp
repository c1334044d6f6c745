/*
 * Opens the windows of the market watch (column chooser, fonts, chart and script info) and works
 * them with simulated input against a registered MarketWatchController. A test opens a window,
 * finds its screen by type in the topmost stack entry, and then compares the screen with the watch
 * and, for the chooser, with the window's own controller. Rows and closings may follow a click
 * with a delay, so the tests wait for them and look the rows up again instead of keeping old
 * pointers. The chart test swaps in a page loader through a factory, which TearDown() removes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "core/UserDatabase.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/columns/MarketColumnController.h"
#include "ui/columns/marketColumnScreen.h"
#include "ui/marketwatch/ChartPopUpScreen.h"
#include "ui/marketwatch/FontChangeController.h"
#include "ui/marketwatch/FontChangeScreen.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/ScriptInfoPopUpScreen.h"
#include "ui/marketwatch/WatchWindows.h"

namespace watch_windows_view_test {

namespace {

using ColumnItem = tableColumnsModelClass::ColumnItem;

// A page loader the test drives by hand, remembering what it was asked to load.
class FakeChartLoader : public ChartPageLoader {
public:
    // The factory hands the loader straight to the chart, so this pointer is the test's only way
    // to reach it. It does not own the loader and is null when the latest one is gone.
    static inline FakeChartLoader* last = nullptr;
    FakeChartLoader() { last = this; }
    ~FakeChartLoader() override {
        // An older loader may die after a newer one was made, and must not clear the newer one's
        // entry.
        if (last == this) last = nullptr;
    }
    QWidget* view() override { return new QLabel(QStringLiteral("page")); }
    // Records the address and sends no signal, so the loading state moves only when the test emits
    // something.
    void load(const QUrl& address) override { loaded = address; }
    QUrl loaded;
};

// SetUp() gives the watch four columns, ARROW, SYMBOL, LTP and OPEN, at indexes 0 to 3. The tests
// address columns and chooser rows by these indexes.
class WatchWindowsViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userId = Num::integer(42);
        profile->role = Num::integer(4);
        state().ownProfile = profile;
        initUserDatabase(*core, 5);
        watch = core->registry().put(std::make_unique<MarketWatchController>());
        // Whatever columns the controller came with are dropped, so row counts and positions
        // depend on the list below alone.
        watch->columnList.clear();
        const QStringList titles = {"ARROW", "SYMBOL", "LTP", "OPEN"};
        for (int i = 0; i < titles.size(); ++i) {
            // isSelected keeps its default, and the chooser tests rely on the boxes being ticked
            // at the start.
            ColumnItem c;
            c.title = titles[i];
            c.width = 100;
            c.screenId = MarketWatchController::screenId;
            c.columnId = QStringLiteral("30-%1").arg(i);
            watch->columnList.push_back(c);
        }
    }
    void TearDown() override {
        // The factory is set on the class and not on an object, so one left in place would reach
        // the next test.
        ChartPageLoader::setFactory(nullptr);
        UiFixture::TearDown();
    }

    template <class T>
    T* shown() {
        // Only the topmost window is searched, so this has to be called while the wanted window is
        // on top. An empty stack or a window without a T gives null.
        QWidget* top = stack().topMost();
        if (!top) return nullptr;
        // The views are not all Q_OBJECTs: found by their C++ type.
        for (QWidget* w : top->findChildren<QWidget*>())
            if (T* view = dynamic_cast<T*>(w)) return view;
        return nullptr;
    }
    // Gives the chooser's rows from top to bottom, leaving out hidden ones. The order of child
    // widgets need not match their place on screen, so they are sorted by y, and list index i then
    // stands for the i-th row seen. The pointers should not be kept across a click, as the rows
    // may change.
    QList<QWidget*> chooserRows(marketColumnScreen* screen) {
        QList<QWidget*> rows;
        for (QWidget* w :
             screen->rowsBox()->findChildren<QWidget*>(QStringLiteral("columnRow"), Qt::FindDirectChildrenOnly))
            if (!w->isHidden()) rows << w;
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return rows;
    }
    // The space and the slash in the symbol both need escaping in the chart address. Without this
    // call the watch has no selected row and opens no chart.
    void selectRow() {
        watch->selectedSymbolData = MarketWatchController::SymbolData{};
        watch->selectedSymbolData->symbol = QStringLiteral("NIFTY 50/CE");
        watch->selectedSymbolData->symbolId = Num::integer(7);
    }

    MarketWatchController* watch = nullptr;
};

TEST_F(WatchWindowsViewTest, TickingAColumnInTheChooserHidesItInTheWatchAtOnce) {
    popUpFunctions::showMarketColumnPopUp();
    auto* screen = shown<marketColumnScreen>();
    ASSERT_TRUE(screen);
    const QList<QWidget*> rows = chooserRows(screen);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2]->findChild<QLabel*>(QStringLiteral("columnTitle"))->text(), "LTP");
    auto* box = rows[2]->findChild<QCheckBox*>(QStringLiteral("columnCheck"));
    ASSERT_TRUE(box && box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    // The tick reaches the watch without Save, and is checked straight after the click; the
    // chooser's own picture may follow later.
    EXPECT_FALSE(watch->columnList[2].isSelected);
    EXPECT_TRUE(waitUntil([&] {
        const QList<QWidget*> now = chooserRows(screen);
        // The size is tested first, because now[2] would be out of range while fewer rows exist.
        return now.size() == 4 && !now[2]->findChild<QCheckBox*>("columnCheck")->isChecked();
    }));

    // Cancel closes and removes the chooser; the tick stays.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("columnCancel")), Qt::LeftButton);
    // The window may leave the stack some time after the click, so the controller's removal is
    // checked only once the stack is empty.
    EXPECT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    EXPECT_FALSE(core->registry().isRegistered<MarketColumnController>());
    EXPECT_FALSE(watch->columnList[2].isSelected);
}

// A ticked box in the chooser shows its tick: white inside the blue of its box, and not the picture of
// an unticked one.
TEST_F(WatchWindowsViewTest, ATickedBoxInTheChooserDrawsItsTick) {
    popUpFunctions::showMarketColumnPopUp();
    auto* screen = shown<marketColumnScreen>();
    ASSERT_TRUE(screen);
    QList<QWidget*> rows = chooserRows(screen);
    ASSERT_EQ(rows.size(), 4);
    // Looks the box up anew on each use, so that no pointer from before a click is used after it.
    const auto boxAt = [&](int row) { return chooserRows(screen)[row]->findChild<QCheckBox*>("columnCheck"); };
    ASSERT_TRUE(boxAt(2)->isChecked());
    const QImage ticked = boxAt(2)->grab().toImage();
    QStyleOptionButton option;
    option.initFrom(boxAt(2));
    // The style tells where in the widget the box itself is drawn. A width of at least 12 leaves 6
    // pixels once 3 are cut from each side below.
    const QRect mark = boxAt(2)->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, boxAt(2));
    ASSERT_GE(mark.width(), 12);

    const struct {
        const char* what;
        bool white;
    } inks[] = {{"the box's blue", false}, {"the white tick", true}};
    const QImage image = ticked.convertToFormat(QImage::Format_RGB32);
    const qreal ratio = ticked.devicePixelRatio();
    // The grabbed image is in device pixels, so widget coordinates are multiplied by the ratio: a
    // mark starting at 10 gives (10 + 3) * 2 = 26 at ratio 2. The inset of 3 keeps the border of
    // the box out of the count.
    const QRect inner(QPoint(int((mark.left() + 3) * ratio), int((mark.top() + 3) * ratio)),
                      QPoint(int((mark.right() - 3) * ratio), int((mark.bottom() - 3) * ratio)));
    for (const auto& ink : inks) {
        int count = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QColor px = image.pixelColor(x, y);
                // Ranges are used instead of exact colours because smoothed edges blend the two. A
                // blended pixel such as red 150, green 180, blue 255 counts as neither white nor
                // blue.
                const bool white = px.red() > 230 && px.green() > 230 && px.blue() > 230;
                const bool blue = px.blue() > 200 && px.red() < 90;
                if (ink.white ? white : blue) ++count;
            }
        EXPECT_GE(count, 4) << ink.what;
    }

    QTest::mouseClick(boxAt(2), Qt::LeftButton);
    // The row count guards boxAt(2), which indexes the list without a check of its own.
    ASSERT_TRUE(waitUntil([&] { return chooserRows(screen).size() == 4 && !boxAt(2)->isChecked(); }));
    EXPECT_NE(boxAt(2)->grab().toImage(), ticked);
}

TEST_F(WatchWindowsViewTest, ATickKeepsTheChoosersScrollPositionAndTheTickedRowInView) {
    // More columns than the chooser shows at once.
    for (int i = 4; i < 40; ++i) {
        // The loop adds 36 columns to the four from SetUp(), which makes 40, and each new title
        // carries its own index.
        ColumnItem c;
        c.title = QStringLiteral("COLUMN %1").arg(i);
        c.width = 100;
        c.screenId = MarketWatchController::screenId;
        c.columnId = QStringLiteral("30-%1").arg(i);
        watch->columnList.push_back(c);
    }
    popUpFunctions::showMarketColumnPopUp();
    auto* screen = shown<marketColumnScreen>();
    ASSERT_TRUE(screen);
    auto* scroll = screen->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    // The scroll range is known only after layout. More than four row heights keeps the tested
    // positions well apart.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 4 * marketColumnScreen::rowHeight; }));
    // A row counts only when it is wholly visible. In a viewport 300 high, a row 30 high at y 280
    // does not, since 280 + 30 is 310.
    const auto inView = [&](QWidget* row) {
        const int top = row->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        return top >= 0 && top + row->height() <= scroll->viewport()->height();
    };

    struct Case {
        const char* name;
        // A function, so that the scroll bar's maximum is read when the case runs and not when the
        // table is made.
        std::function<int()> at;
    };
    // The first position stops half a row short of the end, so a list that jumped to the end or to
    // a whole row after the tick would be noticed.
    const Case cases[] = {
        {"near the bottom", [&] { return bar->maximum() - marketColumnScreen::rowHeight / 2; }},
        {"at the bottom", [&] { return bar->maximum(); }},
        {"in the middle", [&] { return bar->maximum() / 2; }},
        {"at the top", [] { return 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(c.at());
        // Read back from the bar, because it limits a value to its range.
        const int value = bar->value();
        // The lowest row wholly in view, the one a user near the bottom taps.
        QList<QWidget*> rows = chooserRows(screen);
        ASSERT_EQ(rows.size(), 40);
        // The loop does not stop at the first match, so index ends on the lowest row that fits and
        // stays -1 if none does.
        int index = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (inView(rows[i])) index = i;
        ASSERT_GE(index, 0);
        auto* box = rows[index]->findChild<QCheckBox*>(QStringLiteral("columnCheck"));
        // Two cases may hit the same row, so the test looks for a change from this value and not
        // for an unticked box.
        const bool wasShown = watch->columnList[static_cast<std::size_t>(index)].isSelected;
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_NE(watch->columnList[static_cast<std::size_t>(index)].isSelected, wasShown);
        ASSERT_TRUE(waitUntil([&] {
            const QList<QWidget*> now = chooserRows(screen);
            return now.size() == 40 && now[index]->findChild<QCheckBox*>("columnCheck")->isChecked() != wasShown;
        }));
        // Let the list lay itself out again, as it would before the next paint.
        finishTurn();
        QApplication::processEvents();
        // The value must be exactly the one from before the click, even if the rows were laid out
        // again.
        EXPECT_EQ(bar->value(), value);
        const QList<QWidget*> now = chooserRows(screen);
        EXPECT_TRUE(inView(now[index]));
        // The title still matches the column at this index, so no row has changed its place.
        EXPECT_EQ(now[index]->findChild<QLabel*>("columnTitle")->text(), watch->columnList[index].toString());
    }
}

TEST_F(WatchWindowsViewTest, ARowDraggedByItsHandleMovesInTheChooserOnly) {
    popUpFunctions::showMarketColumnPopUp();
    auto* screen = shown<marketColumnScreen>();
    ASSERT_TRUE(screen);
    QList<QWidget*> rows = chooserRows(screen);
    ASSERT_EQ(rows.size(), 4);
    QWidget* handle = rows[1]->findChild<QWidget*>(QStringLiteral("columnDragHandle"));
    ASSERT_TRUE(handle);
    // Pressed on SYMBOL's handle, released in the lower half of LTP's row: drop index 3.
    const QPoint target = rows[2]->mapToGlobal(QPoint(rows[2]->width() / 2, rows[2]->height() * 3 / 4));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(15, 15));
    // The release is built by hand because its target lies outside the handle: the handle that was
    // pressed receives it, with the position given both in its own coordinates and on the screen.
    QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(target), target, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    MarketColumnController* c = core->registry().find<MarketColumnController>();
    ASSERT_TRUE(c);
    // Drop index 3 is counted while SYMBOL is still at 1. Taking it out moves LTP from 2 to 1, and
    // SYMBOL goes in at 2, which gives ARROW, LTP, SYMBOL, OPEN.
    EXPECT_EQ(c->columnAt(1)->toString(), "LTP");
    EXPECT_EQ(c->columnAt(2)->toString(), "SYMBOL");
    EXPECT_EQ(watch->columnList[1].toString(), "SYMBOL") << "the watch waits for Save";
    EXPECT_TRUE(waitUntil([&] {
        const QList<QWidget*> now = chooserRows(screen);
        return now.size() == 4 && now[2]->findChild<QLabel*>("columnTitle")->text() == "SYMBOL";
    }));

    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("columnSave")), Qt::LeftButton);
    // A new order reaches the watch with Save, unlike a tick, which reaches it at once.
    EXPECT_EQ(watch->columnList[2].toString(), "SYMBOL");
    EXPECT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    EXPECT_FALSE(core->registry().isRegistered<MarketColumnController>());
}

TEST_F(WatchWindowsViewTest, TheFontListsPaintTheChosenRowsBlue) {
    popUpFunctions::showFontChangePopup();
    auto* screen = shown<FontChangeScreen>();
    ASSERT_TRUE(screen);
    const QColor blue(0xFF2173FD);
    // Returns the row painted as chosen, or -1 if there is none. A second blue row, or one without
    // white text, fails inside the loop, so each call also checks that the choice is unique.
    auto chosen = [&](QListWidget* list) {
        int row = -1;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->background().color() == blue) {
                EXPECT_EQ(row, -1) << "one chosen row";
                EXPECT_EQ(list->item(i)->foreground().color(), QColor(Qt::white));
                row = i;
            }
        }
        return row;
    };
    EXPECT_EQ(chosen(screen->familyList()), 0);
    EXPECT_EQ(chosen(screen->styleList()), 0);
    EXPECT_EQ(chosen(screen->sizeList()), 0);
    EXPECT_EQ(screen->styleList()->count(), 10);

    QListWidget* families = screen->familyList();
    // Another family brings its own styles, so the list goes from 10 entries to 3 and its choice
    // returns to row 0.
    QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualItemRect(families->item(4)).center());
    EXPECT_EQ(chosen(screen->familyList()), 4);
    EXPECT_EQ(screen->styleList()->count(), 3);
    EXPECT_EQ(chosen(screen->styleList()), 0);
    QListWidget* styles = screen->styleList();
    QTest::mouseClick(styles->viewport(), Qt::LeftButton, {}, styles->visualItemRect(styles->item(2)).center());
    EXPECT_EQ(chosen(screen->styleList()), 2);
    EXPECT_EQ(screen->styleList()->item(2)->text(), "Regular");

    // Cancel closes; the controller and its choices stay for the next opening.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("fontCancel")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    popUpFunctions::showFontChangePopup();
    // The first screen was closed, so the new one has to be looked up, and its lists must start
    // from the kept choices.
    auto* again = shown<FontChangeScreen>();
    ASSERT_TRUE(again);
    EXPECT_EQ(chosen(again->familyList()), 4);
    EXPECT_EQ(chosen(again->styleList()), 2);
    // The choices were made without saving, so the watch still has its default style.
    EXPECT_EQ(watch->fontStyle, MarketWatchController::defaultFontStyle);
}

TEST_F(WatchWindowsViewTest, TheChartIndicatorFollowsThePageLoader) {
    // The openers and the factory are both in place before a chart is asked for, since the loader
    // is made when the chart opens.
    watchWindows::installOpeners();
    ChartPageLoader::setFactory([] { return std::make_unique<FakeChartLoader>(); });
    watch->getHistoryList();
    EXPECT_EQ(stack().count(), 0) << "no selected row: no chart";

    selectRow();
    watch->getHistoryList();
    auto* screen = shown<ChartPopUpScreen>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(FakeChartLoader::last);
    // The symbol "NIFTY 50/CE" becomes "NIFTY%2050%2FCE": the slash is escaped as well, so the
    // symbol stays a single part of the path.
    EXPECT_EQ(FakeChartLoader::last->loaded.toEncoded(),
              core->settings().chartBaseUrl.toEncoded() + "/cs-chart/NIFTY%2050%2FCE");
    EXPECT_TRUE(screen->indicator()->isVisible());

    struct Step {
        const char* event;
        int progress;
        bool loading;
    };
    // The steps run in order on one screen, each starting from the state the last one left.
    // Progress of 99 still counts as loading and 100 ends it, while progress of 10 after
    // "finished" turns loading on again.
    const Step steps[] = {{"progress", 40, true}, {"progress", 100, false}, {"started", 0, true},
                          {"progress", 99, true}, {"finished", 0, false},   {"progress", 10, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.event << " " << s.progress);
        const std::string event = s.event;
        // The number is sent with "progress" alone; for the other events it only appears in the
        // trace.
        if (event == "progress") emit FakeChartLoader::last->loadProgress(s.progress);
        if (event == "started") emit FakeChartLoader::last->loadStarted();
        if (event == "finished") emit FakeChartLoader::last->loadFinished(true);
        // The controller's state and the visible indicator are checked together, as they must
        // agree after each signal.
        EXPECT_EQ(watch->isChartLoading(), s.loading);
        EXPECT_EQ(screen->indicator()->isVisible(), s.loading);
    }
}

TEST_F(WatchWindowsViewTest, EveryWayOfClosingScriptInfoLetsTheWatchKeysWorkAgain) {
    selectRow();
    // The same watch goes through all three rounds, so each way of closing has to leave it ready
    // for the next opening.
    for (const char* way : {"close button", "tap outside", "Escape"}) {
        SCOPED_TRACE(way);
        // The flag is set by hand in each round, so the false expected at the end must come from
        // the closing.
        watch->isScriptPopupOpen = true;
        popUpFunctions::showScriptInfoPopup();
        auto* screen = shown<MArketWatchScriptInfoPopUpScreen>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->rows()->rowCount(), 11);
        const std::string w = way;
        if (w == "close button") {
            auto* close = screen->findChild<QAbstractButton*>();
            ASSERT_TRUE(close);
            QTest::mouseClick(close, Qt::LeftButton);
        } else if (w == "tap outside") {
            // The window's parent takes the click, at a point near its corner and outside the
            // window.
            QWidget* layer = stack().topMost()->parentWidget();
            QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            stack().closeTopOnEscape();
        }
        EXPECT_TRUE(waitUntil([&] { return stack().count() == 0; }));
        EXPECT_FALSE(watch->isScriptPopupOpen);
    }
}

}  // namespace

}  // namespace watch_windows_view_test

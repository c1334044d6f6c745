#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "core/AppCore.h"
#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "support/SessionTest.h"
#include "support/TestSettings.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchGrid.h"
#include "ui/widgets/Fonts.h"

namespace market_watch_grid_test {

namespace {

using QuotePtr = MarketWatchController::QuotePtr;

void sendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void click(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(w, QEvent::MouseButtonPress, at, button, button);
    sendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Drags from one point to another in a few steps, as a hand does.
void drag(QWidget& w, QPoint from, QPoint to) {
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        sendMouse(w, QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Collects what the grid paints.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

QStringList symbols(const WatchRows::List& list) {
    QStringList out;
    for (const QuotePtr& q : list) out << q->symbol;
    return out;
}

// A quote of the stream with the same values as the rows start with, but `ltp`.
SocketService::Message streamQuote(const QString& symbol, double ltp) {
    SocketService::Message m;
    m.status = true;
    m.data.emplace();
    m.data->symbol = symbol;
    m.data->name = symbol;
    m.data->ltp = Num::real(ltp);
    m.data->bid = Num::real(100);
    m.data->ask = Num::real(101);
    return m;
}

// A grid on a watch of five rows (the third a separator) and six shown columns, with no server.
class MarketWatchGridViewTest : public testing::Test {
protected:
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        watch = std::make_unique<MarketWatchController>(clock);
        watch->fontSize = 14;
        const std::vector<std::pair<QString, double>> columns = {
            {"ARROW", 30}, {"SYMBOL", 120}, {"STRIKE PRICE", 155}, {"BUY PRICE", 102},
            {"LTP", 102},  {"OPEN", 102},   {"NET CHANGE", 120}};
        for (const auto& [title, width] : columns) {
            BaseController::ColumnItem c;
            c.title = title;
            c.width = c.updatedWidth = width;
            c.isSelected = title != "STRIKE PRICE";
            watch->columnList.push_back(c);
        }
        std::vector<watchRows::WatchRow> rows;
        for (const QString& s : QStringList{"A", "B", "", "C", "D"}) {
            watchRows::WatchRow row = watchRows::blankRow();
            for (const QuotePtr& q : {row.script, row.previous}) {
                q->symbol = s;
                q->name = q->masterName = s;
                q->ltp = Num::real(100.5);
                q->bid = Num::real(100);
                q->ask = Num::real(101);
            }
            rows.push_back(row);
        }
        watch->rows.insert(0, std::move(rows));
        grid = std::make_unique<MarketWatchGrid>(*watch);
        grid->resize(1000, 400);
        grid->installEventFilter(&recorder);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        settle();
    }
    void TearDown() override {
        grid.reset();
        watch.reset();
        core.reset();
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    QPoint middleOf(int row) const { return grid->rowRect(row).center(); }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    std::unique_ptr<MarketWatchController> watch;
    std::unique_ptr<MarketWatchGrid> grid;
    PaintRecorder recorder;
};

TEST_F(MarketWatchGridViewTest, RowsAndCellsStandWhereTheFontAndColumnWidthsPutThem) {
    // Rows 24 high at 14 points; the separator 30 high and 96.5 % of the window wide.
    EXPECT_EQ(grid->rowRect(0), QRect(0, 0, 608, 24));
    EXPECT_EQ(grid->rowRect(1), QRect(0, 24, 608, 24));
    EXPECT_EQ(grid->rowRect(2), QRect(0, 48, 965, 30));
    EXPECT_EQ(grid->rowRect(3).top(), 78);
    // A cell is its column's width + 5.2; a hidden column takes no room.
    EXPECT_EQ(grid->cellRect(1, "ARROW"), QRect(0, 24, 36, 24));
    EXPECT_EQ(grid->cellRect(1, "SYMBOL"), QRect(35, 24, 126, 24));
    EXPECT_EQ(grid->cellRect(1, "BUY PRICE").left(), 160);
    EXPECT_TRUE(grid->cellRect(1, "STRIKE PRICE").isEmpty());
    EXPECT_TRUE(grid->cellRect(2, "SYMBOL").isEmpty()) << "a separator has no cells";

    EXPECT_EQ(grid->rowAt({10, 60}), 2);
    EXPECT_EQ(grid->rowAt({10, 399}), -1);
    // The gap a drop lands in: above or below the middle of the row under the pointer.
    EXPECT_EQ(grid->dropSlotAt({10, 5}), 0);
    EXPECT_EQ(grid->dropSlotAt({10, 20}), 1);
    EXPECT_EQ(grid->dropSlotAt({10, 70}), 3);
    EXPECT_EQ(grid->dropSlotAt({10, 399}), 5);

    // Another font size: the next rebuild lays the rows out again; any size outside 7 to 18 gives 25.
    watch->fontSize = 20;
    watch->update();
    EXPECT_EQ(grid->rowRect(1), QRect(0, 25, 608, 25));
    EXPECT_EQ(grid->rowRect(2).height(), 30);
}

TEST_F(MarketWatchGridViewTest, AQuoteRepaintsOnlyTheCellsItChanged) {
    // A first quote as the rows already show (only the time differs), so nothing is coloured.
    watch->listenScriptFromSocket(streamQuote("B", 100.5));
    settle();
    recorder.painted = QRegion();
    recorder.paints = 0;

    watch->listenScriptFromSocket(streamQuote("B", 100.75));
    ASSERT_TRUE(waitUntil([&] { return recorder.paints > 0; }));
    settle();
    EXPECT_TRUE(recorder.painted.contains(grid->cellRect(1, "LTP")));
    for (const char* title : {"ARROW", "SYMBOL", "BUY PRICE", "OPEN", "NET CHANGE"})
        EXPECT_FALSE(recorder.painted.intersects(grid->cellRect(1, title).adjusted(1, 0, -1, 0))) << title;
    for (const int row : {0, 2, 3, 4}) EXPECT_FALSE(recorder.painted.intersects(grid->rowRect(row))) << row;

    // The next quote leaves the price: its blue goes, so the cell is painted again, and only it.
    recorder.painted = QRegion();
    recorder.paints = 0;
    watch->listenScriptFromSocket(streamQuote("B", 100.75));
    ASSERT_TRUE(waitUntil([&] { return recorder.paints > 0; }));
    settle();
    EXPECT_TRUE(recorder.painted.contains(grid->cellRect(1, "LTP")));
    EXPECT_FALSE(recorder.painted.intersects(grid->cellRect(1, "OPEN").adjusted(1, 0, -1, 0)));

    // A new high colours the whole row.
    recorder.painted = QRegion();
    SocketService::Message high = streamQuote("B", 100.75);
    high.data->high = Num::real(200);
    watch->listenScriptFromSocket(std::move(high));
    ASSERT_TRUE(waitUntil([&] { return recorder.painted.contains(grid->rowRect(1)); }));

    // A row scrolled out of view is not painted for its quote.
    watch->verticalScrollController.maxOffset = 400;
    grid->resize(1000, 40);
    watch->verticalScrollController.offset.set(60);
    settle();
    recorder.painted = QRegion();
    recorder.paints = 0;
    watch->listenScriptFromSocket(streamQuote("A", 99));
    settle();
    EXPECT_EQ(recorder.paints, 0);
}

TEST_F(MarketWatchGridViewTest, AQuoteStandingForSeveralRepaintsItsWholeRow) {
    watch->listenScriptFromSocket(streamQuote("B", 100.5));
    settle();
    recorder.painted = QRegion();
    recorder.paints = 0;

    // The row shows 100.5; the two quotes merged both say 100.75, so against its previous quote the
    // newest changed nothing, yet the row must show the new price.
    SocketService::Message merged = streamQuote("B", 100.75);
    merged.previousData = std::make_shared<const watchCells::Quote>(*streamQuote("B", 100.75).data);
    watch->listenScriptFromSocket(std::move(merged));
    ASSERT_TRUE(waitUntil([&] { return recorder.painted.contains(grid->rowRect(1)); }));
    settle();
    for (const int row : {0, 2, 3, 4}) EXPECT_FALSE(recorder.painted.intersects(grid->rowRect(row))) << row;
}

TEST_F(MarketWatchGridViewTest, AFontChangePaintsAsAGridMadeInThatFont) {
    // A price column narrow enough that "100.5" fits it at 7 points and must be cut short at 18.
    for (BaseController::ColumnItem& c : watch->columnList)
        if (c.title == "LTP") c.width = c.updatedWidth = 50;
    const int room = 50 - 2 * 10;
    ASSERT_LE(QFontMetricsF(fonts::face(watch->fontStyle, 7)).horizontalAdvance("100.5"), room);
    ASSERT_GT(QFontMetricsF(fonts::face(watch->fontStyle, 18)).horizontalAdvance("100.5"), room);

    watch->fontSize = 7;
    watch->update();
    const QImage small = grid->grab().toImage();
    watch->fontSize = 18;
    watch->update();
    const QImage large = grid->grab().toImage();

    MarketWatchGrid fresh(*watch);
    fresh.resize(grid->size());
    EXPECT_EQ(large, fresh.grab().toImage()) << "nothing measured in the old font is drawn in the new one";
    EXPECT_NE(large, small);
}

TEST_F(MarketWatchGridViewTest, APressAndTapSelectAndASecondaryClickAsksForTheMenu) {
    QSignalSpy tapped(grid.get(), &MarketWatchGrid::tapped);
    QSignalSpy menu(grid.get(), &MarketWatchGrid::contextMenuRequested);

    click(*grid, middleOf(3), Qt::RightButton);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 3);
    EXPECT_EQ(menu.at(0).at(1).toPoint(), grid->mapToGlobal(middleOf(3)));
    EXPECT_EQ(watch->selectedScriptIndex, -1) << "the menu selects nothing by itself";
    EXPECT_EQ(tapped.count(), 0);

    click(*grid, middleOf(2));
    EXPECT_EQ(tapped.count(), 1);
    EXPECT_EQ(watch->selectedScriptIndex, 2) << "a separator is selected too";
    click(*grid, middleOf(1));
    EXPECT_EQ(watch->selectedScriptIndex, 1);
    EXPECT_EQ(watch->selectedScript()->symbol, "B");
    // Below the rows: the menu closes, the selection stays.
    click(*grid, {10, 380});
    EXPECT_EQ(tapped.count(), 3);
    EXPECT_EQ(watch->selectedScriptIndex, 1);
    click(*grid, {10, 380}, Qt::RightButton);
    EXPECT_EQ(menu.count(), 1);
}

TEST_F(MarketWatchGridViewTest, SelectingARowLeavesEveryOtherRowsQuoteUnchanged) {
    for (const char* s : {"A", "B", "C", "D"}) watch->listenScriptFromSocket(streamQuote(s, 100.5));
    click(*grid, middleOf(0));
    // A quote for the selected symbol: the selection now shares row A's record.
    watch->listenScriptFromSocket(streamQuote("A", 150));
    ASSERT_EQ(watch->selectedScript(), watch->rows.at(0));

    struct Seen {
        QString symbol;
        Num ltp;
    };
    std::vector<Seen> before;
    for (const QuotePtr& q : watch->arrScript()) before.push_back({q->symbol, q->ltp});
    for (const int row : {3, 1, 4}) {
        click(*grid, middleOf(row));
        ASSERT_EQ(watch->selectedScriptIndex, row);
        for (int i = 0; i < watch->rows.size(); ++i) {
            EXPECT_EQ(watch->rows.at(i)->symbol, before[i].symbol) << "row " << i;
            EXPECT_EQ(watch->rows.at(i)->ltp, before[i].ltp) << "row " << i;
            EXPECT_NE(watch->rows.at(i), watch->selectedScript());
        }
    }
    EXPECT_EQ(watch->selectedScript()->symbol, "D");
}

TEST_F(MarketWatchGridViewTest, ScrollingKeepsTheRangesTrueAndMovesWhatIsShown) {
    watch->gridWidth = 1500;
    grid->resize(600, 60);
    settle();
    ASSERT_TRUE(watch->horizontalScrollController.maxOffset);
    EXPECT_DOUBLE_EQ(*watch->horizontalScrollController.maxOffset, 1500 + 50 - 600);
    EXPECT_DOUBLE_EQ(*watch->verticalScrollController.maxOffset, 24 * 4 + 30 - 60);

    watch->verticalScrollController.offset.set(30);
    watch->horizontalScrollController.offset.set(35);
    EXPECT_EQ(grid->rowAt({10, 0}), 1);
    EXPECT_EQ(grid->cellRect(1, "SYMBOL").topLeft(), QPoint(0, -6));

    // The wheel stops at both ends.
    QWheelEvent down(QPointF(10, 10), QPointF(grid->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -1200),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &down);
    EXPECT_DOUBLE_EQ(watch->verticalScrollController.offset(), 24 * 4 + 30 - 60);
    QWheelEvent up(QPointF(10, 10), QPointF(grid->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, 1200), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &up);
    EXPECT_DOUBLE_EQ(watch->verticalScrollController.offset(), 0);

    // Fewer rows: the position comes back within the range.
    watch->verticalScrollController.offset.set(66);
    watch->rows.remove(4);
    watch->rows.remove(3);
    EXPECT_DOUBLE_EQ(*watch->verticalScrollController.maxOffset, 24 * 2 + 30 - 60);
    EXPECT_DOUBLE_EQ(watch->verticalScrollController.offset(), 18);
}

// The grid on client1's watch against the stand-in: a dragged row's new order reaches the tab's table.
class MarketWatchGridStoreTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
    }
    void TearDown() override {
        grid.reset();
        core->registry().clear();
        SessionTest::TearDown();
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    std::unique_ptr<MarketWatchGrid> grid;
};

TEST_F(MarketWatchGridStoreTest, ADraggedRowIsStoredInItsNewPlace) {
    auto fresh = std::make_unique<MarketWatchController>(clock);
    fresh->screenSize = [] { return QSizeF(1920, 1080); };
    MarketWatchController& w = *core->registry().put(std::move(fresh));
    clock->advance(MarketWatchController::startDelayMs);
    ASSERT_TRUE(waitUntil([&] { return !w.isTabLoading() && !w.arrTabSymbol().empty(); }));
    clock->advance(MarketWatchController::storeDelayMs);
    ASSERT_GE(w.rows.size(), 5);
    ASSERT_FALSE(w.columnList.empty());

    grid = std::make_unique<MarketWatchGrid>(w);
    grid->resize(1200, 600);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    click(*grid, grid->rowRect(2).center());
    ASSERT_EQ(w.selectedScriptIndex, 2);

    QStringList expected = symbols(w.arrScript());
    expected.move(0, 3);
    // From row 0 to the lower half of row 3: the row lands at 3.
    const QRect target = grid->rowRect(3);
    drag(*grid, grid->rowRect(0).center(), {target.center().x(), target.bottom() - 2});
    EXPECT_EQ(symbols(w.arrScript()), expected);
    EXPECT_EQ(symbols(w.arrPreviousScript()), expected);
    EXPECT_EQ(w.selectedScriptIndex, -1);

    clock->advance(MarketWatchController::storeDelayMs);
    QStringList stored;
    for (const StoredScript& s : core->db().readScripts("1")) stored << s.scriptId;
    EXPECT_EQ(stored, expected);
}

}  // namespace

}  // namespace market_watch_grid_test

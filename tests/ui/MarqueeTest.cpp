#include <gtest/gtest.h>

#include <QEvent>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>
#include <vector>

#include "support/Wait.h"
#include "ui/shell/MainContainerScreen.h"

namespace marquee_test {

namespace {

class PaintCount : public QObject {
public:
    int paints = 0;
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return QObject::eventFilter(watched, event);
    }
};

// A line of 600 shown, its paints counted.
class MarqueeTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(600, 40);
        line = new Marquee(&window);
        line->setGeometry(0, 0, 600, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        line->installEventFilter(&count);
    }

    QWidget window;
    Marquee* line = nullptr;
    PaintCount count;
};

// A short message scrolls at 5 pixels a second on a tick of about 30 a second: it is painted again
// only on the ticks that moved it a whole pixel.
TEST_F(MarqueeTest, ASlowMessageIsRepaintedOnlyWhenItMovesAPixel) {
    auto* timer = line->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);

    line->setText(QStringLiteral("Market opens at 9:15"));
    ASSERT_EQ(line->speed(), 5);
    QSignalSpy ticks(timer, &QTimer::timeout);
    ASSERT_TRUE(waitUntil([&] { return count.paints > 0; }));
    count.paints = 0;
    ASSERT_TRUE(waitUntil([&] { return ticks.count() >= 13; }, 20000));
    finishTurn();
    const int interval = timer->interval();
    // The whole pixels the ticks so far moved it, and one more for a paint still on its way.
    const int pixels = static_cast<int>(ticks.count() * line->speed() * interval / 1000.0);
    EXPECT_GE(count.paints, 1);
    EXPECT_LE(count.paints, pixels + 1) << ticks.count() << " ticks";
}

// A step of the text repaints where the text was and is, not the whole line: whatever lies over the
// line (a window's barrier) is then not painted again for it either.
TEST_F(MarqueeTest, AStepRepaintsTheTextsPlaceAlone) {
    line->setText(QStringLiteral("Market opens at 9:15"));
    // A new text paints the whole line once.
    ASSERT_TRUE(waitUntil([&] { return !count.regions.empty(); }));
    EXPECT_EQ(count.regions.front().boundingRect(), line->rect());
    count.regions.clear();
    ASSERT_TRUE(waitUntil([&] { return count.regions.size() >= 2; }, 20000));
    for (const QRegion& region : count.regions) {
        const QRect r = region.boundingRect();
        EXPECT_LT(r.width(), 300) << "a short text's step, not the whole line";
        // A slow text has only just come in from the right edge.
        EXPECT_GT(r.left(), 400);
        EXPECT_EQ(r.height(), 40);
    }
}

}  // namespace

}  // namespace marquee_test

#include <gtest/gtest.h>

#include <QEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include "support/Wait.h"
#include "ui/shell/MainContainerScreen.h"

namespace marquee_test {

namespace {

class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A short message scrolls at 5 pixels a second on a tick of about 30 a second: it is painted again
// only on the ticks that moved it a whole pixel.
TEST(MarqueeTest, ASlowMessageIsRepaintedOnlyWhenItMovesAPixel) {
    QWidget window;
    window.resize(600, 40);
    auto* line = new Marquee(&window);
    line->setGeometry(0, 0, 600, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintCount count;
    line->installEventFilter(&count);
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

}  // namespace

}  // namespace marquee_test

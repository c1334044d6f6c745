#include <gtest/gtest.h>

#include <QWidget>
#include <QtTest/QTest>
#include <random>

#include "support/Wait.h"
#include "ui/widgets/FramePacer.h"

namespace frame_pacer_test {

namespace {

class CountingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The pacer's clock is the test's: a frame ends when the test moves the clock on, never because the
// machine was slow. Its frame timer stays real, so a frame's end is asked for again after this long.
constexpr int frameMs = 50;

// A repaint request the window gets now: with its frame over, whatever is still dirty paints in it.
void askForRepaintNow(QWidget& window) {
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &request);
}

TEST(FramePacerTest, ARepaintWithinAFrameWaitsForItsEndAndNoChangeIsLost) {
    QWidget window;
    window.resize(200, 100);
    auto* cell = new CountingWidget(&window);
    cell->setGeometry(0, 0, 50, 20);
    qint64 now = 0;
    FramePacer pacer(&window, frameMs, [&] { return now; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return cell->paints > 0; }));
    now += frameMs;

    // The first change of a frame paints at once.
    const int before = cell->paints;
    const int heldBefore = pacer.paintsHeldBack();
    cell->update();
    ASSERT_TRUE(waitUntil([&] { return cell->paints == before + 1; }));
    EXPECT_EQ(pacer.paintsHeldBack(), heldBefore);

    // Changes made within the same frame are held back, then painted together, once.
    for (int i = 0; i < 20; ++i) {
        cell->update();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(cell->paints, before + 1);
    EXPECT_GT(pacer.paintsHeldBack(), heldBefore);
    now += frameMs;
    ASSERT_TRUE(waitUntil([&] { return cell->paints == before + 2; }));
    now += frameMs;
    askForRepaintNow(window);
    EXPECT_EQ(cell->paints, before + 2) << "nothing left to paint";
}

TEST(FramePacerTest, OnlyTheWindowsOwnRepaintRequestsArePaced) {
    QWidget window;
    window.resize(200, 100);
    // A clock that never moves: after its first paint the window's frame never ends.
    FramePacer pacer(&window, frameMs, [] { return qint64(0); });
    QWidget other;
    other.resize(100, 100);
    auto* cell = new CountingWidget(&other);
    cell->setGeometry(0, 0, 50, 20);
    window.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(waitUntil([&] { return cell->paints > 0; }));
    for (int i = 1; i <= 3; ++i) {
        const int before = cell->paints;
        cell->update();
        ASSERT_TRUE(waitUntil([&] { return cell->paints > before; })) << "update " << i;
    }
}

// On a busy machine time moves on while the pacer decides: however far the clock has moved from one
// look to the next, every request held back is painted once its frame has ended.
TEST(FramePacerTest, EveryRequestHeldBackIsPaintedHoweverTheClockJumps) {
    QWidget window;
    window.resize(200, 100);
    auto* cell = new CountingWidget(&window);
    cell->setGeometry(0, 0, 50, 20);
    std::mt19937 random(7);
    qint64 now = 0;
    FramePacer pacer(&window, FramePacer::defaultFrameMs,
                     [&] { return now += std::uniform_int_distribution<int>(0, 20)(random); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return cell->paints > 0; }));

    for (int i = 0; i < 60; ++i) {
        const int before = cell->paints;
        cell->update();
        ASSERT_TRUE(waitUntil([&] { return cell->paints > before; })) << "request " << i << " never painted";
    }
    EXPECT_GT(pacer.paintsHeldBack(), 0);
}

}  // namespace

}  // namespace frame_pacer_test

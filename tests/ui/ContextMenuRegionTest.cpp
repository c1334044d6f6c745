/*
 * Exercises a widget that opens a menu on a secondary click and calls a tap callback on a plain
 * one. Each test builds one or two regions, clicks them in their own coordinates, then compares
 * three views of the result: the counters raised by the callbacks, the region's own flag, and the
 * menus visible in the window. The shown menu is reached through static functions of the
 * controller, so it is shared by the regions and has to be cleared after each test.
 */
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "support/Printers.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/ContextMenuRegion.h"

namespace context_menu_region_test {

namespace {

class ContextMenuRegionTest : public UiFixture {
protected:
    // The callbacks made for a region capture this record by reference, so it must stay at the
    // same address while the widget or its menu can still call them. The fixture members a and b
    // meet that; a shorter-lived local would not.
    struct Region {
        ContextMenuRegion* widget = nullptr;
        QLabel* child = nullptr;
        int builds = 0;
        int taps = 0;
        std::vector<QPoint> positions;
        int actions = 0;
    };

    // The menu goes first, before the base fixture tears down, so that no shown menu carries over
    // into the next test through the static controller.
    void TearDown() override {
        ContextMenuController::removeAny();
        UiFixture::TearDown();
    }

    // A region of 400 x 300 at `at` in the window, whose child covers only its top-left corner. Its menu
    // has one button whose action hides the menu first and then counts.
    void make(Region& r, const QString& name, QPoint at, bool withTap = true, QWidget* parent = nullptr) {
        r.child = new QLabel(name);
        r.child->setFixedSize(60, 20);
        // The name is copied because the builder runs at a later click, when make() has returned.
        // The position arrives in window coordinates, and the builder only records it: placing the
        // menu is left to the caller.
        auto builder = [&r, name](QWidget* window, QPoint position) {
            ++r.builds;
            r.positions.push_back(position);
            auto* menu = new QWidget(window);
            menu->setObjectName("menu" + name);
            auto* column = new QVBoxLayout(menu);
            auto* item = new QPushButton("Cancel Order", menu);
            item->setObjectName("item");
            column->addWidget(item);
            // With the menu as context object, the connection ends when the menu is destroyed.
            // Counting after the removal shows that the handler runs to its end although it has
            // just hidden its own menu.
            QObject::connect(item, &QPushButton::clicked, menu, [&r] {
                ContextMenuController::removeAny();
                ++r.actions;
            });
            return menu;
        };
        // Stays an empty std::function when no tap is wanted; calling an empty one throws, so the
        // region has to test it first.
        std::function<void()> tap;
        if (withTap) tap = [&r] { ++r.taps; };
        r.widget = new ContextMenuRegion(builder, r.child, tap, parent ? parent : window.get());
        // Pins the 60 x 20 child to the corner, so that a click at (300, 200) lands on the region
        // itself and not on the child.
        r.widget->layout()->setAlignment(r.child, Qt::AlignLeft | Qt::AlignTop);
        r.widget->setGeometry(QRect(at, QSize(400, 300)));
        r.widget->show();
    }

    // The menus visible in the window now.
    QStringList visibleMenus() const {
        QStringList names;
        // Searches all descendants by object name, which the builder starts with "menu". A menu
        // that is hidden but not yet destroyed is still found, hence the visibility test.
        for (QWidget* w : window->findChildren<QWidget*>(QRegularExpression("^menu"))) {
            if (w->isVisible()) names << w->objectName();
        }
        return names;
    }

    static void rightClick(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::RightButton, {}, at); }
    static void leftClick(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }

    Region a;
    Region b;
};

TEST_F(ContextMenuRegionTest, ASecondaryClickOnAnEmptyPartOpensTheMenuAtThePointer) {
    make(a, "A", {20, 30});
    rightClick(a.widget, {300, 200});
    EXPECT_EQ(a.builds, 1);
    ASSERT_EQ(a.positions.size(), 1u);
    // The click point plus the region's origin: 20 + 300 and 30 + 200.
    EXPECT_EQ(a.positions[0], QPoint(320, 230));
    EXPECT_TRUE(a.widget->isMenuShown());
    EXPECT_EQ(visibleMenus(), QStringList({"menuA"}));
    ASSERT_NE(ContextMenuController::shownMenu(), nullptr);
    EXPECT_EQ(ContextMenuController::shownMenu()->pos(), QPoint(320, 230));
}

TEST_F(ContextMenuRegionTest, ASecondaryClickOnTheChildOpensTheMenuToo) {
    make(a, "A", {20, 30});
    rightClick(a.child, {10, 10});
    // The child sits exactly at the region's origin, so (10, 10) in it becomes (20 + 10, 30 + 10);
    // a layout margin would shift this.
    EXPECT_EQ(a.positions, std::vector<QPoint>({QPoint(30, 40)}));
    EXPECT_EQ(visibleMenus(), QStringList({"menuA"}));
}

TEST_F(ContextMenuRegionTest, ASecondSecondaryClickMovesTheOneMenu) {
    make(a, "A", {20, 30});
    rightClick(a.widget, {300, 200});
    rightClick(a.widget, {100, 150});
    // The builder runs again for the second click, and the single visible name shows that the
    // earlier menu is gone.
    EXPECT_EQ(a.builds, 2);
    EXPECT_EQ(visibleMenus(), QStringList({"menuA"}));
    EXPECT_EQ(ContextMenuController::shownMenu()->pos(), QPoint(120, 180));
}

TEST_F(ContextMenuRegionTest, OpeningAnotherRegionsMenuRemovesTheFirst) {
    make(a, "A", {20, 30});
    // The first region ends 420 pixels across, so the two do not overlap and each click reaches
    // one region.
    make(b, "B", {500, 30});
    rightClick(a.widget, {300, 200});
    rightClick(b.widget, {50, 50});
    EXPECT_FALSE(a.widget->isMenuShown());
    EXPECT_TRUE(b.widget->isMenuShown());
    EXPECT_EQ(visibleMenus(), QStringList({"menuB"}));
}

TEST_F(ContextMenuRegionTest, APlainClickInAnotherRegionCallsItsTapAndLeavesTheMenu) {
    make(a, "A", {20, 30});
    make(b, "B", {500, 30});
    rightClick(b.widget, {50, 50});
    leftClick(a.widget, {200, 200});
    EXPECT_EQ(a.taps, 1);
    EXPECT_EQ(b.taps, 0);
    EXPECT_TRUE(b.widget->isMenuShown());
    EXPECT_EQ(visibleMenus(), QStringList({"menuB"}));
}

TEST_F(ContextMenuRegionTest, APlainClickInTheSameRegionCallsItsTapAndHidesItsMenu) {
    make(a, "A", {20, 30});
    rightClick(a.widget, {300, 200});
    // A click on the child counts as a click on its region, for the tap as well as for hiding the
    // menu.
    leftClick(a.child, {5, 5});
    EXPECT_EQ(a.taps, 1);
    EXPECT_FALSE(a.widget->isMenuShown());
    EXPECT_EQ(visibleMenus(), QStringList());
}

TEST_F(ContextMenuRegionTest, APlainClickWithoutTapCallbackOrMenuDoesNothing) {
    make(a, "A", {20, 30}, false);
    leftClick(a.widget, {200, 200});
    EXPECT_EQ(a.builds, 0);
    EXPECT_EQ(visibleMenus(), QStringList());
    EXPECT_EQ(ContextMenuController::shownMenu(), nullptr);
}

TEST_F(ContextMenuRegionTest, AMenuActionHidesTheMenuAndDoesItsWork) {
    make(a, "A", {20, 30});
    rightClick(a.widget, {300, 200});
    auto* item = ContextMenuController::shownMenu()->findChild<QPushButton*>("item");
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_EQ(a.actions, 1);
    EXPECT_FALSE(a.widget->isMenuShown());
    EXPECT_EQ(visibleMenus(), QStringList());
}

TEST_F(ContextMenuRegionTest, TheMenuStaysInsideTheWindow) {
    make(a, "A", {1000, 600});
    rightClick(a.widget, {270, 190});
    QWidget* menu = ContextMenuController::shownMenu();
    ASSERT_NE(menu, nullptr);
    // The builder gets the raw click point, 1000 + 270 and 600 + 190; the shift that keeps the
    // menu inside shows only in its final geometry.
    EXPECT_EQ(a.positions, std::vector<QPoint>({QPoint(1270, 790)}));
    EXPECT_TRUE(window->rect().contains(menu->geometry()));
}

TEST_F(ContextMenuRegionTest, RemovingTheRegionRemovesItsMenu) {
    make(a, "A", {20, 30});
    rightClick(a.widget, {300, 200});
    delete a.widget;
    // Read with no wait, so the region's destruction itself has to drop the menu.
    EXPECT_EQ(ContextMenuController::shownMenu(), nullptr);
    EXPECT_EQ(visibleMenus(), QStringList());
}

TEST_F(ContextMenuRegionTest, ClosingTheWindowThatHoldsTheRegionRemovesItsMenu) {
    auto* page = new QWidget;
    page->resize(600, 400);
    stack().open(page);
    make(a, "A", {0, 0}, true, page);
    rightClick(a.widget, {300, 200});
    ASSERT_EQ(visibleMenus(), QStringList({"menuA"}));
    stack().closeTop();
    // Unlike a direct delete, closing the page may take effect on the region later, so the test
    // waits for the menu to go.
    EXPECT_TRUE(waitUntil([&] { return ContextMenuController::shownMenu() == nullptr; }));
    EXPECT_EQ(visibleMenus(), QStringList());
}

TEST_F(ContextMenuRegionTest, ALongPressOpensNothing) {
    make(a, "A", {20, 30});
    QTest::mousePress(a.widget, Qt::LeftButton, {}, {300, 200});
    // qWait keeps the event loop running, so a long-press timer started by the press would have
    // time to fire.
    QTest::qWait(800);
    QTest::mouseRelease(a.widget, Qt::LeftButton, {}, {300, 200});
    EXPECT_EQ(a.builds, 0);
    EXPECT_EQ(visibleMenus(), QStringList());
}

TEST_F(ContextMenuRegionTest, ADraggedSecondaryPressOpensNothing) {
    make(a, "A", {20, 30});
    QTest::mousePress(a.widget, Qt::RightButton, {}, {100, 100});
    // Released 100 pixels from the press but still inside the region, so it is the distance that
    // must rule the menu out.
    QTest::mouseRelease(a.widget, Qt::RightButton, {}, {200, 100});
    EXPECT_EQ(a.builds, 0);
}

}  // namespace

}  // namespace context_menu_region_test

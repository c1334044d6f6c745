/*
 * Tests the net position window in two groups. PositionsViewTest::open() puts a controller with
 * given rows into the registry and shows a bare PositionScreen, to check the totals row, the
 * summary strip, the filter panel and what two roles see. PositionOrderWindowViewTest opens the
 * whole window through its menu entry and hands keys straight to the key handler, to check how the
 * buy and sell order windows open, validate and close. Profile figures and row values are fixed,
 * so the expected sums can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <functional>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include "core/TradeEventTargets.h"
#include "support/FakeTimeSource.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionKeys.h"
#include "ui/orders/PositionScreen.h"
#include "ui/orders/PositionTotalsRow.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"

namespace positions_view_test {

using positionModelClass::positionListData;

namespace {

// Each row has a price of 100 and a sharing of 30, and asks one more than it bids. A negative
// quantity makes a short position, which the totals value at the ask. The symbolName "SYM1" has no
// space and is the form the test quote uses; the title is "SYM 1".
positionListData pvRow(qint64 symbolId, double quantity, double bid) {
    positionListData row{.symbolId = Num::integer(symbolId),
                         .symbolName = QString("SYM%1").arg(symbolId),
                         .symbolTitle = QString("SYM %1").arg(symbolId),
                         .price = Num::integer(100),
                         .totalQuantity = Num::real(quantity),
                         .ask = Num::real(bid + 1),
                         .bid = Num::real(bid),
                         .exchangeId = Num::integer(2),
                         .exchangeName = QString("NSE"),
                         .profitAndLossSharing = Num::integer(30),
                         .positionUsers = Num::integer(2)};
    return row;
}

}  // namespace

class PositionsViewTest : public UiFixture {
protected:
    void TearDown() override {
        // A test may have set openers that hold its local variables by reference, so they are
        // dropped before a later test could call them.
        popUpFunctions::setUserWindowOpeners({});
        UiFixture::TearDown();
    }
    // Order matters: the profile comes before the controller, the controller's first calls must be
    // over before the test's rows go in, and the rows stand before the screen is built. To call
    // this twice in one test, remove the controller from the registry and reset the screen first.
    void open(int role, std::vector<positionListData> rows) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        profile->userId = Num::integer(40);
        // These give the realised figure the tests expect: 500 + 100 = 600 for role 2 and 500 -
        // 100 = 400 for role 4. The credit of 1000 is not part of either.
        profile->profitLoss = Num::integer(500);
        profile->brokerageTotal = Num::integer(100);
        profile->credit = Num::integer(1000);
        state().ownProfile = profile;
        list = core->registry().put(std::make_unique<PositionController>(std::make_shared<FakeTimeSource>()));
        ASSERT_TRUE(waitUntil([&] { return !list->isApplyLoading() && !list->isApiCallRunning; }));
        list->takeRows(std::move(rows));
        screen = std::make_unique<PositionScreen>();
        screen->resize(1200, 500);
        screen->build();
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        list->update();
    }
    QPoint cellCentre(int row, const QString& title) const {
        QTableView* view = screen->grid()->view();
        const int column = list->dataSource.columnOf(title);
        return view->visualRect(view->model()->index(row, column)).center();
    }

    PositionController* list = nullptr;
    std::unique_ptr<PositionScreen> screen;
};

TEST_F(PositionsViewTest, EachTotalsCellStandsExactlyUnderItsColumn) {
    open(2, {pvRow(1, 10, 110), pvRow(2, -5, 90)});
    ASSERT_TRUE(screen->isGridShown());
    PositionTotalsRow* totals = screen->totalsRow();
    GridFrame* grid = screen->grid();
    QHeaderView* header = grid->view()->horizontalHeader();
    // A cell for every layout column, the hidden check box included (hidden like its column).
    ASSERT_EQ(totals->cellCount(), static_cast<int>(list->columnList.size()));
    EXPECT_TRUE(list->isHiddenTitle("checkBox"));
    ASSERT_NE(totals->cellOf("checkBox"), nullptr);
    EXPECT_FALSE(totals->cellOf("checkBox")->isVisible());
    // The caption stands under EXCH while the check box column is hidden; for a client, who has
    // the check boxes, it is in that column instead.
    EXPECT_EQ(totals->cellOf("EXCH")->text(), "M2M");
    // (110 - 100) x 10 + (91 - 100) x -5 = 145.
    EXPECT_EQ(totals->cellOf("M2M AMT")->text(), "145.00");
    // The rows' sharing of 30 applied to the total, with the sign turned: -(145 x 30 / 100) =
    // -43.50.
    EXPECT_EQ(totals->cellOf("OUR %")->text(), "-43.50");

    // The x range of each shown column's header section, in the totals row's own coordinates.
    const auto columnRange = [&](const QString& title) {
        // The logical index stays the same when a column is dragged elsewhere;
        // sectionViewportPosition() turns it into the current place on screen, scrolling included.
        const int logical = static_cast<int>(grid->model().columnTitles().indexOf(title));
        // Header and totals row each count x from their own left edge, so both are mapped to the
        // screen before the subtraction.
        const int left = header->mapTo(screen.get(), QPoint(header->sectionViewportPosition(logical), 0)).x() -
                         totals->mapTo(screen.get(), QPoint(0, 0)).x();
        return std::pair(left, left + header->sectionSize(logical));
    };
    const auto expectUnderColumns = [&] {
        for (const QString& title : grid->model().columnTitles()) {
            SCOPED_TRACE(title.toStdString());
            QLabel* cell = totals->cellOf(title);
            ASSERT_NE(cell, nullptr);
            const int logical = static_cast<int>(grid->model().columnTitles().indexOf(title));
            ASSERT_EQ(cell->isVisible(), !header->isSectionHidden(logical));
            if (header->isSectionHidden(logical)) continue;
            EXPECT_EQ(std::pair(cell->x(), cell->x() + cell->width()), columnRange(title));
        }
    };
    const auto logicalOf = [&](const char* title) {
        return static_cast<int>(grid->model().columnTitles().indexOf(title));
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The steps add up: each one works on the header as the steps before it left it, so the last
    // check covers a widened, moved, partly hidden and scrolled header at once.
    const Step steps[] = {
        {"as laid out", [] {}},
        {"a stored width", [&] {
             for (auto& item : list->columnList)
                 if (item.title == QString("M2M AMT")) item.updatedWidth = 190;
             list->refreshView();
             ASSERT_EQ(header->sectionSize(logicalOf("M2M AMT")), 190);
         }},
        {"a column dragged wider", [&] { header->resizeSection(logicalOf("SYMBOL"), 260); }},
        {"a column moved", [&] { header->moveSection(header->visualIndex(logicalOf("CMP")), 1); }},
        {"a column hidden", [&] { header->setSectionHidden(logicalOf("BUY QTY"), true); }},
        {"scrolled sideways", [&] {
             // Narrowed so that the columns no longer fit, since only then does the scroll bar get
             // a range. Half of that range is a position at neither end.
             screen->resize(700, 500);
             QScrollBar* bar = grid->view()->horizontalScrollBar();
             ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
             bar->setValue(bar->maximum() / 2);
             ASSERT_GT(bar->value(), 0);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QCoreApplication::processEvents();
        expectUnderColumns();
    }

    // A quote moves the totals in place.
    const QByteArray text = R"({"status":true,"data":{"symbol":"SYM1","bid":120,"ask":121,"ltp":120}})";
    json::Parser parser;
    list->listenPositionScriptFromSocket(SocketService::Message::fromJson(*parser.parseObject(text)));
    // SYM1 now bids 120 and SYM 2 is untouched: (120 - 100) x 10 + (91 - 100) x -5 = 200 + 45 =
    // 245.
    ASSERT_TRUE(waitUntil([&] { return totals->cellOf("M2M AMT")->text() == "245.00"; }));
    // The realised 600 of role 2 plus the open 245.
    EXPECT_TRUE(screen->summaryTexts().contains("Total : 845.00"));
}

TEST_F(PositionsViewTest, TheSummaryStripKeepsItsLabelsWholeAndWrapsWhenNarrow) {
    open(2, {pvRow(1, 10, 110)});
    // Both flags together bring up the action buttons for role 2; they are needed here as
    // obstacles the labels must keep clear of.
    list->isClientTypeApplied = true;
    list->isUserApplied = true;
    list->update();
    ASSERT_TRUE(screen->squareOffButton()->isVisible());
    // The main area's width in the window at each screen width (95 % of it, less the record strip).
    for (const int width : {1366, 1920}) {
        SCOPED_TRACE(width);
        screen->resize(width * 95 / 100, 500);
        QCoreApplication::processEvents();
        QWidget* strip = screen->summaryStrip();
        // The rectangles taken so far, starting with the buttons. geometry() is relative to a
        // button's parent while the labels are mapped to the strip, so the two can be compared
        // only while the buttons are direct children of the strip.
        std::vector<QRect> taken{screen->squareOffButton()->geometry(), screen->rollOverButton()->geometry()};
        for (QLabel* label : strip->findChildren<QLabel*>()) {
            SCOPED_TRACE(label->text().toStdString());
            // Each label and value holds its whole text, inside the strip.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
            const QRect inStrip(label->mapTo(strip, QPoint(0, 0)), label->size());
            EXPECT_TRUE(strip->rect().contains(inStrip));
            // Nothing stands over anything else.
            for (const QRect& other : taken) EXPECT_FALSE(other.intersects(inStrip));
            taken.push_back(inStrip);
        }
    }
}

TEST_F(PositionsViewTest, NetQuantityOpensTheSymbolsPositionsOnlyForAdministrators) {
    std::vector<popUpFunctions::OpenPositionArgs> opened;
    popUpFunctions::UserWindowOpeners openers;
    // Takes the place of the real opener: it records the arguments and opens no window, which is
    // why the popup count must stay 0 below.
    openers.openPosition = [&](const popUpFunctions::OpenPositionArgs& a) { opened.push_back(a); };
    popUpFunctions::setUserWindowOpeners(openers);

    open(2, {pvRow(1, 10, 110), pvRow(7, -5, 90)});
    // Row 1 holds symbol 7, so the id checked below shows that the clicked row's symbol is passed,
    // and neither the first row's nor the row number.
    QTest::mouseClick(screen->grid()->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, "NET QTY"));
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].symbolId->toInt(), 7);
    EXPECT_FALSE(opened[0].userId.has_value());  // no user chosen in the filter
    EXPECT_EQ(opened[0].exchangeId->toInt(), 2);
    EXPECT_EQ(state().openPositionPopupCount, 0) << "the window counts itself";

    // Second round, with role 4. Controller and screen of the first round go before open() makes
    // new ones, and opened is emptied so that an old entry can't pass for a new call.
    core->registry().remove<PositionController>();
    screen.reset();
    opened.clear();
    open(4, {pvRow(1, 10, 110), pvRow(7, -5, 90)});
    QTest::mouseClick(screen->grid()->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, "NET QTY"));
    flushEvents();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(list->selectedPositionIndex(), 1) << "the tap selects the row instead";
}

TEST_F(PositionsViewTest, ActionButtonsShowOnlyWithTheCheckBoxes) {
    open(2, {});
    EXPECT_TRUE(screen->isNotFoundShown());
    // The totals row keeps its cells without any rows and shows zero, not an empty text.
    EXPECT_EQ(screen->totalsRow()->cellOf("M2M AMT")->text(), "0.00");
    EXPECT_FALSE(screen->squareOffButton()->isVisible());
    EXPECT_FALSE(screen->rollOverButton()->isVisible());
    EXPECT_EQ(screen->summaryTexts().first(), "Realised P&L : 600.00");
    // "Roll Type:" and "Username:" for administrators.
    EXPECT_EQ(screen->filterPanel()->labelAt(0)->text(), "Roll Type:");
    EXPECT_EQ(screen->filterPanel()->labelAt(1)->text(), "Username:");

    list->isClientTypeApplied = true;
    list->isUserApplied = true;
    list->update();
    EXPECT_TRUE(screen->squareOffButton()->isVisible());
    EXPECT_TRUE(screen->rollOverButton()->isVisible());
    EXPECT_EQ(screen->squareOffButton()->size(), QSize(180, 35));

    core->registry().remove<PositionController>();
    screen.reset();
    open(4, {pvRow(1, 10, 110)});
    EXPECT_TRUE(screen->squareOffButton()->isVisible());
    EXPECT_EQ(screen->filterPanel()->labelAt(0)->text(), "Exchange:");
    EXPECT_EQ(screen->totalsRow()->cellOf("checkBox")->text(), "M2M");
    EXPECT_EQ(screen->summaryTexts().first(), "Realised P&L : 400.00");
}

TEST_F(PositionsViewTest, TheMenuEntryOpensTheWindowAndClosingItRemovesTheController) {
    auto profile = std::make_shared<myUserListModelClass::UserData>();
    profile->role = Num::integer(4);
    state().ownProfile = profile;
    // Makes the window known both to the menu entries and to the trade event targets; the two are
    // looked up below.
    registerPositionWindows();
    const windowEntries::Entry* entry = windowEntries::find("Net Position");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->controller, std::type_index(typeid(PositionController)));
    EXPECT_EQ(tradeEventTargets::controllerFor(tradeEventTargets::Kind::NetPositions),
              std::type_index(typeid(PositionController)));
    entry->open("Net Position", true);
    auto* c = core->registry().find<PositionController>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isFilterOpen());
    EXPECT_EQ(c->orderWindowType, -1);
    ASSERT_TRUE(stack().closeTop());
    EXPECT_FALSE(core->registry().isRegistered<PositionController>());
    tradeEventTargets::clear();
}

class PositionOrderWindowViewTest : public PositionsViewTest {
protected:
    void SetUp() override {
        PositionsViewTest::SetUp();
        // A clock the tests move by hand becomes the debouncer's time source, so the handling of
        // quick key presses does not depend on real time.
        clock = std::make_shared<FakeTimeSource>();
        main.keyDebouncer.setTimeSource(clock);
    }
    void TearDown() override {
        PositionsViewTest::TearDown();
        // openAsClient() registers the window as a trade event target, so the targets are cleared
        // again after each test.
        tradeEventTargets::clear();
    }
    // The "Net Position" window opened as the menu does, for a client, with one row selected.
    void openAsClient() {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(4);
        state().ownProfile = profile;
        registerPositionWindows();
        const windowEntries::Entry* entry = windowEntries::find("Net Position");
        ASSERT_NE(entry, nullptr);
        entry->open("Net Position", true);
        list = core->registry().find<PositionController>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !list->isApplyLoading() && !list->isApiCallRunning; }));
        // With a lot size of 10 and a bid of 150.5 the order window starts at quantity 10 for one
        // lot and the price text "150.50".
        positionListData row = pvRow(11, 20, 150.5);
        row.lotSize = Num::integer(10);
        list->takeRows({row});
        list->selectPosition(11);
        // Market comes preselected, which is what keeps the price stepper disabled and the
        // validity drop-down shown when the order window is first built.
        list->selectedOrderType.set({QString("Market"), QString("market")});
        list->arrOrderType = {{QString("Market"), QString("market")}, {QString("Limit"), QString("limit")}};
    }
    // Calls the handler directly, so Qt's own delivery to the focused widget plays no part. The
    // clock moves on by 300 afterwards, so that the debouncer does not take the next key for a
    // repeat of this one.
    void key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        positionKeys::handlePositionKeyEvent(main, &event);
        clock->advance(300);
    }
    template <class W>
    W* part(const char* name) {
        // Searches the fixture's main window at every depth by object name and gives null when no
        // child has both the name and the type.
        return window->findChild<W*>(QString::fromLatin1(name));
    }

    std::shared_ptr<FakeTimeSource> clock;
    MainContainerController main;
};

TEST_F(PositionOrderWindowViewTest, F1ShowsTheBuyWindowWithItsCaptionsAndSteppers) {
    openAsClient();
    key(Qt::Key_F1);
    ASSERT_TRUE(list->isOrderWindowShown());
    EXPECT_EQ(part<QLabel>("positionOrderTitle")->text(), "Buy Order");
    EXPECT_EQ(part<QLabel>("quantityCaption")->text(), "Quantity");
    // Built: the Lot stepper wrote "1", the Price stepper two decimals.
    EXPECT_EQ(list->lotController(), "1");
    EXPECT_EQ(list->priceController(), "150.50");
    // One lot of 10 units: the box starts at 10 and not at the 20 of the position.
    EXPECT_EQ(list->qtyController(), "10");
    EXPECT_FALSE(part<QWidget>("priceStepper")->isEnabled());
    EXPECT_TRUE(part<QWidget>("validityDropDown")->isVisibleTo(window.get()));
    EXPECT_EQ(list->orderWindowType, 1);

    // Typed, not a whole number of 10-unit lots.
    auto* quantity = part<CustomTextField>("quantityField");
    ASSERT_NE(quantity, nullptr);
    quantity->editor()->setFocus();
    // Two presses remove the "10" digit by digit before "15", one and a half lots, is typed in its
    // place.
    QTest::keyClick(quantity->editor(), Qt::Key_Backspace);
    QTest::keyClick(quantity->editor(), Qt::Key_Backspace);
    QTest::keyClicks(quantity->editor(), "15");
    EXPECT_EQ(list->qtyController(), "15");
    EXPECT_EQ(part<QLabel>("quantityCaption")->text(), "Invalid Quantity");
    // The Lot box kept its text: its change would have rewritten no quantity while typing.
    EXPECT_EQ(list->lotController(), "1");
    // Switching to Limit turns both around: the price can now be edited and the validity drop-down
    // is hidden.
    list->selectedOrderType.set({QString("Limit"), QString("limit")});
    list->update();
    EXPECT_TRUE(part<QWidget>("priceStepper")->isEnabled());
    EXPECT_FALSE(part<QWidget>("validityDropDown")->isVisibleTo(window.get()));

    // The close icon: no window, the boxes kept.
    QTest::mouseClick(part<QWidget>("positionOrderClose"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !list->isOrderWindowShown(); }));
    EXPECT_EQ(list->orderWindowType, -1);
    EXPECT_EQ(list->qtyController(), "15");
}

TEST_F(PositionOrderWindowViewTest, EscapeClosesTheOrderWindowThenTheNetPositionWindow) {
    openAsClient();
    key(Qt::Key_F2);
    ASSERT_TRUE(list->isOrderWindowShown());
    EXPECT_EQ(part<QLabel>("positionOrderTitle")->text(), "Sell Order");

    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !list->isOrderWindowShown(); }));
    EXPECT_EQ(list->orderWindowType, -1);
    // One Escape closes one level: the controller is still registered after the first press, and
    // it takes the second to close the net position window and remove it.
    ASSERT_TRUE(core->registry().isRegistered<PositionController>());

    key(Qt::Key_Escape);
    clock->advance(300);
    EXPECT_TRUE(waitUntil([&] { return !core->registry().isRegistered<PositionController>(); }));
}

TEST_F(PositionOrderWindowViewTest, CancelEmptiesTheBoxesAndAnyCloseLeavesNoWindowType) {
    openAsClient();
    key(Qt::Key_F1);
    ASSERT_TRUE(list->isOrderWindowShown());
    QTest::mouseClick(part<QWidget>("cancelButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !list->isOrderWindowShown(); }));
    EXPECT_EQ(list->orderWindowType, -1);
    EXPECT_EQ(list->qtyController(), "");
    EXPECT_EQ(list->priceController(), "");

    // Closed by the window stack itself: its close hook puts the type back.
    key(Qt::Key_F1);
    ASSERT_TRUE(list->isOrderWindowShown());
    ASSERT_TRUE(stack().closeTop());
    ASSERT_TRUE(waitUntil([&] { return !list->isOrderWindowShown(); }));
    EXPECT_EQ(list->orderWindowType, -1);
}

TEST_F(PositionOrderWindowViewTest, TheFocusedDropDownsAreOutlinedInTheOtherSidesColour) {
    openAsClient();
    struct Case {
        int key;
        const char* focused;
    };
    for (const Case& c : {Case{Qt::Key_F1, "#ff0000"}, Case{Qt::Key_F2, "#2173fd"}}) {
        SCOPED_TRACE(c.focused);
        key(c.key);
        ASSERT_TRUE(list->isOrderWindowShown());
        auto* quantity = part<CustomTextField>("quantityField");
        ASSERT_NE(quantity, nullptr);
        for (const char* name : {"orderTypeDropDown", "validityDropDown"}) {
            SCOPED_TRACE(name);
            auto* dropDown = part<DropDownButton>(name);
            ASSERT_NE(dropDown, nullptr);
            // Renders the drop-down and reads the leftmost pixel at half height, which lies on the
            // left border and clear of the corners.
            const auto outline = [dropDown] {
                return dropDown->grab().toImage().pixelColor(0, dropDown->height() / 2).name();
            };
            // Focus goes to the quantity field first, so the plain outline is measured before the
            // focused one, and a focus left over from opening can't falsify it.
            quantity->editor()->setFocus();
            ASSERT_TRUE(waitUntil([&] { return quantity->editor()->hasFocus(); }));
            EXPECT_EQ(outline(), "#9b9bad");
            dropDown->setFocus();
            ASSERT_TRUE(waitUntil([&] { return dropDown->hasFocus(); }));
            EXPECT_EQ(outline(), c.focused);
        }
        list->closeOrderWindow();
        // Gone, not only hidden: the next window's parts are found by the same names.
        ASSERT_TRUE(waitUntil([&] { return part<QWidget>("positionOrderWindow") == nullptr; }));
    }
}

TEST_F(PositionsViewTest, TheOpenFilterHoldsEveryFieldOnOneLineInsideThePanel) {
    open(2, {pvRow(1, 10, 110)});
    list->onCLickFilter();
    ReportFilterPanel* panel = screen->filterPanel();
    // The panel widens over time, so geometry is compared only at its full width.
    ASSERT_TRUE(waitUntil([&] { return panel->width() == panel->openedWidth(); }));
    QCoreApplication::processEvents();
    auto* user = panel->findChild<QWidget*>("userListDropDown");
    ASSERT_NE(user, nullptr);
    auto* field = user->findChild<CustomTextField*>();
    ASSERT_NE(field, nullptr);
    // One line, as wide as its 150 box, not a tall box of the field's own hint.
    EXPECT_FALSE(field->isMultiLine());
    EXPECT_EQ(user->width(), 150);
    EXPECT_EQ(field->width(), 150);
    EXPECT_LE(field->height(), 48);
    for (QWidget* box : {static_cast<QWidget*>(user), panel->findChild<QWidget*>("exchangeTypeDropDown")}) {
        ASSERT_NE(box, nullptr);
        // mapTo() gives the box's place in the panel however deep it is nested, so a box pushed
        // past the panel's edge is noticed.
        const QRect at(box->mapTo(panel, QPoint(0, 0)), box->size());
        EXPECT_TRUE(panel->rect().contains(at)) << box->objectName().toStdString();
    }
    for (DropDownButton* drop : panel->findChildren<DropDownButton*>()) {
        const QRect at(drop->mapTo(panel, QPoint(0, 0)), drop->size());
        EXPECT_TRUE(panel->rect().contains(at)) << drop->objectName().toStdString();
    }
}

}  // namespace positions_view_test

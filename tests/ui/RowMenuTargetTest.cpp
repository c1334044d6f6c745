/*
 * Checks that row menus, confirmation questions and the Delete key act on exactly the rows the
 * user meant. The tests click in a real window, then compare three things: the controller's
 * selection and rows, the text of the question on top of the window stack, and the requests
 * recorded by the test server. Helpers in the fixture sign in, load a list and show its grid.
 * Before a request is counted, earlier traffic is left to settle and the record is cleared, so
 * that the counts belong to the action under test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppWindow.h"
#include "model/NumText.h"
#include "net/ApiService.h"
#include "support/FakeTimeSource.h"
#include "support/Questions.h"
#include "support/SessionWindowTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridTableModel.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchKeys.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/OrderListPopUpScreen.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace row_menu_target_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

// Declared ahead because GridPlace's function takes the fixture by reference, while the fixture
// itself uses OrderGrid.
class RowMenuTargetFixture;

// A grid of pending orders on screen with its list, loaded.
struct OrderGrid {
    // Both pointers are borrowed: the controller is handed to the registry as a unique_ptr, and
    // the grid comes from its screen. Null until a place has been opened.
    PendingOrderListController* list = nullptr;
    GridFrame* grid = nullptr;
};

// Where a list of pending orders with a row menu is shown.
struct GridPlace {
    const char* name;
    std::function<OrderGrid(RowMenuTargetFixture&)> open;
};

// Found by GoogleTest through the argument's namespace, so that a failing case prints its name
// instead of the raw bytes of the struct.
void PrintTo(const GridPlace& row, std::ostream* out) { *out << row.name; }

// Accepts a null root, since callers pass the top of the window stack straight in.
template <class T>
T* rmtFind(QWidget* root) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

// The line Delete Trade names a trade with: contract, side, quantity at price.
QString rmtOrderLine(const TradeData& row) {
    // A side other than exactly "buy" reads as Sell. A buy of 10 at 250 gives the symbol title
    // followed by ", Buy 10 at 250", with the numbers worded by asReceived.
    return QStringLiteral("%1, %2 %3 at %4")
        .arg(*row.symbolTitle, row.tradeType == QLatin1String("buy") ? "Buy" : "Sell",
             numText::asReceived(*row.totalQuantity), numText::asReceived(*row.price));
}

class RowMenuTargetFixture : public SessionWindowTest {
public:
    void SetUp() override {
        SessionWindowTest::SetUp();
        // The mouse events below need a window that is really on screen. A failed ASSERT in SetUp
        // makes GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // True when no request is in flight. Tests wait for it before clearRequests(), because a late
    // request from an earlier step would otherwise be counted as the new action's.
    bool settled() { return ApiService::shared().inFlight() == 0; }
    // Counts the requests to one path since the record was last cleared.
    std::size_t sent(const char* path) { return server().requests(path).size(); }

    // The Pending Orders window of `user`, its first page loaded.
    OrderGrid pendingOrdersWindow(const QString& user) {
        signIn(user);
        auto* c = core->registry().put(std::make_unique<TradeListController>(clock));
        // The controller loads its first page before the screen is built. A timeout is recorded
        // with EXPECT, as this function returns a value, so callers check HasFailure() before
        // using the result.
        EXPECT_TRUE(waitUntil([&] { return !c->isClearLoading() && settled(); }));
        auto* screen = new TradeListScreen;
        screen->build();
        popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
        return {c, screen->grid()};
    }
    // The super admin's user window on client1, its Pending Orders tab shown and loaded.
    OrderGrid userWindowTab() {
        signIn("superadmin");
        auto* userWindow = core->registry().put(std::make_unique<UserDetailsPopUpController>(clock));
        // The user window's controller is registered with this tab selected before the tab's own
        // controller is created.
        userWindow->selectedMenuName = OrderListPopUpController::tabLabel;
        auto* c = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
        c->userId = Num::integer(8);
        bool loaded = false;
        // The callback sets a local flag, which is what the wait below looks at before the screen
        // is built over the loaded list.
        c->getTradeList(false, false, false, [&] { loaded = true; });
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        auto* screen = new OrderListPopUpScreen;
        screen->build();
        popUpFunctions::generalContainerPopup(OrderListPopUpController::tabLabel, screen, {});
        c->update();
        return {c, screen->grid()};
    }

    // The record id of the grid's row `viewRow`, as shown (sorted or not).
    static qint64 keyAt(GridFrame& grid, int viewRow) {
        return grid.view()->model()->index(viewRow, 0).data(GridTableModel::KeyRole).toLongLong();
    }
    static QPoint rowCentre(GridFrame& grid, int viewRow) {
        // The centre of the cell in column 0, not of the whole row, in viewport coordinates. Mouse
        // events must therefore be sent to the viewport, and global points need mapping first.
        QTableView* view = grid.view();
        return view->visualRect(view->model()->index(viewRow, 0)).center();
    }
    static void rightClick(GridFrame& grid, int viewRow) {
        QWidget* viewport = grid.view()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, rowCentre(grid, viewRow));
        QTest::mouseRelease(viewport, Qt::RightButton, {}, rowCentre(grid, viewRow));
    }
    static bool tapMenu(const char* entry) {
        // The entry is found by the button's object name. False means that no menu is up or that
        // it has no such entry, so a test can assert on the tap itself.
        QWidget* menu = ContextMenuController::shownMenu();
        auto* button = menu ? menu->findChild<QPushButton*>(entry) : nullptr;
        if (!button) return false;
        button->click();
        return true;
    }
    ConfirmationContent* question() { return questions::onTop(stack()); }
    static QStringList texts(ConfirmationContent* dialog) { return questions::texts(dialog); }

protected:
    QSize windowSize() const override { return {1366, 768}; }
};

// ---- the row menu acts on the row it opens on

class RowMenuTargetTest : public RowMenuTargetFixture, public testing::WithParamInterface<GridPlace> {};

TEST_P(RowMenuTargetTest, ARightClickSelectsItsRowAndTheQuestionNamesTheOrderYesCancels) {
    const OrderGrid g = GetParam().open(*this);
    // The place was opened with EXPECT checks, which do not stop a test; going on after a failed
    // load would only add misleading failures.
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(g.grid, nullptr);
    ASSERT_TRUE(waitUntil([&] { return g.grid->view()->isVisible(); }));
    // Two rows are needed: one selected beforehand and another to point at.
    ASSERT_GE(g.grid->view()->model()->rowCount(), 2);
    const qint64 other = keyAt(*g.grid, 0);
    const qint64 pointed = keyAt(*g.grid, 1);

    // "Modify Order" opens the info window on the row pointed at, not on the one selected before.
    QTest::mouseClick(g.grid->view()->viewport(), Qt::LeftButton, {}, rowCentre(*g.grid, 0));
    // Proves that the selection really stands on the other row first. Without this, a right click
    // that selected nothing could still look correct.
    ASSERT_EQ(g.list->selectedTradeId(), other);
    rightClick(*g.grid, 1);
    EXPECT_EQ(g.list->selectedTradeId(), pointed);
    ASSERT_TRUE(tapMenu("Modify Order"));
    auto* info = rmtFind<TradeInfoPopUpScreen>(stack().topMost());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->valueAt(0)->text(), QString::number(pointed));
    stack().closeKind(MainState::WindowKind::TradeInfo);

    // "Cancel Order": the question names the order pointed at, and Yes cancels it.
    QTest::mouseClick(g.grid->view()->viewport(), Qt::LeftButton, {}, rowCentre(*g.grid, 0));
    // The first half left the pointed row selected, so the selection is moved back to repeat the
    // same start for the cancel.
    ASSERT_EQ(g.list->selectedTradeId(), other);
    rightClick(*g.grid, 1);
    ASSERT_TRUE(tapMenu("Cancel Order"));
    ConfirmationContent* dialog = question();
    ASSERT_NE(dialog, nullptr);
    // Use this pointer only until Yes is clicked: the cancel takes the row out of the list, and
    // the same lookup then gives null.
    const TradeData* row = g.list->rows.find(pointed);
    ASSERT_NE(row, nullptr);
    // The line's wording has its own table (OrderQuestionLinesTest); here it is the pointed order's.
    EXPECT_EQ(texts(dialog), (QStringList{PendingOrderListController::cancelQuestion, g.list->questionLine(*row)}));
    // The expected line above comes from the controller's own questionLine, so this checks
    // separately that the symbol is in it. value(1) yields an empty string when the line is
    // missing, where indexing would go out of range.
    EXPECT_TRUE(texts(dialog).value(1).contains(*row->symbolTitle));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    server().clearRequests();
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sent("/api/v1/trade/cancel") == 1 && settled(); }));
    // The server records a body as text, so it is parsed first; comparing JSON values ignores
    // spacing and key order.
    EXPECT_EQ(Js::parse(server().requests("/api/v1/trade/cancel")[0]["body"].get<std::string>()),
              Js({{"tradeId", pointed}}));
    EXPECT_EQ(g.list->rows.find(pointed), nullptr);
    EXPECT_NE(g.list->rows.find(other), nullptr);
}

const GridPlace places[] = {
    {"PendingOrdersWindow", [](RowMenuTargetFixture& t) { return t.pendingOrdersWindow("superadmin"); }},
    {"UserWindowPendingOrdersTab", [](RowMenuTargetFixture& t) { return t.userWindowTab(); }},
};

// The case name becomes the last part of the test's name, so names in the table must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryOrderGrid, RowMenuTargetTest, testing::ValuesIn(places),
                         [](const testing::TestParamInfo<GridPlace>& row) { return std::string(row.param.name); });

// ---- Delete Trade names the trades ticked: the one whole, of many the count and three

TEST_F(RowMenuTargetFixture, DeleteTradeNamesTheOneTradeTickedAndCountsMany) {
    signIn("superadmin");
    auto* c = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
    // The clock is a fake one, so the delay before the first load passes only when the test
    // advances it.
    clock->advance(SuccessTradeListController::firstLoadDelayMs);
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning() && c->arrTradeList().size() >= 2; }));
    // A copy, so the expected text does not depend on the list staying unchanged while the
    // question is open.
    const TradeData first = c->arrTradeList()[0];
    c->toggleSelected(first.tradeId);
    c->onDeleteTrade();
    ConfirmationContent* dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(texts(dialog), (QStringList{SuccessTradeListController::deleteQuestion, rmtOrderLine(first)}));
    QTest::mouseClick(dialog->noButton(), Qt::LeftButton);

    // Each of many by its contract, side and quantity, three at most, in the list's order.
    ASSERT_GE(c->arrTradeList().size(), 5u);
    const auto named = [&](std::size_t i) {
        const TradeData& row = c->arrTradeList()[i];
        return QStringLiteral("%1 %2 %3")
            .arg(*row.symbolTitle, row.tradeType == QLatin1String("buy") ? "Buy" : "Sell",
                 numText::asReceived(*row.totalQuantity));
    };
    // Five ticked trades give three names and 5 - 3 = 2 more; two are both named, with no
    // remainder.
    const struct {
        std::size_t ticked;
        QString line;
    } many[] = {
        {2, QStringLiteral("Delete 2 trades: %1, %2?").arg(named(0), named(1))},
        {5, QStringLiteral("Delete 5 trades: %1, %2, %3 and 2 more?").arg(named(0), named(1), named(2))},
    };
    // Trade 0 is still ticked, as answering No keeps the ticks. The loop therefore adds only the
    // missing ones: index 1 for the first case, then 2, 3 and 4 for the second. Toggling an
    // already ticked trade would untick it.
    std::size_t ticked = 1;
    for (const auto& k : many) {
        for (; ticked < k.ticked; ++ticked) c->toggleSelected(c->arrTradeList()[ticked].tradeId);
        c->onDeleteTrade();
        dialog = question();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(texts(dialog), (QStringList{SuccessTradeListController::deleteQuestion, k.line}));
        QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // Three questions were asked and all were answered No, so no delete may have gone out.
    EXPECT_EQ(sent("/api/v1/trade/delete"), 0u);
}

// ---- a double click that closes a question reaches nothing under it

struct Closing {
    const char* name;
    // Where the double click lands, global; the grid row under it is checked by the test.
    std::function<QPoint(RowMenuTargetFixture&, ConfirmationContent&, GridFrame&)> where;
    // Whether this way of closing confirms the question, and so whether one cancel request or none
    // is expected.
    bool cancels;
};

void PrintTo(const Closing& row, std::ostream* out) { *out << row.name; }

class QuestionDoubleClickTest : public RowMenuTargetFixture, public testing::WithParamInterface<Closing> {};

// A double click carries a second press after the one that closes the question. The test aims it
// at a point with a different grid row underneath and checks that the selection does not move
// there.
TEST_P(QuestionDoubleClickTest, TheRestOfTheClickSelectsNoRowBeneath) {
    const Closing& closing = GetParam();
    const OrderGrid g = pendingOrdersWindow("superadmin");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return g.grid->view()->isVisible(); }));
    const qint64 chosen = keyAt(*g.grid, 0);
    QTest::mouseClick(g.grid->view()->viewport(), Qt::LeftButton, {}, rowCentre(*g.grid, 0));
    rightClick(*g.grid, 0);
    ASSERT_EQ(g.list->selectedTradeId(), chosen);
    ASSERT_TRUE(tapMenu("Cancel Order"));
    ConfirmationContent* dialog = question();
    ASSERT_NE(dialog, nullptr);
    // The dialog's position is used to compute the click point, so it has to be placed first.
    ASSERT_TRUE(waitUntil([&] { return static_cast<FloatingDialog*>(stack().topMost())->isPlaced(); }));

    const QPoint global = closing.where(*this, *dialog, *g.grid);
    // Under the point, once the question is gone, lies another row of the grid.
    QWidget* viewport = g.grid->view()->viewport();
    // indexAt works on the grid's own geometry and ignores the dialog drawn above it, so the row
    // can be found while the question is still open.
    const QModelIndex beneath = g.grid->view()->indexAt(viewport->mapFromGlobal(global));
    ASSERT_TRUE(beneath.isValid());
    // If the row beneath were the chosen one, a click leaking through would leave the selection as
    // it is and the test would prove nothing.
    ASSERT_NE(beneath.data(GridTableModel::KeyRole).toLongLong(), chosen);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    server().clearRequests();

    // Sent to the native window rather than to a widget, so Qt picks the receiver of each part of
    // the double click by what lies under the point at that moment. Sending it to the dialog would
    // hide a leak to the grid.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, window->mapFromGlobal(global));
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(g.list->selectedTradeId(), chosen);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(sent("/api/v1/trade/cancel"), closing.cancels ? 1u : 0u);
}

QPoint rmtCentre(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

const Closing closings[] = {
    {"Yes", [](RowMenuTargetFixture&, ConfirmationContent& d, GridFrame&) { return rmtCentre(d.yesButton()); }, true},
    {"No", [](RowMenuTargetFixture&, ConfirmationContent& d, GridFrame&) { return rmtCentre(d.noButton()); }, false},
    {"Outside",
     [](RowMenuTargetFixture& t, ConfirmationContent&, GridFrame& grid) {
         // The first row shown below the question, on the barrier.
         QWidget* dialog = t.stack().topMost();
         // In global coordinates, like the row centres it is compared with.
         const QRect frame(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
         QTableView* view = grid.view();
         // Starts at 1 because row 0 is the order already chosen. A centre must lie more than 5
         // pixels below the frame and inside the visible viewport: a dialog at y 300 and 200 high
         // has its bottom at 499, so the first usable y is 505.
         for (int row = 1; row < view->model()->rowCount(); ++row) {
             const QPoint at = view->viewport()->mapToGlobal(RowMenuTargetFixture::rowCentre(grid, row));
             if (at.y() > frame.bottom() + 5 && view->viewport()->rect().contains(view->viewport()->mapFromGlobal(at)))
                 return at;
         }
         return QPoint();
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(EveryWayOfClosing, QuestionDoubleClickTest, testing::ValuesIn(closings),
                         [](const testing::TestParamInfo<Closing>& row) { return std::string(row.param.name); });

// ---- Cancel All cancels the orders loaded, says so, and loads the list again

struct CancelAllCase {
    const char* name;
    const char* user;
    // Whether the server holds more orders than the first page brought in. The test asserts this
    // against the real counts, so a change in the server's data shows up as a failed precondition.
    bool pagesRemain;
};

void PrintTo(const CancelAllCase& row, std::ostream* out) { *out << row.name; }

class CancelAllTest : public RowMenuTargetFixture, public testing::WithParamInterface<CancelAllCase> {};

TEST_P(CancelAllTest, TheQuestionTellsWhatIsLeftOutAndTheListLoadsAgainWithItsQuery) {
    const CancelAllCase& k = GetParam();
    const OrderGrid g = pendingOrdersWindow(k.user);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return g.grid->view()->isVisible(); }));
    // Both counts are taken before the cancel, since they are the base for every later
    // expectation.
    const std::int64_t loaded = g.list->rows.rowCount();
    const std::int64_t total = g.list->totalRecord();
    ASSERT_GT(loaded, 0);
    ASSERT_EQ(total > loaded, k.pagesRemain) << loaded << " of " << total;
    // The latest list request is the one that filled the grid; its query is kept to compare with
    // the reload.
    const Js firstQuery = Js::parse(server().requests("/api/v1/trade/list").back()["body"].get<std::string>());

    rightClick(*g.grid, 0);
    ASSERT_TRUE(tapMenu("Cancel All Order"));
    ConfirmationContent* dialog = question();
    ASSERT_NE(dialog, nullptr);
    QStringList expected{PendingOrderListController::cancelAllQuestion};
    if (k.pagesRemain)
        expected << QStringLiteral("Only the %1 orders loaded of %2 will be cancelled.").arg(loaded).arg(total);
    EXPECT_EQ(texts(dialog), expected);

    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    server().clearRequests();
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    // Waits for the cancel alone, because the reload of the list follows by itself and is awaited
    // separately below.
    ASSERT_TRUE(waitUntil([&] { return sent("/api/v1/trade/all-cancel") == 1; }));
    const Js cancelled = Js::parse(server().requests("/api/v1/trade/all-cancel")[0]["body"].get<std::string>());
    EXPECT_EQ(static_cast<std::int64_t>(cancelled["tradeId"].size()), loaded);
    // The list shown afterwards is what the server still holds, asked with the list's own query.
    ASSERT_TRUE(waitUntil([&] { return sent("/api/v1/trade/list") == 1 && settled(); }));
    EXPECT_EQ(Js::parse(server().requests("/api/v1/trade/list")[0]["body"].get<std::string>()), firstQuery);
    // With 50 loaded of 80, the total afterwards is 30 and rows are shown again; with everything
    // loaded, both total and rows fall to zero.
    EXPECT_EQ(g.list->totalRecord(), total - loaded);
    EXPECT_EQ(g.list->rows.rowCount() > 0, k.pagesRemain);
}

const CancelAllCase cancelAllCases[] = {
    {"PagesRemain", "superadmin", true},
    {"AllLoaded", "client1", false},
};

INSTANTIATE_TEST_SUITE_P(LoadedOrWhole, CancelAllTest, testing::ValuesIn(cancelAllCases),
                         [](const testing::TestParamInfo<CancelAllCase>& row) { return std::string(row.param.name); });

// ---- the watch's Delete held down removes one row

class HeldDeleteTest : public RowMenuTargetFixture {};

TEST_F(HeldDeleteTest, ARepeatingKeyRemovesNothingMoreAndASecondPressWaitsForTheFirst) {
    signIn("client1");
    auto* watch = core->registry().put(std::make_unique<MarketWatchController>(clock));
    clock->advance(MarketWatchController::startDelayMs);
    ASSERT_TRUE(waitUntil([&] { return !watch->isTabLoading() && watch->rows.size() > 3 && settled(); }));
    MainContainerController main;
    marketWatchKeys::attach(main);
    // Sets the grid's focus state directly, as the key events here are passed to the handler
    // without going through a focused widget.
    watch->gridFocusNode.set(true);
    // A symbol row with symbol rows above it, so the selection moves onto a symbol after the removal.
    int index = 2;
    while (index < watch->rows.size() && (watch->rows.isBlank(index) || watch->rows.isBlank(index - 1))) ++index;
    // Fails when no two neighbouring symbol rows were found from index 1 on. With row 1 blank and
    // rows 2 and 3 filled, index 2 is passed over and 3 is taken.
    ASSERT_LT(index, watch->rows.size());
    watch->tapScript(index);
    // Size and symbol are noted before the key press, since the row at this index is a different
    // one once the removal is done.
    const int before = watch->rows.size();
    const QString removed = watch->rows.at(index)->symbol;
    const auto press = [&](bool autoRepeat) {
        // The autoRepeat flag is what separates a held key from a new press. The event lives on
        // the stack, as the handler is called directly and not through the event queue.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), autoRepeat);
        main.handleMarketWatchKeyEvents(&event);
    };
    constexpr const char* path = "/api/v1/user/delete-user-tab-symbol";
    server().clearRequests();
    // The answer is held back under the name "first" until release() is called, which keeps the
    // removal in flight while further key events arrive.
    server().queue({{"method", "POST"},
                    {"path", path},
                    {"status", 200},
                    {"body", {{"statusCode", 200}, {"message", "held"}, {"meta", {{"message", "held"}}}}},
                    {"hold", "first"}});

    press(false);
    // The request must have reached the server before the next presses, or they would not be
    // tested against a removal under way.
    ASSERT_TRUE(waitUntil([&] { return sent(path) == 1; }));
    // While the first removal is out: the key's repeats and a second press send nothing.
    press(true);
    press(true);
    press(false);
    server().release("first");
    // Exactly one row may go, although four key events have been handled by now.
    ASSERT_TRUE(waitUntil([&] { return watch->rows.size() == before - 1 && settled(); }));
    EXPECT_EQ(watch->rows.firstRowOf(removed), -1);
    // The key still held after the row left: its repeats take no neighbour.
    for (int i = 0; i < 3; ++i) press(true);
    // Gives a wrongly sent request time to arrive, so that the count below would show it.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(sent(path), 1u);
    EXPECT_EQ(watch->rows.size(), before - 1);
}

}  // namespace row_menu_target_test

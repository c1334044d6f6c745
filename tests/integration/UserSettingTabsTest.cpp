/*
 * Runs the whole program against a local test server and exercises the settings tabs of the user
 * detail window: groups, quantities, trade margins and credit. Tests sign in, open client1's
 * window, then act on controllers or widgets and compare the results with recorded request bodies,
 * captured toasts, controller rows and what the view shows. Replies arrive asynchronously, so a
 * test waits for a request count or for a busy flag to drop before it reads the outcome. The
 * fixture holds the app, the fake clock and the toast recorder that the tests share with its
 * helpers.
 */
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "net/ApiService.h"
#include "support/ChannelSettled.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridSortModel.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/reports/ReportBody.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/CreditPopUpScreen.h"
#include "ui/userdetails/GroupSettingPopUpController.h"
#include "ui/userdetails/GroupSettingPopUpScreen.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/QuantitySettingPopUpScreen.h"
#include "ui/userdetails/QuantitySettingSearchBox.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpScreen.h"
#include "ui/userdetails/UserDetailWindows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/PopUpFunctions.h"

namespace user_setting_tabs_test {

using nlohmann::json;

// These paths select the server's recorded requests, and some of them also name the request that a
// queued reply is meant for. Reading and saving use different paths, so a test can show that a
// refused save sent nothing while the list requests carry on.
constexpr const char* profilePath = "/api/v1/user/view-profile";
constexpr const char* groupPath = "/api/v1/assign-group/list";
constexpr const char* quantityPath = "/api/v1/user-wise-group-data-association/list";
constexpr const char* quantityUpdatePath = "/api/v1/user-wise-group-data-association/create-edit";
constexpr const char* symbolPath = "/api/v1/symbol/list";
constexpr const char* marginPath = "/api/v1/user/get-user-wise-symbol-margin-list";
constexpr const char* marginUpdatePath = "/api/v1/user/edit-user-wise-symbol-margin";

// client1 (8) is master1's (4) client.
constexpr int client1 = 8;

// GoogleTest builds a new fixture object for each test, so the app, the settings directory and the
// clock start fresh. The window code's time source is set outside the object, which is why SetUp
// installs it and TearDown takes it away again.
class UserSettingTabsTest : public StandInTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the settings built below take the address of its
        // server.
        StandInTest::SetUp();
        // The fake clock goes in before the program starts, so the window's load delay runs on a
        // time that the test moves by hand.
        userDetailWindows::setTimeSource(clock);
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
    }
    // The order matters: the recorder goes while the app is still there, and focus is cleared
    // while the focused widget and its controllers exist, so its focus-out handling has something
    // to work on. The time source is reset last, once no window of this app can use it.
    void TearDown() override {
        toasts.reset();
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        app.reset();
        userDetailWindows::setTimeSource(nullptr);
    }

    AppCore& core() { return app->core(); }
    // This lookup and the three below ask the registry afresh at every call and keep no pointer. A
    // controller is found once its window has been opened, so call openClient1 first.
    UserDetailsPopUpController* window() { return core().registry().find<UserDetailsPopUpController>(); }
    QuantitySettingPopUpController* quantity() { return core().registry().find<QuantitySettingPopUpController>(); }
    GroupSettingPopUpController* group() { return core().registry().find<GroupSettingPopUpController>(); }
    TradeMarginPopUpController* margin() { return core().registry().find<TradeMarginPopUpController>(); }

    // Signs in through the real form and returns with the main screen settled: screen shown, grid
    // laid out, event channel connected and replies drained. The helper returns void because the
    // ASSERT macros need that.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        // The route and the screen widget are waited for separately, since the route changing does
        // not by itself show that the new screen is in place. The first wait has the longer
        // start-up bound.
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<MainContainerScreen*>(app->window().screen()); }));
        // A grid width above 0 shows that the market watch has been laid out; finding its
        // controller alone would not.
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
        // No first connection of the event channel still to come: it would catch up what a test opens next.
        ASSERT_TRUE(waitUntil([&] { return channelSettled(core()); }));
        // With the remaining replies drained, request counts taken later do not move because of
        // the sign-in.
        ASSERT_TRUE(waitForReplies());
        // The recorder is created last, so toasts shown during the sign-in are not in its list.
        toasts = std::make_unique<RecordingToasts>();
    }

    // True at any moment with no request under way, including the moment before a first request
    // leaves. Pair it with a request count when waiting for a load to finish.
    static bool settled() { return ApiService::shared().inFlight() == 0; }

    // Signs `viewer` in and opens client1's window through the program's opener, loaded.
    void openClient1(const QString& viewer) {
        signIn(viewer);
        popUpFunctions::showUserDetailsPopUp(Num::integer(client1), QStringLiteral("client1"), -1, 0,
                                             QStringLiteral("Position"));
        // Moving the clock by exactly the load delay makes the window's delayed load due without
        // waiting in real time.
        clock->advance(UserDetailsPopUpController::loadDelayMs);
        // Both halves are needed: the count can be reached while replies are still outstanding,
        // and settled() can be true before anything was sent.
        ASSERT_TRUE(waitUntil([&] { return server().requests(profilePath).size() >= 2 && settled(); }, 8000));
        flushEvents();
        ASSERT_NE(window(), nullptr);
        ASSERT_NE(quantity(), nullptr);
    }

    // Returns the newest body as raw text, so comparing it whole also pins the order of the keys.
    // With nothing sent it returns an empty string, which makes a comparison fail instead of
    // calling back() on an empty array.
    std::string lastBody(const char* path) {
        const json sent = server().requests(path);
        return sent.empty() ? std::string() : sent.back()["body"].get<std::string>();
    }
    // The count is the total the server has recorded, not the number since this call. A caller
    // that expects one more request must take the size before acting and wait for that size plus
    // one.
    bool waitRequests(const char* path, std::size_t count) {
        return waitUntil([&] { return server().requests(path).size() >= count; }, 8000);
    }
    // Matches kind and exact text anywhere in the recorded list. Clear the list first when an
    // earlier step may have shown the same toast.
    bool toasted(ToastKind kind, const QString& message) const {
        for (const ToastRequest& t : toasts->shown)
            if (t.kind == kind && t.message == message) return true;
        return false;
    }

    template <class View>
    View* viewOf() {
        // Searches all descendants of the window on show and returns the first of the wanted type.
        // The match may be a hidden tab, so visibility has to be checked separately; null means
        // that no window is shown or the view has not been built.
        QWidget* frame = userDetailWindows::shownWindow();
        if (!frame) return nullptr;
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(child)) return view;
        return nullptr;
    }

    // The Group Settings tab's VIEW on the group the window lists first, which loads its quantities.
    void viewFirstGroup() {
        ASSERT_GT(group()->rows.rowCount(), 0);
        // Taken before the click, so that a quantity list loaded earlier is not mistaken for this
        // one.
        const std::size_t before = server().requests(quantityPath).size();
        // Calls the cell's own click handler, so no view has to be built or on screen.
        group()->rows.cellAt(0, group()->rows.columnOf("VIEW")).onClickImage();
        ASSERT_TRUE(waitRequests(quantityPath, before + 1));
        // The request reaching the server comes before its reply is applied, hence a second wait
        // for the rows themselves.
        ASSERT_TRUE(waitUntil([&] { return !quantity()->isLoading() && quantity()->rows.rowCount() > 0; }));
    }
    // Toggles the row's check box: a second call on the same row takes the tick off. The column is
    // found by its title, so its position does not matter.
    void tick(int row) {
        QuantitySettingPopUpController* c = quantity();
        c->rows.cellAt(row, c->rows.columnOf(BaseController::checkBoxTitle)).onClickImage();
    }

    // Members are destroyed in reverse order of declaration. The directory stands first so that it
    // outlives the app whose settings live in it.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingToasts> toasts;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
};

// ---- Group Settings

TEST_F(UserSettingTabsTest, TheGroupListAndAViewOnASortedGridOpenTheGroupShown) {
    openClient1("superadmin");
    EXPECT_EQ(lastBody(groupPath), R"({"page":1,"limit":40,"search":null,"sortKey":"createdAt","sortBy":-1,)"
                                   R"("groupId":null,"userId":8})");
    GroupSettingPopUpController* c = group();
    ASSERT_EQ(c->rows.rowCount(), 3);

    // Switches tabs through the controller's state; the events flushed afterwards let the window
    // build the view that is looked up next.
    window()->selectedMenuName = GroupSettingPopUpController::tabLabel;
    c->update();
    flushEvents();
    auto* view = viewOf<GroupSettingPopUpScreen>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->body(), nullptr);
    GridFrame* grid = view->body()->gridFrame();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->sortModel(), nullptr);
    // Sorting happens in the grid's model and leaves the controller's rows in the server's order.
    // From here a shown row number must go through sourceRow() before it is used on c->rows.
    grid->sortModel()->sort(c->rows.columnOf("GROUP"), Qt::DescendingOrder);
    flushEvents();
    // The top row shown is the group last by name, which is not the first the server listed.
    const int source = grid->sourceRow(0);
    // If the top row were also source row 0, a click that ignored the sort would open the right
    // group by chance and the test would prove nothing.
    ASSERT_GT(source, 0);
    const auto* shown = c->rows.rowAt(source);
    ASSERT_TRUE(shown && shown->groupId);
    // An absent name counts as an empty string, which sorts before any other, so it cannot become
    // the last name.
    QString last;
    for (const auto& r : c->rows.rows()) last = std::max(last, r.groupName.value_or(QString()));
    EXPECT_EQ(shown->groupName.value_or(QString()), last);

    const std::size_t before = server().requests(quantityPath).size();
    c->rows.cellAt(source, c->rows.columnOf("VIEW")).onClickImage();
    EXPECT_EQ(window()->selectedMenuIndex, 3);
    EXPECT_EQ(window()->selectedMenuName, QuantitySettingPopUpController::tabLabel);
    EXPECT_EQ(quantity()->groupName, last);
    ASSERT_TRUE(waitRequests(quantityPath, before + 1));
    const json body = json::parse(lastBody(quantityPath));
    // The id travels as text: a group whose id is 11 must be sent as "11", not as the number 11.
    EXPECT_EQ(body["groupId"], std::to_string(shown->groupId->toInt()));
    // The Quantity Settings view takes over.
    ASSERT_TRUE(waitUntil([&] { return quantity()->rows.rowCount() > 0; }));
    flushEvents();
    auto* quantityView = viewOf<QuantitySettingPopUpScreen>();
    ASSERT_NE(quantityView, nullptr);
    ASSERT_NE(quantityView->content(), nullptr);
    // isVisibleTo() looks at the hidden state between the content and its view, so the check does
    // not depend on the whole window being on screen.
    EXPECT_TRUE(quantityView->content()->isVisibleTo(quantityView));
    EXPECT_FALSE(view->content()->isVisibleTo(view));
}

// ---- Quantity Settings

TEST_F(UserSettingTabsTest, QuantityListBodiesBusyFlagsAndASupersededReply) {
    openClient1("master1");
    QuantitySettingPopUpController* c = quantity();
    // Nothing loads before a group is handed over; Apply then sends the empty group.
    EXPECT_TRUE(server().requests(quantityPath).empty());
    // The spaces are there on purpose: "  gold " must reach the server as "gold".
    c->searchText.set(QStringLiteral("  gold "));
    // The reply is held under the name "apply" until it is released, which lets a later request
    // overtake it. Its single row, titled OLD, is a marker that would show if the stale reply were
    // taken.
    server().queue({{"method", "POST"},
                    {"path", quantityPath},
                    {"hold", "apply"},
                    {"body",
                     {{"meta", {{"totalCount", 1}}},
                      {"data", json::array({{{"userWiseGroupDataAssociationId", 1}, {"symbolTitle", "OLD"}}})},
                      {"statusCode", 200}}}});
    c->onApply();
    // Apply and Clear have separate busy flags. Starting Clear below must also end Apply's flag,
    // although Apply's reply is still held.
    EXPECT_TRUE(c->isLoading());
    EXPECT_FALSE(c->isClearLoading());
    ASSERT_TRUE(waitRequests(quantityPath, 1));
    EXPECT_EQ(lastBody(quantityPath), R"({"page":1,"limit":100000,"search":"gold","sortKey":"createdAt","sortBy":-1,)"
                                      R"("userId":8,"groupId":""})");
    // Clear while Apply's reply is held: only Clear's reply counts, and the group stays.
    c->groupId = QStringLiteral("11");
    c->groupName = QStringLiteral("MCX STANDARD");
    c->onClear();
    EXPECT_TRUE(c->isClearLoading());
    EXPECT_FALSE(c->isLoading());
    ASSERT_TRUE(waitRequests(quantityPath, 2));
    EXPECT_EQ(json::parse(lastBody(quantityPath))["search"], "");
    EXPECT_EQ(json::parse(lastBody(quantityPath))["groupId"], "11");
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading() && c->rows.rowCount() > 0; }));
    // The row count from Clear's reply is the reference for both later checks: after the late
    // reply and after the failed one.
    const int rowsOfClear = c->rows.rowCount();
    server().release("apply");
    // The late reply has to be delivered before the rows are checked. Otherwise the test could
    // pass just because the reply had not arrived yet.
    ASSERT_TRUE(waitForReplies());
    flushEvents();
    EXPECT_EQ(c->rows.rowCount(), rowsOfClear);
    for (const auto& r : c->rows.rows()) EXPECT_NE(r.symbolTitle.value_or(QString()), QStringLiteral("OLD"));
    EXPECT_EQ(c->groupName, QStringLiteral("MCX STANDARD"));
    EXPECT_EQ(window()->selectedMenuName, QStringLiteral("Position")) << "the tab on show keeps its name";

    // No reply keeps the rows and ends the busy state.
    server().queue({{"method", "POST"}, {"path", quantityPath}, {"status", 500}});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(c->rows.rowCount(), rowsOfClear);
}

TEST_F(UserSettingTabsTest, AQuantityUpdateValidatesInOrderAndSendsEachTickedIdOnce) {
    // Walks through the refusals first, then a save in which rows were ticked, refused and
    // unticked, and finally the state after success. It needs at least three rows.
    openClient1("master1");
    viewFirstGroup();
    QuantitySettingPopUpController* c = quantity();
    ASSERT_GE(c->rows.rowCount(), 3);
    auto idAt = [&](int row) { return std::to_string(c->rows.rowAt(row)->userWiseGroupDataAssociationId->toInt()); };

    struct Case {
        const char* lotMax;
        const char* breakupLot;
        bool ticked;
        const char* warning;
    };
    // The cases fix the order of the checks: max lot, then breakup lot, then the ticked rows. With
    // both boxes empty only the max lot is asked for, a single space counts as empty, and the
    // missing selection is reported once 5 and 4 are filled in.
    const Case cases[] = {
        {"", "", true, "Please enter max lot"},
        {" ", "4", true, "Please enter max lot"},
        {"5", "", true, "Please enter breakup lot"},
        {"5", "4", false, "Please select script"},
    };
    for (const Case& k : cases) {
        // Cleared in each round, so a size of 1 means this press gave exactly one warning.
        toasts->shown.clear();
        c->isAllSelectedUpdate(k.ticked);
        c->lotMax.set(QString::fromLatin1(k.lotMax));
        c->breakupLot.set(QString::fromLatin1(k.breakupLot));
        c->updateQuantity();
        ASSERT_EQ(toasts->shown.size(), 1u) << k.warning;
        EXPECT_EQ(toasts->shown[0].message, QString::fromLatin1(k.warning));
        EXPECT_EQ(toasts->shown[0].kind, ToastKind::Warning);
    }
    EXPECT_TRUE(server().requests(quantityUpdatePath).empty());

    // Rows 0, 1 and 2 ticked, a refused press, row 1 ticked off: rows 0 and 2, once each.
    c->isAllSelectedUpdate(false);
    tick(0);
    tick(1);
    tick(2);
    // This press is refused for want of a max lot while three rows are ticked. Ids gathered at
    // that point and kept would later send row 1, or send rows 0 and 2 twice.
    c->lotMax.set(QString());
    c->updateQuantity();
    tick(1);
    c->lotMax.set(QStringLiteral("7"));
    c->qtyMax.set(QString());
    c->breakupQty.set(QStringLiteral("30"));
    c->breakupLot.set(QStringLiteral("3"));
    toasts->shown.clear();
    // The grid marks the row last tapped as chosen.
    c->rows.selection().setKey(c->rows.keyAt(2));
    const std::size_t lists = server().requests(quantityPath).size();
    c->updateQuantity();
    ASSERT_TRUE(waitRequests(quantityUpdatePath, 1));
    // The ids and the limits go as strings, while userId and status are numbers. The empty qtyMax
    // is sent as "" and does not block the save.
    EXPECT_EQ(lastBody(quantityUpdatePath), R"({"userWiseGroupDataAssociationId":[")" + idAt(0) + R"(",")" + idAt(2) +
                                                R"("],"userId":8,"quantityMax":"","lotMax":"7","breakQuantity":"30",)"
                                                R"("breakUpLot":"3","status":1})");
    // Success: boxes emptied, select-all off, a plain reload whose rows come unselected.
    ASSERT_TRUE(waitRequests(quantityPath, lists + 1));
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && !c->isUpdating(); }));
    EXPECT_EQ(toasts->shown.size(), 1u);
    EXPECT_EQ(toasts->shown[0].kind, ToastKind::Success);
    EXPECT_TRUE(c->lotMax().isEmpty() && c->breakupLot().isEmpty() && c->breakupQty().isEmpty());
    EXPECT_FALSE(c->isAllSelected());
    for (const auto& r : c->rows.rows()) EXPECT_FALSE(r.isSelected);
    EXPECT_FALSE(c->rows.selection().hasKey()) << "no row is left marked chosen";
    // The stand-in took the new limit.
    const auto* updated = c->rows.find(std::stoll(idAt(0)));
    ASSERT_NE(updated, nullptr);
    ASSERT_TRUE(updated->lotMax);
    EXPECT_EQ(updated->lotMax->toInt(), 7);
}

TEST_F(UserSettingTabsTest, ARefusedQuantityUpdateKeepsInputsAndSelection) {
    openClient1("master1");
    viewFirstGroup();
    QuantitySettingPopUpController* c = quantity();
    // Ticking every row one by one turns select-all on; one off turns it off.
    for (int i = 0; i < c->rows.rowCount(); ++i) tick(i);
    EXPECT_TRUE(c->isAllSelected());
    tick(0);
    EXPECT_FALSE(c->isAllSelected());
    // The refusal is carried in the body's statusCode along with a message for the toast. The
    // failures elsewhere set "status" to 500 and count as no reply.
    server().queue({{"method", "POST"},
                    {"path", quantityUpdatePath},
                    {"body", {{"statusCode", 400}, {"message", "Lot max too high"}}}});
    c->lotMax.set(QStringLiteral("9"));
    c->breakupLot.set(QStringLiteral("1"));
    const std::size_t lists = server().requests(quantityPath).size();
    c->updateQuantity();
    ASSERT_TRUE(waitRequests(quantityUpdatePath, 1));
    ASSERT_TRUE(waitUntil([&] { return !c->isUpdating(); }));
    EXPECT_TRUE(toasted(ToastKind::Error, QStringLiteral("Lot max too high")));
    EXPECT_EQ(c->lotMax(), QStringLiteral("9"));
    EXPECT_EQ(c->breakupLot(), QStringLiteral("1"));
    // Row 0 off and row 1 on is the mixed selection made above, so neither clearing nor selecting
    // all rows would pass. The unchanged list count below shows that a refused save does not
    // reload.
    EXPECT_FALSE(c->rows.rowAt(0)->isSelected);
    EXPECT_TRUE(c->rows.rowAt(1)->isSelected);
    EXPECT_EQ(server().requests(quantityPath).size(), lists);
}

// Signs in and opens the window in separate steps instead of using openClient1, because the
// altered column layout has to be stored before the quantity tab reads it.
TEST_F(UserSettingTabsTest, AViewerWhoIsNotTheParentGetsNoCheckBoxesNoEditPanelAndUnstoredMoves) {
    signIn("superadmin");
    // A stored layout with the check boxes third.
    std::vector<BaseController::ColumnItem> stored;
    screenColumnData::getColumnListFromDB(ScreenIds::userQuantitySetting, stored);
    ASSERT_EQ(stored.front().title.value_or(QString()), BaseController::checkBoxTitle);
    // Rotating the first three items by one turns check box, SCRIPT, LOT MAX into SCRIPT, LOT MAX,
    // check box. The items still carry their old position numbers, so these are rewritten before
    // storing.
    std::rotate(stored.begin(), stored.begin() + 1, stored.begin() + 3);
    for (std::size_t i = 0; i < stored.size(); ++i) stored[i].position = static_cast<std::int64_t>(i);
    core().db().addColumns(screenColumnData::toStoredColumns(stored));

    popUpFunctions::showUserDetailsPopUp(Num::integer(client1), QStringLiteral("client1"), -1, 0,
                                         QStringLiteral("Position"));
    clock->advance(UserDetailsPopUpController::loadDelayMs);
    ASSERT_TRUE(waitUntil([&] { return server().requests(profilePath).size() >= 2 && settled(); }, 8000));
    QuantitySettingPopUpController* c = quantity();
    ASSERT_NE(c, nullptr);
    QStringList titles;
    for (const auto& item : c->columnList) titles << item.title.value_or(QString());
    // The check box column is left out for this viewer and the other columns keep their stored
    // order.
    EXPECT_EQ(titles, QStringList({"SCRIPT", "LOT MAX", "BREAKUP LOT", "QTY MAX", "BREAKUP QTY", "LAST UPDATED"}));

    // A move lasts in the tab and is not stored.
    std::swap(c->columnList[0], c->columnList[1]);
    c->refreshView();
    std::vector<BaseController::ColumnItem> again;
    screenColumnData::getColumnListFromDB(ScreenIds::userQuantitySetting, again);
    ASSERT_GE(again.size(), 3u);
    EXPECT_EQ(again[2].title.value_or(QString()), BaseController::checkBoxTitle);
    EXPECT_EQ(again[0].title.value_or(QString()), QStringLiteral("SCRIPT"));
    EXPECT_EQ(c->columnList[0].title.value_or(QString()), QStringLiteral("LOT MAX"));

    viewFirstGroup();
    flushEvents();
    auto* view = viewOf<QuantitySettingPopUpScreen>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->content(), nullptr);
    // For this viewer the panel is not built at all, so code that uses editPanel() must expect
    // null. The search box is there all the same.
    EXPECT_EQ(view->editPanel(), nullptr);
    EXPECT_EQ(view->searchBox() != nullptr, true);
}

TEST_F(UserSettingTabsTest, QuantityExportsAndTheScriptSuggestions) {
    openClient1("master1");
    viewFirstGroup();
    QuantitySettingPopUpController* c = quantity();
    // The export has its own column order: BREAKUP LOT comes after both quantity columns, while
    // the grid shows it right after LOT MAX. Each export line must follow the titles position by
    // position.
    EXPECT_EQ(QuantitySettingPopUpController::exportTitles(),
              QStringList({"SCRIPT", "LOT MAX", "QTY MAX", "BREAKUP QTY", "BREAKUP LOT", "LAST UPDATED"}));
    const QList<QStringList> lines = c->exportLines();
    ASSERT_EQ(lines.size(), c->rows.rowCount());
    const auto* first = c->rows.rowAt(0);
    // The SCRIPT cell of an export holds symbolName, while the name shown in the row is
    // symbolTitle; the next check makes sure that the two differ in this data.
    EXPECT_EQ(lines[0][0], first->symbolName.value_or(QString()));
    EXPECT_NE(lines[0][0], first->symbolTitle.value_or(QString()));
    EXPECT_EQ(lines[0][1], QString::number(first->lotMax->toInt()));

    // An absent limit is an empty cell and an empty export text (MCX INTRADAY's LEAD has no QTY MAX).
    quantitySettingListMmodelClass::QuantitySettingData bare;
    bare.symbolTitle = QStringLiteral("LEAD");
    bare.lotMax = Num::integer(100);
    c->rows.setRows({bare});
    EXPECT_EQ(c->rows.cellAt(0, c->rows.columnOf("QTY MAX")).text, QString());
    EXPECT_EQ(c->rows.cellAt(0, c->rows.columnOf("LOT MAX")).text, QStringLiteral("100"));
    // The first cell is empty because this row has a symbolTitle, LEAD, but no symbolName. The 100
    // is its LOT MAX.
    EXPECT_EQ(c->exportLines().front(), QStringList({"", "100", "", "", "", ""}));

    flushEvents();
    auto* view = viewOf<QuantitySettingPopUpScreen>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->editPanel(), nullptr);
    QuantitySettingSearchBox* box = view->searchBox();
    ASSERT_NE(box, nullptr);
    const std::size_t lists = server().requests(quantityPath).size();
    // The sign-in asked the symbol list already, and a read leaves from a thread of its own: the
    // search's request is the one after those.
    const std::size_t searches = server().requests(symbolPath).size();
    // Setting the text is enough to ask for suggestions; no key press is needed.
    c->searchText.set(QStringLiteral("G"));
    ASSERT_TRUE(waitRequests(symbolPath, searches + 1));
    EXPECT_EQ(json::parse(lastBody(symbolPath))["search"], "G");
    EXPECT_EQ(json::parse(lastBody(symbolPath))["exchangeId"], -1);
    ASSERT_TRUE(waitUntil([&] { return box->isOverlayOpen() && box->list() && box->list()->count() > 0; }));
    const QString picked = box->list()->item(0)->text();
    // Picking an item puts its text in the search, closes the overlay and empties the suggestions.
    box->pick(0);
    EXPECT_EQ(c->searchText(), picked);
    EXPECT_FALSE(box->isOverlayOpen());
    EXPECT_TRUE(c->suggestions.empty());
    QTest::mouseClick(box->clearIcon(), Qt::LeftButton);
    EXPECT_TRUE(c->searchText().isEmpty());
    ASSERT_TRUE(waitForReplies());
    // Typing, picking and clearing leave the quantity list alone. The replies are drained first so
    // that a late request would be counted.
    EXPECT_EQ(server().requests(quantityPath).size(), lists);
}

// The search field stands in the box's white as one face: the form's grey showed as a second, rounded
// box inside the box's outline.
TEST_F(UserSettingTabsTest, TheQuantitySearchFieldDrawsNoBoxInsideItsBox) {
    openClient1("master1");
    viewFirstGroup();
    flushEvents();
    auto* view = viewOf<QuantitySettingPopUpScreen>();
    ASSERT_NE(view, nullptr);
    QuantitySettingSearchBox* box = view->searchBox();
    ASSERT_NE(box, nullptr);
    // The box must be shown and laid out before it is grabbed, or the field's place in the picture
    // would mean nothing.
    ASSERT_TRUE(waitUntil([&] { return box->isVisible(); }));
    auto* face = box->field()->findChild<QWidget*>(QStringLiteral("textFieldBox"));
    ASSERT_NE(face, nullptr);
    const QImage drawn = box->grab().toImage();
    // Converts the field's corner to the box's coordinates, which are those of the grabbed picture
    // when one widget unit is one pixel.
    const QRect at(face->mapTo(box, QPoint(0, 0)), face->size());
    const QRgb white = qRgb(255, 255, 255);
    // The field's edges and corners, every pixel of them white as the box around it.
    std::vector<QPoint> edge;
    // QRect's right() and bottom() are the last pixels inside, hence <=. Corners are taken by both
    // loops, so a field of 10 by 4 gives 20 + 8 = 28 points.
    for (int x = at.left(); x <= at.right(); ++x) edge.insert(edge.end(), {{x, at.top()}, {x, at.bottom()}});
    for (int y = at.top(); y <= at.bottom(); ++y) edge.insert(edge.end(), {{at.left(), y}, {at.right(), y}});
    int other = 0;
    for (const QPoint& p : edge) other += drawn.pixel(p) != white;
    EXPECT_EQ(other, 0) << "of " << edge.size() << " pixels at " << at.x() << "," << at.y() << " " << at.width() << "x"
                        << at.height();
}

// ---- Trade Margin

TEST_F(UserSettingTabsTest, TheMarginListNeedsAnExchangeAndSendsItsBody) {
    openClient1("master1");
    TradeMarginPopUpController* c = margin();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->userId().toInt(), client1);
    EXPECT_EQ(c->marginType().id, 1);
    // With no exchange chosen, View warns and sends nothing. The expected text must match the
    // program's message letter for letter, spelling included.
    c->onView();
    EXPECT_TRUE(toasted(ToastKind::Warning, QStringLiteral("Please seclect a excahnge.")));
    EXPECT_TRUE(server().requests(marginPath).empty());

    exchangeListModelClass::ExchangeData mcx;
    mcx.exchangeId = Num::integer(1);
    mcx.name = QStringLiteral("MCX");
    c->selectedExchange.set(mcx);
    // The leading space stays in the body here, unlike the quantity tab, which trims its search.
    c->searchText.set(QStringLiteral(" GOLD"));
    c->onView();
    EXPECT_TRUE(c->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(lastBody(marginPath), R"({"userId":8,"page":1,"limit":100000,"search":" GOLD","sortKey":"createdAt",)"
                                    R"("sortBy":-1,"exchangeId":1})");
    ASSERT_GT(c->rows.rowCount(), 0);
    EXPECT_FALSE(c->rows.cellAt(0, c->rows.columnOf("EXPIRY DATE")).text.isEmpty());

    // No reply ends loading and keeps the rows.
    const int shown = c->rows.rowCount();
    server().queue({{"method", "POST"}, {"path", marginPath}, {"status", 500}});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(c->rows.rowCount(), shown);
    EXPECT_FALSE(c->paging.isPageLoading());

    // Clear sends nothing and empties everything.
    const std::size_t sent = server().requests(marginPath).size();
    c->onClear();
    EXPECT_EQ(c->rows.rowCount(), 0);
    EXPECT_FALSE(c->selectedExchange().exchangeId.has_value());
    EXPECT_TRUE(c->searchText().isEmpty());
    // Pressing View again shows that Clear really emptied the exchange: the request count stays
    // where it was before Clear.
    c->onView();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server().requests(marginPath).size(), sent);
}

TEST_F(UserSettingTabsTest, MarginValidationSaveBodyAndTheReloadAfterIt) {
    openClient1("master1");
    TradeMarginPopUpController* c = margin();
    using Row = tradeMarginListModelClass::TradeMarginData;
    // One row has a margin id and the other has just a symbol id. That lets the later steps cover
    // both a save that goes out and one that is stopped.
    Row withId;
    withId.userWiseSymbolMarginId = Num::integer(41);
    withId.symbolId = Num::integer(1);
    Row withoutId;
    withoutId.symbolId = Num::integer(2);
    c->rows.setRows({withId, withoutId});

    using AddMaster = TradeMarginPopUpController::AddMaster;
    struct Case {
        std::int64_t type;
        const char* percent;
        const char* amount;
        bool ticked;
        const char* message;
    };
    // An empty message means the input is accepted. The selection is checked before the fields,
    // and a missing type is reported even with both fields filled. For type 1, 100 passes and 101
    // does not, and a number of twenty digits still counts as more than 100. For type 2, "abc"
    // counts as missing, -5 and -0.01 are refused, and 0 passes. The field of the other type does
    // not affect the result.
    const Case cases[] = {
        {1, "50", "", false, "Please select an item to update."},
        {1, "", "5", true, "Please enter marign %."},
        {1, "100", "", true, ""},
        {1, "101", "", true, "Mardign % can't more 100."},
        {1, "99999999999999999999", "", true, "Mardign % can't more 100."},
        {2, "", "", true, "Please enter marign amount."},
        {2, "", "abc", true, "Please enter marign amount."},
        {2, "", "12.5", true, ""},
        {2, "", "-5", true, "Please enter marign amount."},
        {2, "", " -0.01 ", true, "Please enter marign amount."},
        {2, "", "0", true, ""},
        {0, "50", "5", true, "Please select margin type."},
    };
    for (const Case& k : cases) {
        // 0: no margin type, as when the constants list none.
        c->marginType.set(k.type ? AddMaster{QString::number(k.type), k.type} : AddMaster{});
        c->marginPercent.set(QString::fromLatin1(k.percent));
        c->marginAmount.set(QString::fromLatin1(k.amount));
        c->isAllSelectedUpdate(k.ticked);
        EXPECT_EQ(c->validateUpdateMargin(), QString::fromLatin1(k.message)) << k.percent << " " << k.amount;
    }

    // A refused amount sends nothing.
    c->isAllSelectedUpdate(true);
    c->marginType.set(AddMaster{QStringLiteral("Amount"), 2});
    c->marginAmount.set(QStringLiteral("-5"));
    c->updateTradeMarginList();
    EXPECT_FALSE(c->isSaving());
    EXPECT_TRUE(toasted(ToastKind::Warning, QStringLiteral("Please enter marign amount.")));
    EXPECT_TRUE(server().requests(marginUpdatePath).empty());

    // A ticked row without its margin id: nothing goes, the warning says why, the input stays.
    c->isAllSelectedUpdate(true);
    c->marginType.set(AddMaster{QStringLiteral("Amount"), 2});
    c->marginPercent.set(QStringLiteral("20"));
    c->marginAmount.set(QStringLiteral("12.5"));
    // Cleared so that the next warning is not confused with those already recorded.
    toasts->shown.clear();
    c->updateTradeMarginList();
    EXPECT_FALSE(c->isSaving());
    EXPECT_TRUE(toasted(ToastKind::Warning, missingIds::margin));
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests(marginUpdatePath).empty());
    EXPECT_EQ(c->marginAmount(), QStringLiteral("12.5"));
    EXPECT_TRUE(c->rows.rowAt(1)->isSelected);

    // Amount type, the hidden percentage still typed: both go, an integer and a real.
    c->isAllSelectedUpdate(false);
    c->rows.cellAt(0, c->rows.columnOf(BaseController::checkBoxTitle)).onClickImage();
    ASSERT_TRUE(c->rows.rowAt(0)->isSelected);
    c->updateTradeMarginList();
    EXPECT_TRUE(c->isSaving());
    ASSERT_TRUE(waitRequests(marginUpdatePath, 1));
    EXPECT_EQ(lastBody(marginUpdatePath), R"({"userWiseSymbolMarginId":[41],"userId":8,"tradeMargin":20,)"
                                          R"("tradeMarginAmount":12.5,"marginType":2})");
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    // No exchange chosen: the reload after the save warns and sends nothing; fields emptied.
    EXPECT_TRUE(std::any_of(toasts->shown.begin(), toasts->shown.end(),
                            [](const ToastRequest& t) { return t.kind == ToastKind::Success; }));
    EXPECT_TRUE(c->marginPercent().isEmpty() && c->marginAmount().isEmpty());
    EXPECT_FALSE(c->isAllSelected());

    // With an exchange the save reloads page 1.
    exchangeListModelClass::ExchangeData mcx;
    mcx.exchangeId = Num::integer(1);
    c->selectedExchange.set(mcx);
    // Replaces the two handmade rows with the server's, which the next save and its reload work
    // on.
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && c->rows.rowCount() > 0; }));
    const std::size_t lists = server().requests(marginPath).size();
    // Ticking every row one by one turns select-all on.
    for (int i = 0; i < c->rows.rowCount(); ++i)
        c->rows.cellAt(i, c->rows.columnOf(BaseController::checkBoxTitle)).onClickImage();
    EXPECT_TRUE(c->isAllSelected());
    // The grid marks the row last tapped as chosen.
    c->rows.selection().setKey(c->rows.keyAt(c->rows.rowCount() - 1));
    c->marginType.set(AddMaster{QStringLiteral("Percentage"), 1});
    c->marginPercent.set(QStringLiteral("7"));
    c->updateTradeMarginList();
    // The reload's request is awaited first, since the saving flag can drop before loading starts.
    ASSERT_TRUE(waitRequests(marginPath, lists + 1));
    EXPECT_EQ(json::parse(lastBody(marginPath))["page"], 1);
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && !c->isSaving(); }));
    EXPECT_FALSE(c->isAllSelected());
    EXPECT_FALSE(c->rows.selection().hasKey()) << "no row is left marked chosen";
    ASSERT_GT(c->rows.rowCount(), 0);
    // The saved 7 has come back from the server as the row's value, and the grid shows it with two
    // decimals.
    EXPECT_EQ(c->rows.rowAt(0)->tradeMargin->toInt(), 7);
    EXPECT_EQ(c->rows.cellAt(0, c->rows.columnOf("MARGIN (%)")).text, QStringLiteral("7.00"));

    // A refused save: the error toast, fields and selection kept; no reply: nothing, saving ends.
    c->isAllSelectedUpdate(true);
    c->marginPercent.set(QStringLiteral("8"));
    server().queue(
        {{"method", "POST"}, {"path", marginUpdatePath}, {"body", {{"statusCode", 400}, {"message", "No"}}}});
    c->updateTradeMarginList();
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    EXPECT_TRUE(toasted(ToastKind::Error, QStringLiteral("No")));
    EXPECT_EQ(c->marginPercent(), QStringLiteral("8"));
    EXPECT_TRUE(c->rows.rowAt(0)->isSelected);
    toasts->shown.clear();
    // Queued after the refusal has been handled, so it answers the next save. Nothing but the end
    // of saving and the kept percentage is expected from it.
    server().queue({{"method", "POST"}, {"path", marginUpdatePath}, {"status", 500}});
    c->updateTradeMarginList();
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    EXPECT_EQ(c->marginPercent(), QStringLiteral("8"));
}

TEST_F(UserSettingTabsTest, TheMarginFieldFollowsTheTypeAndTheHiddenOneKeepsItsText) {
    openClient1("master1");
    TradeMarginPopUpController* c = margin();
    // The tab's index is looked up by its label, so the test keeps working when tabs are added or
    // moved.
    window()->onMenuItemClecked(static_cast<int>(window()->menu().indexOf(TradeMarginPopUpController::tabLabel)));
    flushEvents();
    ASSERT_EQ(window()->selectedMenuName, TradeMarginPopUpController::tabLabel);
    auto* view = viewOf<TradeMarginPopUpScreen>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->percentRow(), nullptr);
    using AddMaster = TradeMarginPopUpController::AddMaster;
    c->marginType.set(AddMaster{QStringLiteral("Percentage"), 1});
    flushEvents();
    EXPECT_TRUE(view->percentRow()->isVisibleTo(view));
    EXPECT_FALSE(view->amountRow()->isVisibleTo(view));
    // Typed into the widget, not the controller, so the checks at the end also show that the text
    // reached the controller before its row was hidden.
    view->percentField()->setText(QStringLiteral("12"));
    c->marginType.set(AddMaster{QStringLiteral("Amount"), 2});
    flushEvents();
    EXPECT_FALSE(view->percentRow()->isVisibleTo(view));
    EXPECT_TRUE(view->amountRow()->isVisibleTo(view));
    EXPECT_EQ(c->marginPercent(), QStringLiteral("12"));
    EXPECT_EQ(view->percentField()->text(), QStringLiteral("12"));
}

// The credit amount field takes digits only, whatever is typed.
TEST_F(UserSettingTabsTest, TheCreditAmountFieldTakesDigitsOnly) {
    openClient1("master1");
    window()->onMenuItemClecked(static_cast<int>(window()->menu().indexOf(CreditPopUpController::tabLabel)));
    flushEvents();
    auto* view = viewOf<CreditPopUpScreen>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->amountField(), nullptr);
    QLineEdit* edit = view->amountField()->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The keys include a sign, a letter, a point, a space and a plus. Dropping those leaves 1, 2,
    // 5 and 0, so the field ends with 1250 and the controller holds the same text.
    QTest::keyClicks(edit, "-12a.5 +0");
    EXPECT_EQ(edit->text(), QStringLiteral("1250"));
    EXPECT_EQ(core().registry().find<CreditPopUpController>()->amountController(), QStringLiteral("1250"));
}

// A paste that holds anything but digits is refused whole: the field keeps what it had, where keeping
// the digits of "-500" would add a credit of 500. A paste of digits goes in as typed ones do.
TEST_F(UserSettingTabsTest, APasteIntoTheCreditAmountIsTakenWholeOrNotAtAll) {
    openClient1("master1");
    window()->onMenuItemClecked(static_cast<int>(window()->menu().indexOf(CreditPopUpController::tabLabel)));
    flushEvents();
    auto* view = viewOf<CreditPopUpScreen>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->amountField(), nullptr);
    QLineEdit* edit = view->amountField()->lineEdit();
    ASSERT_NE(edit, nullptr);
    auto* credit = core().registry().find<CreditPopUpController>();
    ASSERT_NE(credit, nullptr);
    // Holds the text before the paste, whether all of it is selected, the clipboard's text and the
    // text expected afterwards.
    struct Case {
        const char* had;
        bool allSelected;
        const char* pasted;
        const char* has;
    };
    const Case cases[] = {
        {"", false, "-500", ""},
        {"12", false, "-500", "12"},
        {"12", true, "-500", "12"},
        {"", false, "1,000", ""},
        {"", false, "500.00", ""},
        {"7", false, " 5", "7"},
        {"", false, "5e3", ""},
        {"", false, "\u0665", ""},
        {"12", false, "345", "12345"},
        {"12", true, "345", "345"},
        {"", false, "1234567890", "123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.had) + " + " + c.pasted);
        // Setting the controller's value fills the field, so each case starts from its own text
        // and not from the previous result.
        credit->amountController.set(QString::fromUtf8(c.had));
        edit->setFocus();
        // Puts the cursor at the end with nothing selected, which is why "345" after "12" gives
        // "12345".
        edit->end(false);
        if (c.allSelected) edit->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        // Pastes with the key press a user would make, so the field's own handling of a paste is
        // what gets tested.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.has));
        EXPECT_EQ(credit->amountController(), QString::fromUtf8(c.has));
    }
}

// A list reply that lands after the user went on to another tab leaves the tab the user chose.
TEST_F(UserSettingTabsTest, AQuantityReplyAfterTheUserMovedOnKeepsTheChosenTab) {
    openClient1("master1");
    ASSERT_GT(group()->rows.rowCount(), 0);
    // Queued and held before the click, so the tab can be changed while the quantity request is
    // still open.
    server().queue({{"method", "POST"},
                    {"path", quantityPath},
                    {"hold", "quantities"},
                    {"body",
                     {{"meta", {{"totalCount", 1}}},
                      {"data", json::array({{{"userWiseGroupDataAssociationId", 1}, {"symbolTitle", "GOLD"}}})},
                      {"statusCode", 200}}}});
    const std::size_t before = server().requests(quantityPath).size();
    group()->rows.cellAt(0, group()->rows.columnOf("VIEW")).onClickImage();
    ASSERT_TRUE(waitRequests(quantityPath, before + 1));
    // VIEW switches to the quantity tab at once, without waiting for its reply. The move to Trades
    // below therefore really leaves that tab.
    ASSERT_EQ(window()->selectedMenuName, QuantitySettingPopUpController::tabLabel);
    const QString trades = QStringLiteral("Trades");
    window()->onMenuItemClecked(static_cast<int>(window()->menu().indexOf(trades)));
    ASSERT_EQ(window()->selectedMenuName, trades);
    server().release("quantities");
    // The single row comes from the held reply, so a count of 1 shows that the reply was applied
    // and not dropped.
    ASSERT_TRUE(waitUntil([&] { return !quantity()->isLoading() && quantity()->rows.rowCount() == 1; }));
    flushEvents();
    EXPECT_EQ(window()->selectedMenuName, trades);
    // The menu name and the view index are separate state, so both are checked: the name alone
    // could be right while another tab's view is shown.
    EXPECT_EQ(window()->tabViews.value(window()->selectedViewIndex), trades);
}

}  // namespace user_setting_tabs_test

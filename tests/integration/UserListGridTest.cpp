#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>

#include "app/AppWindow.h"
#include "core/AppCore.h"
#include "core/UserDatabase.h"
#include "integration/SampleUserList.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridStrips.h"
#include "ui/widgets/DropDowns.h"

namespace user_list_grid_test {

namespace {

using sample::UserData;

// A signed-in super admin with the main window at 1280 x 800 and the user database open.
class SignedInWindowTest : public StandInTest {
protected:
    // Signs in through the API directly, without a sign-in screen, so the token, own profile and
    // signed-in id are put into the core by hand before the window is built. The ASSERT lines
    // leave this function alone on failure; derived fixtures must check for that themselves.
    void SetUp() override {
        StandInTest::SetUp();
        core = std::make_unique<AppCore>(testSettings(dir, &server()));
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::signIn);
        std::optional<AllApiCallService::LoginModel> login;
        bool done = false;
        // The callback writes to locals by reference, so SetUp has to stay in this frame until the
        // reply has set done.
        calls.signInCall("superadmin", "Demo@123", "", &context, [&](auto reply) {
            login = std::move(reply);
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(login && login->isSuccess() && login->meta && login->meta->token && login->data);
        core->credentials().setToken(*login->meta->token);
        auto profile = std::make_shared<UserData>();
        profile->userId = login->data->userId;
        profile->role = login->data->role;
        core->state().ownProfile = profile;
        core->state().signedInUserId = login->data->userId->toInt();
        core->router().offAllNamed(routes::dashboard);
        initUserDatabase(*core, 5);

        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), startUpBoundMs)) << "the main window was not shown";
        // Created last, so a test's toast counts start from an empty list once the window is up.
        toasts = std::make_unique<RecordingToasts>();
    }

    // Releases in the reverse order of SetUp: the toasts and the window go while the core they ran
    // on still exists. After a SetUp that stopped early some pointers are null, and reset() on
    // those does nothing.
    void TearDown() override {
        toasts.reset();
        window.reset();
        core.reset();
    }

    // Queues the next user/child-list reply: `count` made-up users from `firstId`, with paging numbers.
    void queuePage(int firstId, int count, int totalPage, int totalCount, int delayMs = 0) {
        // Started as an explicit array so that a count of 0 is sent as [] and not as null.
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            // Ids run on from firstId: queuePage(1040, 40, ...) yields u1040 to u1079, which lets
            // a test tell from an id which reply a row came from.
            rows.push_back({{"userId", firstId + i},
                            {"userName", "u" + std::to_string(firstId + i)},
                            {"name", "User " + std::to_string(firstId + i)},
                            {"credit", 1000 + i},
                            {"role", 4}});
        }
        // currentPage is 1 in this reply whichever page was asked for. The paging test still
        // expects page 2 after such a reply, so the controller's page count cannot rest on this
        // field.
        nlohmann::json reply = {{"method", "POST"},
                                {"path", "/api/v1/user/child-list"},
                                {"status", 200},
                                {"body",
                                 {{"meta",
                                   {{"message", "ok"},
                                    {"totalCount", totalCount},
                                    {"currentPage", 1},
                                    {"limit", 40},
                                    {"totalPage", totalPage}}},
                                  {"data", rows},
                                  {"statusCode", 200}}}};
        if (delayMs > 0) reply["delayMs"] = delayMs;
        server().queue(reply);
    }

    // The body is plain text, not JSON, so the caller has to cope with a 500 that carries none of
    // the usual meta or statusCode fields.
    void queueFailure() {
        server().queue({{"method", "POST"},
                        {"path", "/api/v1/user/child-list"},
                        {"status", 500},
                        {"body", "down"},
                        {"contentType", "text/plain"}});
    }

    // The pages asked for so far, in order.
    std::vector<int> pagesAsked() {
        // Read from the bodies the server received, so a repeated request shows up twice. A body
        // without a page number appears as -1 and does not throw.
        std::vector<int> pages;
        for (const auto& request : server().requests("/api/v1/user/child-list"))
            pages.push_back(nlohmann::json::parse(request["body"].get<std::string>()).value("page", -1));
        return pages;
    }

    // Counts requests on the shared service, whoever sent them. It therefore also covers a
    // superseded request whose reply will be ignored, which the controller's own loading flag no
    // longer reports.
    bool settled() { return ApiService::shared().inFlight() == 0; }

    // Declared before the core, whose settings are built on this directory, so it is destroyed
    // after it.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<RecordingToasts> toasts;
    AllApiCallService calls;
    QObject context;
};

// Puts the user list screen and its controller into the signed-in window. The registry takes
// ownership of the controller, and the raw pointers here are just for access during a test.
class UserListGridTest : public SignedInWindowTest {
protected:
    void SetUp() override {
        SignedInWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function but not from this one;
        // without this check the code below would use a core or window that may be null.
        if (HasFatalFailure()) return;
        // Registered before the screen is built, because the screen's constructor is handed no
        // controller.
        controller = core->registry().put(std::make_unique<sample::UserListController>());
        screen = new sample::UserListScreen;
        window->setScreen(screen);
        // Drops what was logged during sign-in and screen set-up, so request counts and page lists
        // start with the test's own actions.
        server().clearRequests();
    }

    // Waits for the loading flag to fall and for the request count to reach zero, so no reply from
    // this load can arrive during the next step.
    void load() {
        controller->reload();
        ASSERT_TRUE(waitUntil([&] { return !controller->isLoading() && settled(); }));
    }

    GridFrame* grid() { return screen->grid; }
    QTableView* view() { return grid()->view(); }
    QScrollBar* bar() { return view()->verticalScrollBar(); }

    qint64 idOf(const QString& userName) {
        for (const UserData& u : controller->rows.rows())
            if (u.userName == userName) return u.userId->toInt();
        return -1;
    }

    // The record id of the row the grid shows selected; -1 when none.
    qint64 shownSelection() {
        // Goes from the view's row through sourceRow() to the record key. The step is needed
        // because a sorted view orders its rows differently from the controller's model.
        const QModelIndexList rows = view()->selectionModel()->selectedRows();
        if (rows.isEmpty()) return -1;
        const QVariant key = controller->rows.keyAt(grid()->sourceRow(rows.first().row()));
        return key.isValid() ? key.toLongLong() : -1;
    }

    // Maps the other way, from record to view row, then selects with a real mouse click.
    // scrollTo() comes first since visualRect() gives a clickable spot only for a row inside the
    // viewport.
    void selectUser(qint64 id) {
        const int row = grid()->viewRow(controller->rows.rowOf(id));
        const QModelIndex index = view()->model()->index(row, controller->rows.columnOf("NAME"));
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(index).center());
    }

    sample::UserListController* controller = nullptr;
    sample::UserListScreen* screen = nullptr;
};

TEST_F(UserListGridTest, ShowsTheServersRowsAndTheirCount) {
    controller->reload();
    EXPECT_TRUE(controller->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    const auto requests = server().requests("/api/v1/user/child-list");
    ASSERT_EQ(requests.size(), 1u);
    const auto body = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    EXPECT_EQ(body["page"], 1);
    EXPECT_EQ(body["limit"], 40);

    // Everyone below the super admin: 4 admins, 11 masters, 44 clients, 2 brokers; the first page
    // holds 40 of them.
    EXPECT_EQ(controller->rows.rowCount(), 40);
    EXPECT_EQ(controller->totalRecord(), 61);
    EXPECT_EQ(screen->strip->text(), "Record : 61");
    EXPECT_EQ(view()->model()->rowCount(), 40);
    const int row = controller->rows.rowOf(idOf("client1"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(controller->rows.index(row, controller->rows.columnOf("PAR. USER")).data().toString(), "master1");
    EXPECT_EQ(grid()->shownTitles().front(), "EDIT");
}

// Changes the header by a section move and by a mouse drag, then reads the layout back from
// storage, not from the header, to prove that both were saved.
TEST_F(UserListGridTest, AColumnMoveAndAResizeAreStoredForTheNextOpening) {
    load();
    GridHeaderView* header = grid()->header();
    header->moveSection(header->visualIndex(controller->rows.columnOf("NAME")), 0);

    const int logical = controller->rows.columnOf("USERNAME");
    const int start = header->sectionSize(logical);
    // The last pixel inside the USERNAME section, where a press grabs the resize handle. A section
    // at x 200 that is 100 wide gives 200 + 100 - 1 = 299.
    const int edge = header->sectionViewportPosition(logical) + start - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 17));
    // Built by hand so that the move carries the left button as held down while no button changes,
    // which is what a drag looks like. It ends 45 pixels to the right, hence the expected width of
    // start + 45.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 45, 17), header->viewport()->mapToGlobal(QPointF(edge + 45, 17)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 45, 17));

    // What the next User List window reads.
    std::vector<tableColumnsModelClass::ColumnItem> reopened;
    screenColumnData::getColumnListFromDB(ScreenIds::userList, reopened);
    ASSERT_GE(reopened.size(), 4u);
    EXPECT_EQ(reopened[0].title, std::optional<QString>("NAME"));
    EXPECT_EQ(reopened[1].title, std::optional<QString>("EDIT"));
    // Looked up by title, since the move has shifted the positions. The dragged width lands in
    // updatedWidth while width keeps its 100.
    const auto username =
        std::find_if(reopened.begin(), reopened.end(), [](const auto& c) { return c.title == QString("USERNAME"); });
    ASSERT_NE(username, reopened.end());
    EXPECT_EQ(username->updatedWidth, std::optional<double>(start + 45));
    EXPECT_EQ(username->width, std::optional<double>(100));
}

TEST_F(UserListGridTest, PagesOnScrollAndAsksAFailedPageAgain) {
    // 100 records over three pages: 40, 40 and 20.
    queuePage(1000, 40, 3, 100);
    load();
    ASSERT_EQ(controller->rows.rowCount(), 40);
    EXPECT_EQ(screen->strip->text(), "Record : 100");

    // Queued before the scroll because moving the bar to its end starts the request at once, as
    // the loading check right after it shows.
    queueFailure();
    bar()->setValue(bar()->maximum());
    EXPECT_TRUE(grid()->isLoadingMore());
    ASSERT_TRUE(waitUntil([&] { return !grid()->isLoadingMore() && settled(); }));
    EXPECT_FALSE(grid()->progressStrip()->isVisible());
    EXPECT_EQ(controller->rows.rowCount(), 40) << "the rows shown stay";
    EXPECT_EQ(controller->paging.currentPage(), 1) << "the failed page is given back";
    EXPECT_FALSE(controller->paging.isPageLoading());
    ASSERT_EQ(toasts->shown.size(), 1u) << "a failed page says so once";
    EXPECT_EQ(toasts->shown.front().kind, ToastKind::Error);
    EXPECT_EQ(toasts->shown.front().message, "Something Went Wrong.");

    // The next scroll down at the end asks for it again.
    queuePage(1040, 40, 3, 100, 300);
    // Setting a scroll bar to the value it already has emits no valueChanged, so the retry is
    // triggered by a wheel event instead; -120 is one notch down. The 300 ms delay on the reply
    // leaves time to see the progress strip.
    QWheelEvent wheel(QPointF(50, 50), view()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view()->viewport(), &wheel);
    EXPECT_TRUE(grid()->progressStrip()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !grid()->isLoadingMore() && settled(); }));
    EXPECT_EQ(controller->rows.rowCount(), 80);
    // Rows 0 to 39 are the first page, so index 40 must hold the first user of the second one: the
    // page was appended and did not replace anything.
    EXPECT_EQ(controller->rows.rowAt(40)->userId, Num::integer(1040));
    EXPECT_EQ(controller->paging.currentPage(), 2);

    queuePage(1080, 20, 3, 100);
    bar()->setValue(bar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return !grid()->isLoadingMore() && settled(); }));
    EXPECT_EQ(controller->rows.rowCount(), 100);

    // The last page is never asked for twice.
    bar()->setValue(bar()->maximum() - 30);
    bar()->setValue(bar()->maximum());
    EXPECT_FALSE(grid()->isLoadingMore());
    // The first load, the failed page 2, its retry, then page 3, with no fourth page.
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 2, 3}));
}

TEST_F(UserListGridTest, AReplyForAnOlderLoadIsIgnored) {
    queuePage(1000, 3, 1, 3, 500);  // the first View's reply comes late
    queuePage(2000, 2, 1, 2);
    controller->reload();
    // The second reload must wait until the first request has reached the server. Otherwise the
    // two could arrive in either order and the delayed reply might go to the newer load.
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/user/child-list").size() == 1; }));
    controller->reload();
    ASSERT_TRUE(waitUntil([&] { return controller->rows.rowCount() == 2; }));
    EXPECT_FALSE(controller->isLoading()) << "the View in force has ended";
    // The newer rows are already in place here; this waits out the 500 ms reply, and flushEvents()
    // lets its handler run, so the checks below would catch it overwriting the two rows.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    flushEvents();
    EXPECT_EQ(controller->rows.rowCount(), 2);
    EXPECT_EQ(controller->rows.rowAt(0)->userId, Num::integer(2000));
    EXPECT_EQ(controller->totalRecord(), 2);
    EXPECT_FALSE(controller->isLoading());
}

TEST_F(UserListGridTest, AFailedReloadKeepsTheRowsAndEndsItsBusyState) {
    load();
    ASSERT_EQ(controller->rows.rowCount(), 40);  // the first page of 61
    queueFailure();
    controller->reload();
    EXPECT_TRUE(controller->isLoading());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(controller->rows.rowCount(), 40);
    EXPECT_EQ(screen->strip->text(), "Record : 61");
    ASSERT_EQ(toasts->shown.size(), 1u) << "a list load that failed says so once";
    EXPECT_EQ(toasts->shown.front().kind, ToastKind::Error);
    EXPECT_EQ(toasts->shown.front().message, "Something Went Wrong.");
}

TEST_F(UserListGridTest, AReloadEndsAPageStillLoadingAndIgnoresItsReply) {
    queuePage(1000, 40, 3, 100);
    load();
    queuePage(1040, 40, 3, 100, 500);
    bar()->setValue(bar()->maximum());
    ASSERT_TRUE(grid()->isLoadingMore());
    // Page 2 must have taken the delayed reply before the next one is queued and the reload is
    // sent, or the reload could receive the page's rows.
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 2; }));

    queuePage(2000, 5, 1, 5);
    controller->reload();
    EXPECT_FALSE(grid()->isLoadingMore()) << "the page's step ended with the reload";
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    flushEvents();
    // Five rows from id 2000 show that the late page was neither appended nor counted: with it
    // there would be 45 rows, and the paging numbers would not be back at 1 of 1.
    EXPECT_EQ(controller->rows.rowCount(), 5);
    EXPECT_EQ(controller->rows.rowAt(0)->userId, Num::integer(2000));
    EXPECT_EQ(controller->paging.currentPage(), 1);
    EXPECT_EQ(controller->paging.totalPage(), 1);
}

// Follows one record by its id through changes that move its row. The model's selected key and the
// row shown selected are checked separately, since one could be right while the other points at a
// different record.
TEST_F(UserListGridTest, TheSelectedRecordSurvivesAReloadAnInsertAndASort) {
    load();
    const qint64 client1 = idOf("client1");
    ASSERT_GT(client1, 0);
    selectUser(client1);
    EXPECT_EQ(controller->rows.selectedKey(), std::optional<qint64>(client1));

    load();
    EXPECT_EQ(controller->rows.selectedKey(), std::optional<qint64>(client1));
    EXPECT_EQ(shownSelection(), client1);

    // Inserting at row 0 pushes each existing row down by one, so a selection kept by row number
    // would now point at the wrong user.
    const int before = controller->rows.rowOf(client1);
    UserData fresh;
    fresh.userId = Num::integer(9999);
    fresh.userName = QStringLiteral("newest");
    controller->rows.insertRow(0, fresh);
    EXPECT_EQ(controller->rows.rowOf(client1), before + 1);
    EXPECT_EQ(shownSelection(), client1);

    // Sorted by name descending, the same record is selected wherever it now stands.
    GridHeaderView* header = grid()->header();
    const int name = controller->rows.columnOf("NAME");
    // The first click sorts ascending and the second descending. Clicking 10 pixels inside the
    // section keeps clear of its resize edge.
    for (int tap = 0; tap < 2; ++tap)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(name) + 10, 17));
    ASSERT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(shownSelection(), client1);

    std::vector<QString> acted;
    EXPECT_TRUE(controller->withSelected(sample::UserListController::pleaseSelect,
                                         [&](UserData& u) { acted.push_back(u.userName.value_or("")); }));
    EXPECT_EQ(acted, (std::vector<QString>{"client1"}));

    // A reload without the record: the action finds nothing and says so.
    queuePage(3000, 2, 1, 2);
    load();
    EXPECT_EQ(shownSelection(), -1);
    EXPECT_FALSE(controller->withSelected(sample::UserListController::pleaseSelect,
                                          [&](UserData& u) { acted.push_back(u.userName.value_or("")); }));
    EXPECT_EQ(acted.size(), 1u);
    ASSERT_EQ(toasts->shown.size(), 1u);
    EXPECT_EQ(toasts->shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts->shown[0].message, "Please select user");
}

// The user type-ahead against the stand-in's user search.
class UserTypeAheadTest : public SignedInWindowTest {
protected:
    void SetUp() override {
        SignedInWindowTest::SetUp();
        if (HasFatalFailure()) return;
        host = new QWidget;
        window->setScreen(host);
        typeAhead = dropdownFunctions::userListDropDown(selection, {.width = 150});
        // setParent() hides a widget, so show() has to come after it, the window being on screen
        // already.
        typeAhead->setParent(host);
        typeAhead->move(20, 20);
        typeAhead->show();
        server().clearRequests();
    }

    std::vector<std::string> searches() {
        std::vector<std::string> texts;
        for (const auto& request : server().requests("/api/v1/user/search-list"))
            texts.push_back(nlohmann::json::parse(request["body"].get<std::string>()).value("search", ""));
        return texts;
    }

    // Reads the options the type-ahead holds, whether or not its overlay is open.
    QStringList listed() {
        QStringList names;
        for (const UserData& u : typeAhead->options()) names << u.userName.value_or("");
        return names;
    }

    // Sends one key press after another, so the field sees each intermediate text: "cli" passes
    // through "c" and "cl".
    void type(const QString& text) { QTest::keyClicks(typeAhead->field()->lineEdit(), text); }

    QWidget* host = nullptr;
    Observable<UserData> selection;
    UserTypeAhead* typeAhead = nullptr;
};

TEST_F(UserTypeAheadTest, SearchesFromTheThirdCharacterAndAPickFillsTheField) {
    // A second drop-down checks that userController is called once during creation. It is deleted
    // before any typing because it shares the same selection.
    std::vector<Observable<QString>*> holders;
    auto* other = dropdownFunctions::userListDropDown(
        selection, {.userController = [&](Observable<QString>* h) { holders.push_back(h); }});
    EXPECT_EQ(holders.size(), 1u);
    delete other;

    type("cl");
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(searches().empty()) << "two characters send nothing";
    type("i");
    ASSERT_TRUE(waitUntil([&] { return typeAhead->isOverlayOpen(); }));
    EXPECT_EQ(searches(), (std::vector<std::string>{"cli"}));
    const auto body =
        nlohmann::json::parse(server().requests("/api/v1/user/search-list")[0]["body"].get<std::string>());
    EXPECT_EQ(body["limit"], 20);
    EXPECT_TRUE(listed().contains("client1"));
    EXPECT_EQ(typeAhead->overlay()->width(), 147);
    EXPECT_EQ(typeAhead->overlay()->height(), 150);

    // The position in the options is used as the row in the overlay list, which relies on both
    // having the same order.
    const int row = static_cast<int>(listed().indexOf("client2"));
    QListWidget* list = typeAhead->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    EXPECT_EQ(selection().userName, QString("client2"));
    EXPECT_EQ(typeAhead->field()->text(), "client2");
    EXPECT_FALSE(typeAhead->isOverlayOpen());
    // The pick puts "client2" into the field, well past three characters, so treating that as
    // typing would send a second search. Waiting for replies first gives such a search the chance
    // to show up.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(searches().size(), 1u) << "the picked name is not a new search";
}

TEST_F(UserTypeAheadTest, AReplyForTextThatChangedSinceIsDropped) {
    // The doubled braces after "data" make an array holding one user object. The made-up names
    // match nothing in the other checks, so a listed "stale" can only have come from the queued
    // reply.
    auto queueSearch = [&](const char* name, int delayMs) {
        server().queue({{"method", "POST"},
                        {"path", "/api/v1/user/search-list"},
                        {"delayMs", delayMs},
                        {"body", {{"statusCode", 200}, {"data", {{{"userId", 501}, {"userName", name}}}}}}});
    };
    // Typed back below three characters while the reply was on its way.
    queueSearch("late", 300);
    type("cli");
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 1; }));
    // Leaves "cl", which is too short to search, while the reply for "cli" is still 300 ms away.
    // No newer search replaces it, so the reply has to be dropped because the text changed.
    QTest::keyClick(typeAhead->field()->lineEdit(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    flushEvents();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(typeAhead->isOverlayOpen());

    // Typed further: only the newest text's reply is listed, whichever comes last.
    queueSearch("stale", 300);
    type("i");
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 2; }));
    type("e");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    flushEvents();
    EXPECT_EQ(searches(), (std::vector<std::string>{"cli", "cli", "clie"}));
    EXPECT_FALSE(listed().isEmpty());
    EXPECT_FALSE(listed().contains("stale"));
    EXPECT_TRUE(listed().contains("client1"));
}

}  // namespace

}  // namespace user_list_grid_test

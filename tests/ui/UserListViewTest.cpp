/*
 * Runs the whole program against a test server and drives its user windows as a signed-in user
 * would. signIn fills in the form and waits until the session has settled, menu opens a window,
 * and the tests then find controllers by type in the registry and screens by type in the top
 * window. Much of what they check is lifetime: a list's controller goes when its window closes,
 * but stays while the edit form still needs it. The parameterized test at the end follows an edit
 * from either entry point to the request the server receives.
 */
#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/Connectivity.h"
#include "support/ChannelSettled.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridStrips.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/reports/ReportBody.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/SignInScreen.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/CreateUserFormRules.h"
#include "ui/users/CreateUserScreen.h"
#include "ui/users/InActiveUserListController.h"
#include "ui/users/InActiveUserListScreen.h"
#include "ui/users/SearchUserScreen.h"
#include "ui/users/UserListController.h"
#include "ui/users/UserListScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/WindowStack.h"

namespace user_list_view_test {

using myUserListModelClass::UserData;

namespace {

class UserListFakeConnectivity : public ConnectivityProbe {
public:
    // Reports a wired connection whatever network the test machine has, so the program does not
    // take itself for offline.
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

}  // namespace

// The user-list windows in the running program, signed in as a demo admin.
class UserListViewTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // The probe is in place before the program is created and started, so its start already
        // sees the fake connection.
        connectivity::setProbe(std::make_unique<UserListFakeConnectivity>());
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
    }
    void TearDown() override {
        // Signed out first, as a user leaves: the market watch must not outlive its controller.
        if (app && main()) {
            // There is a main controller only after signing in. The replies are awaited so that
            // none is still on its way when the program is destroyed.
            main()->logout();
            EXPECT_TRUE(waitForReplies());
        }
        // The program goes first and the fake probe after it, so the probe stays in place for as
        // long as the program runs.
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    WindowStack& stack() { return app->window().windowStack(); }
    // Null while another screen, such as the sign-in form, fills the window.
    MainContainerScreen* mainScreen() { return qobject_cast<MainContainerScreen*>(app->window().screen()); }
    MainContainerController* main() { return core().registry().find<MainContainerController>(); }
    // Looked up afresh on each call, so a test sees null as soon as the controller has left the
    // registry.
    UserListController* list() { return core().registry().find<UserListController>(); }

    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        // Starting up gets its own, named time limit. The route can change before the rest is
        // ready, so the main screen and the status list are awaited separately below.
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        ASSERT_TRUE(waitUntil([&] { return mainScreen() != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return !core().state().dropdownLists.arrStatuslist.empty(); }));
        // Settled: the market watch has started and what the new session asked the server for is in.
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
        // No first connection of the event channel still to come: it would catch up what a test opens next.
        ASSERT_TRUE(waitUntil([&] { return channelSettled(core()); }));
        ASSERT_TRUE(waitForReplies());
    }
    void menu(const QStringList& path) {
        // The path names the menu and then the entry, as in Users, User List. The action is
        // triggered directly, without opening the menu on screen.
        QAction* action = mainScreen()->menuBar()->findAction(path);
        ASSERT_NE(action, nullptr) << path.join('/').toStdString();
        action->trigger();
    }
    // The screen of the given type in the top-most window.
    template <class Screen>
    Screen* shown() {
        // Only the top window is searched, so the result is also null when the screen sits in a
        // window below it.
        QWidget* top = stack().topMost();
        if (!top) return nullptr;
        // The screens carry no meta-object of their own, so look by type.
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (auto* screen = dynamic_cast<Screen*>(w)) return screen;
        }
        return nullptr;
    }
    UserListController* openList() {
        menu({"Users", "User List"});
        UserListController* c = list();
        // ASSERT_ macros need a function that returns void, so a failure is recorded with EXPECT_
        // and null goes back for the caller to assert on.
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        // Not loading would also be true of a list that came back empty, and the tests go on to
        // look for particular users.
        EXPECT_TRUE(waitUntil([&] { return !c->isLoading() && !c->userList().empty(); }));
        return c;
    }
    void escape() {
        // The key goes to the widget that has the focus, as a real key press would, or to the main
        // window if none has it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &app->window();
        QTest::keyClick(target, Qt::Key_Escape);
        // Until the close rule has no step left.
        ASSERT_TRUE(waitUntil([&] { return !main()->keyDebouncer.isPending(); }));
        flushEvents();
    }
    static int rowOf(UserListController& c, const QString& userName) {
        // Gives -1 when the user is not listed, which callers check before using the index. A user
        // without a name cannot match, as an empty optional is unequal to any string. The same
        // index serves for userList() and for the cells of rows.
        for (int i = 0; i < static_cast<int>(c.userList().size()); ++i)
            if (c.userList()[i].userName == userName) return i;
        return -1;
    }

    // Declared before app, so the folder with the settings is removed after the program that uses
    // it.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
};

TEST_F(UserListViewTest, UserListOpensFromTheMenuShowsTheCountAndGoesWithEsc) {
    signIn("admin1");
    UserListController* c = openList();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(core().state().currentOpenedScreen, "User List");
    auto* screen = shown<UserListScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->body()->isGridShown());
    EXPECT_EQ(screen->body()->recordStrip()->totalRecord(), c->totalCount());
    // findChild looks by object name here, so these icons are recognised by name and not by type.
    EXPECT_NE(stack().topMost()->findChild<QWidget*>("pdfButton"), nullptr);
    EXPECT_NE(stack().topMost()->findChild<QWidget*>("filterButton"), nullptr);

    escape();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(core().registry().isRegistered<UserListController>());
    // With the last window closed, the name of the open screen falls back to the market watch
    // behind it.
    EXPECT_EQ(core().state().currentOpenedScreen, "Market Watch");

    // The tool bar's window: no title-bar icons, the filter panel open.
    main()->openWindow("User List", false);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(stack().topMost()->findChild<QWidget*>("pdfButton"), nullptr);
    EXPECT_TRUE(list()->isFilterOpen());
}

TEST_F(UserListViewTest, ActionMenuShowsTheRowsItemsAndActsOnTheChosenOne) {
    signIn("admin1");
    UserListController* c = openList();
    ASSERT_NE(c, nullptr);
    auto* screen = shown<UserListScreen>();
    ASSERT_NE(screen, nullptr);
    std::vector<std::int64_t> passwords;
    std::vector<QString> limits;
    // The hooks are replaced with recorders, so a chosen item leaves a trace here that can be
    // compared with the user it was chosen for.
    c->hooks.changePassword = [&](std::int64_t id) { passwords.push_back(id); };
    c->hooks.accountLimit = [&](const UserData& u) { limits.push_back(u.userName.value_or(QString())); };

    struct Case {
        const char* user;
        QStringList items;
    };
    // Account limit is offered for master9 but not for master5, so being a master is not enough to
    // get it.
    const Case cases[] = {
        {"master9", {"Change password", "Update Leverage", "Account limit", "Action"}},
        {"master5", {"Change password", "Update Leverage", "Action"}},
        {"client39", {"Change password", "Update Leverage", "Action"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.user);
        const int row = rowOf(*c, k.user);
        ASSERT_GE(row, 0);
        // The menu is opened by user id, not by row. Its widget is fetched again after each show,
        // because the items depend on the user.
        screen->actionMenu()->show(c->userList()[row].userId->toInt(), QPoint(40, 40));
        QWidget* menu = screen->actionMenu()->widget();
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        // findChildren lists the buttons in the order they were added, so the comparison covers
        // the order of the items as well as their texts.
        for (QPushButton* b : menu->findChildren<QPushButton*>()) texts << b->text();
        EXPECT_EQ(texts, k.items);
    }
    const std::int64_t master9 = c->userList()[rowOf(*c, "master9")].userId->toInt();
    screen->actionMenu()->show(master9, QPoint(40, 40));
    // Each button carries its text as its object name. Choosing an item closes the menu, which is
    // why it is shown again for the second choice.
    QTest::mouseClick(screen->actionMenu()->widget()->findChild<QPushButton*>("Account limit"), Qt::LeftButton);
    EXPECT_FALSE(screen->actionMenu()->isShown());
    EXPECT_EQ(limits, std::vector<QString>{"master9"});
    screen->actionMenu()->show(master9, QPoint(40, 40));
    QTest::mouseClick(screen->actionMenu()->widget()->findChild<QPushButton*>("Change password"), Qt::LeftButton);
    // Exactly one entry in each list also shows that neither choice set off the other's hook.
    EXPECT_EQ(passwords, std::vector<std::int64_t>{master9});
}

TEST_F(UserListViewTest, EditKeepsTheControllerForTheFormAndLeavingTheFormRemovesIt) {
    signIn("admin1");
    UserListController* c = openList();
    ASSERT_NE(c, nullptr);
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    const int row = rowOf(*c, "client39");
    ASSERT_GE(row, 0);
    // A copy, so the comparison with the form does not depend on what becomes of the list's rows.
    const UserData edited = c->userList()[row];

    // Calls the cell's own click handler, so no pixel position has to be worked out.
    c->rows.cellAt(row, c->rows.columnOf("EDIT")).onClickImage();
    EXPECT_EQ(main()->contentIndex(), MainContainerController::CreateUser);
    EXPECT_EQ(stack().count(), 0) << "the User List window closed";
    EXPECT_EQ(list(), c) << "its controller stays";
    EXPECT_EQ(core().state().currentOpenedScreen, "User List");
    // The form is filled in steps: first it gets the user, and later the name field shows that
    // user, so each is awaited.
    ASSERT_TRUE(waitUntil([&] { return form->selectedUserData.has_value(); }));
    EXPECT_EQ(form->selectedUserData->userId, edited.userId);
    ASSERT_TRUE(waitUntil([&] { return form->userNameController() == "client39"; }));

    // A save that goes back to the User List shows the same controller.
    form->hooks.backToMarketWatch();
    form->hooks.openUserList();
    flushEvents();
    EXPECT_EQ(list(), c);
    ASSERT_NE(shown<UserListScreen>(), nullptr);
    EXPECT_NE(stack().topMost()->findChild<QWidget*>("filterButton"), nullptr);

    // EDIT again, then Cancel: nothing shows the controller any more, so it goes.
    c->rows.cellAt(rowOf(*c, "client39"), c->rows.columnOf("EDIT")).onClickImage();
    ASSERT_TRUE(waitUntil([&] { return form->selectedUserData.has_value(); }));
    createUserRules::cancelForm(*form);
    ASSERT_TRUE(waitUntil([&] { return !core().registry().isRegistered<UserListController>(); }));

    // A later User List starts afresh.
    server().clearRequests();
    ASSERT_NE(openList(), nullptr);
    EXPECT_EQ(server().requests("/api/v1/user/child-list").size(), 1u);
}

TEST_F(UserListViewTest, SearchUserShowsTheTreeAndEscRemovesItsUserListController) {
    signIn("admin1");
    menu({"Users", "Search User"});
    ASSERT_TRUE(core().registry().isRegistered<UserListController>());
    // Search User runs on the same controller type as the User List and goes by that name here
    // too.
    EXPECT_EQ(core().state().currentOpenedScreen, "User List");
    auto* screen = shown<SearchUserScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->isTreeShown(); }));
    EXPECT_EQ(stack().topMost()->findChild<QWidget*>("pdfButton"), nullptr);

    // Arrows only where a user has sub-users, at any depth; rows start collapsed.
    QTreeWidget* tree = screen->tree();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    int withChildren = 0;
    int without = 0;
    // A std::function, because the lambda has to call itself to reach users at any depth.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        const bool hasChildren = item->childCount() > 0;
        EXPECT_EQ(item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, hasChildren)
            << item->text(0).toStdString();
        EXPECT_FALSE(item->isExpanded());
        (hasChildren ? withChildren : without) += 1;
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    // Both counts must be above zero, otherwise the arrow check would have covered only one of its
    // two outcomes.
    EXPECT_GT(withChildren, 0);
    EXPECT_GT(without, 0);
    // Without the recursive flag only top-level items would be searched, and master9 may stand
    // below another user.
    const auto found = tree->findItems("master9 (Master)", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->childCount(), 3);
    QStringList children;
    for (int i = 0; i < found[0]->childCount(); ++i) children << found[0]->child(i)->text(0);
    // Sorted first, so the test fixes which clients there are but not the order in which the tree
    // lists them.
    children.sort();
    EXPECT_EQ(children, (QStringList{"client34 (Client)", "client35 (Client)", "client36 (Client)"}));

    // The options list under the picker shows user names; a pick fills the field.
    screen->picker()->setText("master1");
    ASSERT_TRUE(waitUntil([&] { return screen->optionsList()->isVisible(); }));
    EXPECT_EQ(screen->optionsList()->height(), 200);
    ASSERT_GT(screen->optionsList()->count(), 0);
    // Read before the pick, which hides the list. Index 0 means the same entry in the list and in
    // pick.
    const QString picked = screen->optionsList()->item(0)->text();
    screen->state().pick(0);
    EXPECT_EQ(screen->picker()->text(), picked);
    EXPECT_FALSE(screen->optionsList()->isVisible());

    escape();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(core().registry().isRegistered<UserListController>());
}

TEST_F(UserListViewTest, InActiveListShowsItsRowsAndGoesWithEsc) {
    signIn("admin1");
    menu({"Users", "In-Active User List"});
    auto* c = core().registry().find<InActiveUserListController>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(core().state().currentOpenedScreen, "In-Active User List");
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    auto* screen = shown<InActiveUserListScreen>();
    ASSERT_NE(screen, nullptr);
    // The end of loading is seen on the controller, and the grid is then awaited on the screen,
    // which may follow later.
    ASSERT_TRUE(waitUntil([&] { return screen->isGridShown(); }));
    EXPECT_EQ(stack().topMost()->findChild<QWidget*>("pdfButton"), nullptr);
    EXPECT_EQ(c->userList().size(), 4u);
    escape();
    EXPECT_FALSE(core().registry().isRegistered<InActiveUserListController>());
}

// Edit User, from the User List's pencil and from the user window's Edit User entry: the user type
// shows the role the user has, and a Submit that leaves it alone sends that role.
struct EditCase {
    const char* editor;
    const char* edited;
    // The text the role drop-down must show, while roleId is the number the form must hold for the
    // same role.
    const char* roleName;
    std::int64_t roleId;
    const char* roleField;  // a field only that role's edit request has
    bool fromUserWindow;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. A failing case then reads like "admin1 edits client1 from the user window".
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.editor << " edits " << c.edited << (c.fromUserWindow ? " from the user window" : " from the User List");
}

class EditUserRole : public UserListViewTest, public testing::WithParamInterface<EditCase> {
protected:
    CreateUserScreen* formScreen() {
        // The form is a page of the main screen and not a window on the stack, so shown() would
        // not find it. The visibility check leaves out a form that exists but is not the current
        // page.
        for (QWidget* w : mainScreen()->findChildren<QWidget*>())
            if (auto* screen = dynamic_cast<CreateUserScreen*>(w); screen && screen->isVisible()) return screen;
        return nullptr;
    }
};

TEST_P(EditUserRole, TheUserTypeShowsTheUsersRoleAndAnUntouchedSubmitSendsIt) {
    const EditCase k = GetParam();
    signIn(k.editor);
    UserListController* c = openList();
    ASSERT_NE(c, nullptr);
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    const int row = rowOf(*c, k.edited);
    ASSERT_GE(row, 0) << k.edited << " is not in " << k.editor << "'s User List";
    // Copied because the user-window path closes the list with Esc, which removes the controller,
    // so c and its rows must not be used after that.
    const UserData user = c->userList()[row];
    if (k.fromUserWindow) {
        escape();
        popUpFunctions::showUserDetailsPopUp(user.userId, user.userName.value_or(QString()),
                                             user.role ? static_cast<int>(user.role->toInt()) : -1);
        UserDetailsPopUpController* window = nullptr;
        // The popup loads its profile after it opens, so both the profile and the Edit User entry
        // are awaited before the entry's index is taken.
        ASSERT_TRUE(waitUntil([&] {
            window = core().registry().find<UserDetailsPopUpController>();
            return window && window->profile && window->menu().contains(UserDetailsPopUpController::editUserLabel);
        }));
        // Found by its label, because the position can change with the entries the menu offers.
        const int entry = static_cast<int>(window->menu().indexOf(UserDetailsPopUpController::editUserLabel));
        ASSERT_GE(entry, 0);
        window->onMenuItemClecked(entry);
    } else {
        c->rows.cellAt(row, c->rows.columnOf("EDIT")).onClickImage();
    }
    // The name is checked as well as the loaded flag, so the form is known to hold this very user.
    ASSERT_TRUE(waitUntil([&] { return form->isDataLoaded() && form->userNameController() == k.edited; }));
    ASSERT_TRUE(waitForReplies());
    CreateUserScreen* screen = formScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->roleDropDown()->shownText(), k.roleName);

    // An untouched Submit edits the user as the role it has: that role's request, with its own fields.
    EXPECT_EQ(form->selectedUserType().roleId, Num::integer(k.roleId));
    // Emptied just before the Submit, so the first edit request found below is the one it caused.
    server().clearRequests();
    form->onSavePressed();
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/user/edit").empty(); }));
    // The fallback "{}" keeps the parse from failing when there is no body, and -1 does the same
    // for a missing userId; the checks below then report the failure.
    const auto body = nlohmann::json::parse(server().requests("/api/v1/user/edit").front().value("body", "{}"));
    EXPECT_EQ(body.value("userId", -1), user.userId->toInt()) << body.dump();
    EXPECT_TRUE(body.contains(k.roleField)) << body.dump();
}

// Roles 2, 3 and 4 are each edited from the User List at least once. client1 comes up with several
// editors and through both entry points, and must give role 4 and cutOff every time.
INSTANTIATE_TEST_SUITE_P(EditorAndEdited, EditUserRole,
                         // The user window offers Edit User for a client, to an admin or the super admin.
                         testing::Values(EditCase{"superadmin", "admin1", "Admin", 2, "cmpOrder", false},
                                         EditCase{"admin1", "master1", "Master", 3, "addMaster", false},
                                         EditCase{"admin1", "client1", "Client", 4, "cutOff", false},
                                         EditCase{"master1", "client1", "Client", 4, "cutOff", false},
                                         EditCase{"admin1", "client1", "Client", 4, "cutOff", true},
                                         EditCase{"superadmin", "client1", "Client", 4, "cutOff", true}));

}  // namespace user_list_view_test

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextList>
#include <QToolButton>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/ApiService.h"
#include "net/Connectivity.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/reports/TotalVolumeScreen.h"
#include "ui/settings/NotificationSettingsController.h"
#include "ui/settings/NotificationSettingsScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/SignInScreen.h"
#include "ui/tools/AnnouncementPopUpScreen.h"
#include "ui/tools/MarketTimingScreen.h"
#include "ui/tools/MessageListScreens.h"
#include "ui/tools/RulesPopUpScreen.h"
#include "ui/tools/ShortcutScreen.h"
#include "ui/widgets/ClickShield.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace tools_windows_test {

using Js = nlohmann::json;

namespace {

// Reports a wired connection whatever the machine running the tests has, so the app's view of its
// connectivity does not vary between machines.
class TwtConnectivity : public ConnectivityProbe {
public:
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

}  // namespace

// The real main window signed in against the stand-in, with its event channel.
class ToolsWindowsTest : public StandInTest {
protected:
    // The order matters: the base class comes first because the settings are built from its
    // server, and the connectivity probe is in place before the app that may ask it is created and
    // started.
    void SetUp() override {
        StandInTest::SetUp();
        connectivity::setProbe(std::make_unique<TwtConnectivity>());
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        // Each look of the click guard comes long after the last: a press never lands on a pushed window
        // that showed a moment before.
        stack().clickShield().setClock([ms = qint64(0)]() mutable { return ms += ClickShield::unaskedQuietMs; });
        // Toast texts are collected as they appear, so a test can still find one after its card
        // has gone.
        QObject::connect(&app->window().toasts(), &ToastHost::toastShown, &app->window(),
                         [this](ToastCard* card) { toasts << card->request().message; });
    }
    // The app goes first, so the probe is not taken away from under a running app.
    void TearDown() override {
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    WindowStack& stack() { return app->window().windowStack(); }
    // Null while another screen, such as the sign-in screen, is the window's current one.
    MainContainerScreen* mainScreen() { return qobject_cast<MainContainerScreen*>(app->window().screen()); }
    MainContainerController* main() { return core().registry().find<MainContainerController>(); }

    // Signs in as a user would and returns once the main window is usable. A failed ASSERT here
    // leaves this helper only; the calling test goes on, and its own next checks then fail.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        // The route changes before the new screen is sure to be in the window, so the two are
        // awaited one after the other. The first wait has the longer start-up bound.
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        ASSERT_TRUE(waitUntil([&] { return mainScreen() != nullptr; }));
        // Possible only now, since the controller comes with the main window. From here on its key
        // delays stand still until passKeyDelays moves the clock.
        main()->setTimeSource(keys);
        // A width above zero means the market watch grid has been laid out; its controller can be
        // registered before that.
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
    }
    // Triggers the action directly, without opening the menu on screen. The handler runs before
    // trigger() returns, so callers can look for the window straight away unless it waits for a
    // reply.
    void menu(const QString& top, const QString& entry) {
        QAction* action = mainScreen()->menuBar()->findAction({top, entry});
        ASSERT_NE(action, nullptr) << entry.toStdString();
        action->trigger();
    }
    // The list screens carry no meta-object of their own, so windows are found by their C++ type.
    template <class T>
    T* shown() {
        // Hidden widgets of the type are passed over, so a window that is kept but not on show
        // gives null, just like one that does not exist.
        for (QWidget* w : app->window().findChildren<QWidget*>())
            if (auto* found = dynamic_cast<T*>(w); found && found->isVisible()) return found;
        return nullptr;
    }
    // The session's event socket, joined to its rooms.
    bool channelJoined(const std::string& room) {
        // Asks the server rather than the app, because an emit reaches a client only once the
        // server has put its socket in the room. A socket that is listed but no longer connected
        // does not count.
        return waitUntil(
            [&] {
                for (const Js& s : server().send("GET", "/__control/sockets").json().value("sockets", Js::array()))
                    if (s.value("connected", false) && s["rooms"].get<std::set<std::string>>().count(room)) return true;
                return false;
            },
            15000);
    }
    // True only if the server sent the event to at least one socket; a reply without a "sent"
    // count reads as 0 and so as a failure.
    bool push(const std::string& room, const Js& data) {
        const Js body = {{"room", room}, {"event", "trade"}, {"data", data}};
        return server().send("POST", "/__control/emit", QByteArray::fromStdString(body.dump())).json().value("sent", 0) >= 1;
    }
    // A tap on the dimmed area beside every window.
    void tapOutside() {
        QWidget* top = stack().topMost();
        ASSERT_NE(top, nullptr);
        // The window's parent is the layer that covers the area around it, so a point 3 pixels
        // from its corner lies beside a window that does not reach that corner.
        QWidget* layer = top->parentWidget() ? top->parentWidget() : top;
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
        flushEvents();
    }
    // Moves the fake clock in steps of 100 ms until no timer is pending. Events are flushed after
    // each step because a handler may start a further timer. The limit of 100 steps, 10 seconds of
    // fake time, stops a timer that keeps renewing itself from hanging the test.
    void passKeyDelays() {
        flushEvents();
        for (int i = 0; i < 100 && keys->pendingCount() > 0; ++i) {
            keys->advance(100);
            flushEvents();
        }
    }

    // Declared before the app, so the folder its settings are built on is removed after the app is
    // gone, even if TearDown did not run.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::shared_ptr<FakeTimeSource> keys = std::make_shared<FakeTimeSource>();
    QStringList toasts;
};

// Tools > "Notification Alert" shows the switches loaded when the main window started; a choice is
// kept, unsaved, when the close icon goes back to the market watch and the panel is shown again.
TEST_F(ToolsWindowsTest, TheNotificationAlertEntryShowsThePanelAndItsCloseIconLeavesIt) {
    signIn("client1");
    auto* settings = core().registry().find<NotificationSettingsController>();
    ASSERT_NE(settings, nullptr) << "registered with the main window";
    // The load starts with the main window, so the rows are awaited before the panel is opened;
    // opening it without rows would send a second request and spoil the count at the end.
    ASSERT_TRUE(waitUntil([&] { return settings->settingList.size() == 5; }));
    menu("Tools", "Notification Alert");
    EXPECT_EQ(main()->contentIndex(), MainContainerController::NotificationSettings);
    auto* panel = shown<NotificationSettingsScreen>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->rowCount(), 5);
    EXPECT_TRUE(panel->choice(0, true)->isChecked());
    // The click changes the controller's value at once, but nothing goes to the server before
    // Submit.
    QTest::mouseClick(panel->choice(0, false), Qt::LeftButton);
    EXPECT_FALSE(settings->settingList[0].value);
    EXPECT_TRUE(server().requests("/api/v1/notification/create-user-setting").empty());

    QTest::mouseClick(panel->closeIcon(), Qt::LeftButton);
    EXPECT_EQ(main()->contentIndex(), MainContainerController::MarketWatch);
    // The same pointer shows that the controller outlived the closed panel; this is what carries
    // the unsaved choice over to the next showing.
    EXPECT_EQ(core().registry().find<NotificationSettingsController>(), settings) << "kept with the main window";
    menu("Tools", "Notification Alert");
    panel = shown<NotificationSettingsScreen>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->choice(0, false)->isChecked()) << "shown as last left";
    // One request for two openings: a panel that has its rows does not load them again.
    EXPECT_EQ(server().requests("/api/v1/notification/get-user-setting").size(), 1u);
}

// The switches load again when the panel opens without rows: after a failed load, and after a reply
// that left one out, which shows nothing rather than Off for it, so Submit has nothing to send.
TEST_F(ToolsWindowsTest, TheNotificationPanelLoadsAgainUntilAWholeReplyCame) {
    const char* getPath = "/api/v1/notification/get-user-setting";
    const char* savePath = "/api/v1/notification/create-user-setting";
    // Both replies are queued before signing in, because the first load is sent as the main window
    // starts. They are used in turn: the first load fails, the second lacks a switch, and the
    // third finds the queue empty and gets the normal reply.
    server().queue({{"method", "POST"}, {"path", getPath}, {"status", 500}, {"body", "down"}});
    server().queue({{"method", "POST"},
                    {"path", getPath},
                    {"body",
                     {{"meta", {{"message", "ok"}}},
                      {"data",
                       {{"marketOrder", true},
                        {"pendingOrder", true},
                        {"executePendingOrder", true},
                        {"deletePendingOrder", true}}},
                      {"statusCode", 200}}}});
    signIn("client1");
    auto* settings = core().registry().find<NotificationSettingsController>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server().requests(getPath).size() == 1; }));
    // A logged request only shows that the server received it. The list can be judged as empty
    // only after the app has taken in the reply.
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(settings->settingList.empty());

    // Opened after the failure: asked again; the reply lacks the trading sound.
    menu("Tools", "Notification Alert");
    ASSERT_TRUE(waitUntil([&] { return server().requests(getPath).size() == 2; }));
    ASSERT_TRUE(waitForReplies());
    flushEvents();
    EXPECT_TRUE(settings->settingList.empty()) << "a reply short of a switch is not shown";
    auto* panel = shown<NotificationSettingsScreen>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rowCount(), 0);
    // Called on the controller, since a panel without rows is the case under test. A save would
    // show up as a request in flight right after the call.
    settings->onSubmit();
    EXPECT_EQ(ApiService::shared().inFlight(), 0) << "nothing to send";

    // Opened again: the whole reply shows, and Submit sends it.
    QTest::mouseClick(panel->closeIcon(), Qt::LeftButton);
    menu("Tools", "Notification Alert");
    ASSERT_TRUE(waitUntil([&] { return settings->settingList.size() == 5; }));
    // Three loads in all: one at sign-in and one for each of the two openings without rows.
    EXPECT_EQ(server().requests(getPath).size(), 3u);
    flushEvents();
    panel = shown<NotificationSettingsScreen>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rowCount(), 5);
    settings->onSubmit();
    ASSERT_TRUE(waitUntil([&] { return server().requests(savePath).size() == 1; }));
    ASSERT_TRUE(waitForReplies());

    // With its rows the panel asks nothing when it opens.
    QTest::mouseClick(panel->closeIcon(), Qt::LeftButton);
    menu("Tools", "Notification Alert");
    // Nothing in flight and still three logged: the first check catches a load just sent, the
    // second one that the server has already seen.
    EXPECT_EQ(ApiService::shared().inFlight(), 0);
    EXPECT_EQ(server().requests(getPath).size(), 3u);
}

// Pushed announcements share one pop-up that an outside tap leaves open; the text is plain text and
// a later push replaces it; the close button and Esc close it and its controller goes with it.
TEST_F(ToolsWindowsTest, PushedAnnouncementsShareOnePopUpUntilItIsClosed) {
    signIn("client1");
    const std::string room = "zoliq-announcement-client";
    // A push sent before the socket has joined reaches nobody and is not repeated.
    ASSERT_TRUE(channelJoined(room));
    // The main window may have entries in the stack of its own, so later counts are compared with
    // this one and not with zero.
    const int before = stack().count();
    ASSERT_TRUE(push(room, {{"announcementStatus", 1}, {"announcementData", "Markets open at 09:15"}}));
    ASSERT_TRUE(waitUntil([&] { return shown<AnnouncementPopUpScreen>() != nullptr; }));
    AnnouncementPopUpScreen* popup = shown<AnnouncementPopUpScreen>();
    EXPECT_EQ(popup->text()->text(), "Markets open at 09:15");
    tapOutside();
    EXPECT_TRUE(stack().isOpen(popup)) << "an outside tap does not close it";

    // Markup in the text tells plain from rich: text() returns the same string either way, so the
    // text format is checked as well to show that the tags appear as typed.
    const QString markup = "<b>Holiday</b>\nMarkets closed <a href='x'>here</a>";
    ASSERT_TRUE(push(room, {{"announcementStatus", 1}, {"announcementData", markup.toStdString()}}));
    // Reads through the pointer taken at the first push, so the new text has to arrive in the
    // pop-up that is already open.
    ASSERT_TRUE(waitUntil([&] { return popup->text()->text() == markup; }));
    EXPECT_EQ(popup->text()->textFormat(), Qt::PlainText);
    EXPECT_EQ(stack().count(), before + 1) << "no second pop-up";
    EXPECT_EQ(app->window().findChildren<AnnouncementPopUpScreen*>().size(), 1);

    auto* close = popup->findChild<QToolButton*>("closeButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == before; }));
    // A controller left registered could carry the old text into the next pop-up.
    EXPECT_FALSE(core().registry().isRegistered<AnnouncementPopUpController>());

    ASSERT_TRUE(push(room, {{"announcementStatus", 1}, {"announcementData", "Third"}}));
    ASSERT_TRUE(waitUntil([&] { return shown<AnnouncementPopUpScreen>() != nullptr; }));
    EXPECT_EQ(shown<AnnouncementPopUpScreen>()->text()->text(), "Third") << "a fresh pop-up, not the old text";
    QTest::keyClick(&app->window(), Qt::Key_Escape);
    // Runs out any delay the key press started on the fake clock; waiting in real time would not
    // move it.
    passKeyDelays();
    ASSERT_TRUE(waitUntil([&] { return stack().count() == before; }));
    EXPECT_FALSE(core().registry().isRegistered<AnnouncementPopUpController>());
}

// The announcement list from its menu entry: a title bar with only the close button, and the load
// position of each row stays with it when the grid is sorted.
TEST_F(ToolsWindowsTest, SortingTheAnnouncementsMovesTheNumbersWithTheirRows) {
    signIn("client1");
    menu("Tools", "Announcement");
    auto* screen = shown<AnnouncementlistScreen>();
    ASSERT_NE(screen, nullptr);
    auto* c = core().registry().find<AnnouncementListController>();
    ASSERT_NE(c, nullptr);
    // With a single row, sorting would change nothing and the checks below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading() && c->rows.rowCount() > 1; }));
    EXPECT_TRUE(screen->body()->isGridShown());
    QWidget* window = stack().topMost();
    // The three buttons are looked up in the whole pop-up window, since the title bar lies outside
    // the screen widget itself.
    EXPECT_EQ(window->findChild<QToolButton*>("pdfButton"), nullptr);
    EXPECT_EQ(window->findChild<QToolButton*>("filterButton"), nullptr);
    EXPECT_EQ(window->findChild<QToolButton*>("excelButton"), nullptr);

    GridFrame* grid = screen->body()->gridFrame();
    ASSERT_NE(grid, nullptr);
    const int received = c->rows.columnOf("RECEIVED ON");
    const int index = c->rows.columnOf("INDEX");
    GridHeaderView* header = grid->header();
    // Clicks 10 pixels inside the left edge of the column's header, at half its height. The
    // position is relative to the header's viewport, which is the widget that takes mouse events
    // in an item view.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(received) + 10, header->height() / 2));
    ASSERT_TRUE(grid->isSorted());
    QAbstractItemModel* shownRows = grid->view()->model();
    // Oldest first now: the first row shown is the last one loaded, still numbered as loaded.
    EXPECT_EQ(shownRows->index(0, index).data(Qt::DisplayRole).toString(), QString::number(c->rows.rowCount()));
    // Each shown row is traced back to its loaded row, counted from zero: loaded row 0 must still
    // read 1 wherever the sort has put it. Numbers given by screen position would fail here.
    for (int row = 0; row < shownRows->rowCount(); ++row) {
        const int source = grid->sourceRow(row);
        ASSERT_EQ(shownRows->index(row, index).data(Qt::DisplayRole).toString(), QString::number(source + 1));
    }
}

// A pushed notification raises its toast and leaves the open list as it was loaded.
TEST_F(ToolsWindowsTest, APushedNotificationLeavesTheListUnchanged) {
    signIn("master1");
    // The room has the user's own name, so this push is addressed to the signed-in user.
    ASSERT_TRUE(channelJoined("master1"));
    menu("Tools", "Notifications");
    passKeyDelays();
    auto* c = core().registry().find<MessagesController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    const int rows = c->rows.rowCount();
    // The list must hold something, or an unchanged count would say little.
    ASSERT_GT(rows, 0);
    // Clears the log after the list's own load, so that any list request found at the end was
    // caused by the push.
    server().clearRequests();
    ASSERT_TRUE(push("master1", {{"notificationStatus", 1}, {"notificationMessage", "client1 bought 1 lot"}}));
    // The toast is the sign that the push has been handled; only after it does an unchanged list
    // mean anything.
    ASSERT_TRUE(waitUntil([&] { return toasts.contains("client1 bought 1 lot"); }));
    flushEvents();
    EXPECT_EQ(c->rows.rowCount(), rows);
    EXPECT_TRUE(server().requests("/api/v1/notification/list").empty());
}

// The shortcut table and the rules page: their rows and sizes, the page's lists, its scrolling, a
// link that leads nowhere by itself; each closes on an outside tap, the shortcuts' controller with it.
TEST_F(ToolsWindowsTest, TheShortcutTableAndTheRulesPage) {
    signIn("admin1");
    menu("Tools", "Shortcuts");
    auto* shortcuts = shown<ShortcutScreen>();
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_TRUE(core().registry().isRegistered<ShortcutController>());
    // Names and keys are gathered in the order of the child widgets and compared as whole lists,
    // so a missing, extra or moved row fails. They pair up by position: BUY with F1, SELL with F2,
    // PENDING ORDER with F3.
    QStringList names, keysShown;
    for (QLabel* label : shortcuts->findChildren<QLabel*>("shortcutName")) names << label->text();
    for (QLabel* label : shortcuts->findChildren<QLabel*>("shortcutKey")) keysShown << label->text();
    EXPECT_EQ(names, (QStringList{"BUY", "SELL", "PENDING ORDER", "MARKET PICTURE", "NET POSITION", "TRADES",
                                  "MESSAGES", "SELECT SCRIPT UPSIDE", "SELECT SCRIPT DOWNSIDE", "CUT SCRIPT",
                                  "PASTE SCRIPT", "UNDO SCRIPT"}));
    EXPECT_EQ(keysShown, (QStringList{"F1", "F2", "F3", "F5", "F6", "F8", "F10", "UP ARROW", "DOWN ARROW",
                                      "CTRL + X", "CTRL + V", "CTRL + Z"}));
    // Rows are numbered from zero, so the last of the twelve is 11. If its lower edge lies within
    // the screen, the rows above it fit too.
    QWidget* last = shortcuts->findChild<QWidget*>("shortcutRow11");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->height(), ShortcutScreen::rowHeight);
    EXPECT_LE(last->mapTo(shortcuts, QPoint(0, last->height())).y(), shortcuts->height()) << "all rows fit";
    tapOutside();
    ASSERT_TRUE(waitUntil([&] { return shown<ShortcutScreen>() == nullptr; }));
    EXPECT_FALSE(core().registry().isRegistered<ShortcutController>());

    menu("Tools", "Rules & Regulations");
    auto* rules = shown<RulesPopUpScreen>();
    ASSERT_NE(rules, nullptr);
    QTextBrowser* page = rules->browser();
    // The scroll range stays at zero until the text is laid out and taller than the view, so this
    // waits for the page and shows that it can scroll.
    ASSERT_TRUE(waitUntil([&] { return page->verticalScrollBar()->maximum() > 0; }));
    // Counts the text blocks that belong to a list, so a single list with four items would be
    // enough to exceed 3.
    int lists = 0;
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
        if (block.textList()) ++lists;
    EXPECT_GT(lists, 3) << "list items rendered as lists";
    EXPECT_FALSE(page->toPlainText().contains("<h3>")) << "rendered, not shown as markup";
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    EXPECT_EQ(page->verticalScrollBar()->value(), page->verticalScrollBar()->maximum());

    QSignalSpy anchors(page, &QTextBrowser::anchorClicked);
    const QString text = page->toPlainText();
    page->setFocus();
    // Tab moves to the next link and Return follows it. The first Tab need not land on the link,
    // so up to three rounds are tried, ending at the first signal so that the link is followed
    // once.
    for (int i = 0; i < 3 && anchors.isEmpty(); ++i) {
        QTest::keyClick(page, Qt::Key_Tab);
        QTest::keyClick(page, Qt::Key_Return);
    }
    ASSERT_EQ(anchors.size(), 1) << "the link is there";
    flushEvents();
    // A browser that followed the link itself would have a source set or other text; here the
    // click is only signalled.
    EXPECT_TRUE(page->source().isEmpty());
    EXPECT_EQ(page->toPlainText(), text) << "the page stays";
    tapOutside();
    ASSERT_TRUE(waitUntil([&] { return shown<RulesPopUpScreen>() == nullptr; }));

    // Without rules text the page is empty, not an error.
    core().state().constants.reset();
    menu("Tools", "Rules & Regulations");
    ASSERT_NE(shown<RulesPopUpScreen>(), nullptr);
    EXPECT_TRUE(shown<RulesPopUpScreen>()->browser()->toPlainText().isEmpty());
}

// Total Volume and Market Timing: the menu opens each with a new controller, and a tap outside closes
// it and removes that controller, so the next opening starts afresh.
TEST_F(ToolsWindowsTest, TotalVolumeAndMarketTimingControllersGoWithAnOutsideTap) {
    signIn("admin1");
    const int before = stack().count();
    menu("Report", "Total Volume");
    ASSERT_TRUE(waitUntil([&] { return shown<TotalVolumeScreen>() != nullptr; }));
    auto* volume = core().registry().find<TotalVolumeController>();
    ASSERT_NE(volume, nullptr);
    // The exchanges come from the server; waiting for them means the box is closed with its load
    // complete.
    ASSERT_TRUE(waitUntil([&] { return !volume->exchangeList.empty(); }));
    TotalVolumeScreen* box = shown<TotalVolumeScreen>();
    // The screen is only the content, so the fixed size is checked on the enclosing frame, found
    // by climbing the parents. The climb ends with null if there is none of that name.
    QWidget* frame = box;
    while (frame && frame->objectName() != "PopupBox") frame = frame->parentWidget();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(450, 220));
    tapOutside();
    ASSERT_TRUE(waitUntil([&] { return stack().count() == before; }));
    EXPECT_FALSE(core().registry().isRegistered<TotalVolumeController>());

    menu("Tools", "Market Timings");
    ASSERT_TRUE(waitUntil([&] { return shown<MarketTimingScreen>() != nullptr; }));
    auto* timing = core().registry().find<MarketTimingController>();
    ASSERT_NE(timing, nullptr);
    EXPECT_EQ(shown<MarketTimingScreen>()->message()->text(), "Please select exchange.");
    // Makes a choice before closing, so that a controller wrongly kept would be noticed: the
    // second opening would then still have exchange 1 selected instead of none.
    timing->onExchangePicked({.exchangeId = Num::integer(1), .name = QString("MCX")});
    tapOutside();
    ASSERT_TRUE(waitUntil([&] { return stack().count() == before; }));
    EXPECT_FALSE(core().registry().isRegistered<MarketTimingController>());
    menu("Tools", "Market Timings");
    ASSERT_TRUE(waitUntil([&] { return shown<MarketTimingScreen>() != nullptr; }));
    EXPECT_FALSE(core().registry().find<MarketTimingController>()->selectedExchange().exchangeId) << "afresh";
}

}  // namespace tools_windows_test

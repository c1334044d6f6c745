/*
 * Drives the trade alert windows of a running, signed-in app: events given as JSON go into a
 * dispatcher built on the app's core, and the tests then read the window stack, the state flags,
 * the controller registry and the widgets. The fixture signs in and waits for start-up to settle;
 * a test then sends alerts, closes windows by icon or Esc, and compares the stack's names, listed
 * bottom first. Key handling and the click guard run on clocks the fixture moves, so their delays
 * cost no real time. The last test sends its event through the test server, which covers the
 * channel the others bypass.
 */
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/ApiService.h"
#include "net/TradeEventDispatcher.h"
#include "support/ChannelSettled.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradesWindows.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/SignInScreen.h"
#include "ui/userdetails/IPTradeAlertPopUpController.h"
#include "ui/userdetails/IPTradeAlertPopUpScreen.h"
#include "ui/userdetails/SuperAdminTradePopUpController.h"
#include "ui/userdetails/SuperAdminTradePopUpScreen.h"
#include "ui/userdetails/TradeAlertWindows.h"
#include "ui/widgets/ClickShield.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/WindowStack.h"

namespace trade_alert_windows_test {

using nlohmann::json;

// The stack lists its windows by these titles, so they serve as the expected values for names().
const QString ipTitle = QStringLiteral("IP Alert Trades");
const QString detailsTitle = QStringLiteral("Trade Details");

// Builds an event with just the IP part. The list of users goes in as given, so a caller that
// wants none passes json::array(), because a default json value would be written as null.
json ipAlert(const std::string& symbol, std::int64_t total, const json& users) {
    return {{"ipTradeStatus", 1},
            {"ipTradeData",
             {{"totalQuantity", total},
              {"symbolId", 7},
              {"ipAddress", "203.0.113.9"},
              {"userWiseData", users},
              {"symbolTitle", symbol},
              {"exchangeName", "MCX"}}}};
}
// Builds an event with just the bulk part. The symbol name stays GOLD whatever title is passed, so
// a test can tell name and title apart, and the default ids 1 and 7 are the ones the symbol link
// test expects back.
json bulkAlert(const std::string& symbol, const json& exchangeId = 1, const json& symbolId = 7) {
    json data = {{"buyTotalQuantity", 120.5}, {"sellTotalQuantity", 80}, {"totalQuantity", 200.5},
                 {"symbolName", "GOLD"},      {"symbolTitle", symbol},   {"exchangeName", "MCX"}};
    // A null argument leaves the key out of the event altogether; it is not sent as a JSON null.
    if (!exchangeId.is_null()) data["exchangeId"] = exchangeId;
    if (!symbolId.is_null()) data["symbolId"] = symbolId;
    return {{"alertTradeStatus", 1}, {"alertTradeData", data}};
}

// Gives each test its own app, settings directory and dispatcher, so windows, registered
// controllers and state flags do not carry over from one test to the next.
class TradeAlertWindowsTest : public StandInTest {
protected:
    // The order matters: the main container controller is looked up in the registry of a started
    // and signed-in app, and the dispatcher is built on the core of that same app.
    void SetUp() override {
        StandInTest::SetUp();
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        signIn("superadmin");
        // From here on the main controller's key handling waits on fake time, which pressEsc moves
        // forward.
        main()->setTimeSource(keys);
        dispatcher = std::make_unique<TradeEventDispatcher>(core());
        // Unless a test holds it, each look comes long after the last: a press never lands on an alert
        // that showed a moment before.
        stack().clickShield().setClock(
            [this] { return shieldHeld ? shieldMs : (shieldMs += ClickShield::unaskedQuietMs); });
    }
    // The dispatcher was built on the app's core, so it goes before the app. Focus is dropped
    // while the widgets still stand, so that the focus change is not left to happen in the middle
    // of their destruction.
    void TearDown() override {
        dispatcher.reset();
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        app.reset();
    }

    // These accessors go through app on each call and keep no pointer, so they hold from SetUp
    // until TearDown resets app.
    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    WindowStack& stack() { return app->window().windowStack(); }
    MainContainerController* main() { return core().registry().find<MainContainerController>(); }

    // Signs in through the real screen, then waits in turn for the dashboard route, a market watch
    // grid with a width, a settled event channel and the outstanding replies. Tests that count
    // windows or read the server's requests rely on start-up being over by then.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        // Reaching the route does not mean that the grid is laid out, so both the controller's
        // presence and a width above zero are waited for.
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
        // No first connection of the event channel still to come: it would catch up what a test opens next.
        ASSERT_TRUE(waitUntil([&] { return channelSettled(core()); }));
        ASSERT_TRUE(waitForReplies());
    }

    // Hands the event's bytes straight to the dispatcher, with no network between, and then runs
    // the pending events so that work the dispatcher queued is done before the caller looks at the
    // stack.
    void send(const json& event) {
        dispatcher->handle(QByteArray::fromStdString(event.dump()));
        flushEvents();
    }

    // Collects the views by dynamic_cast over all child widgets. The result follows Qt's object
    // tree, which raising a widget can reorder, so callers that need a certain window pick it by
    // the alert it shows or sort what they read.
    template <class View>
    std::vector<View*> views() {
        std::vector<View*> found;
        for (QWidget* w : app->window().findChildren<QWidget*>())
            if (auto* v = dynamic_cast<View*>(w)) found.push_back(v);
        return found;
    }
    // The window of the view, found by its place in the stack (bottom first).
    template <class View>
    View* viewIn(QWidget* window) {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (auto* v = dynamic_cast<View*>(w)) return v;
        return nullptr;
    }

    // Sends the key to the focused widget, as a real key press would go, or to the main window
    // when nothing has focus.
    void pressEsc() {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &app->window();
        QTest::keyClick(target, Qt::Key_Escape);
        flushEvents();
        // Moves fake time on until no timed key work is pending, so that an Esc acted on after a
        // delay has taken effect on return. The limit of 100 steps of 100 ms, ten seconds of fake
        // time, keeps a source that never empties from hanging the test.
        for (int i = 0; i < 100 && keys->pendingCount() > 0; ++i) {
            keys->advance(100);
            flushEvents();
        }
    }
    // Delivers the click to the button itself, so it also works for a window that lies beneath
    // others. ASSERT needs a function returning void, and a failed one ends this helper and not
    // the test that called it.
    static void closeByIcon(QWidget* view) {
        auto* icon = view->findChild<QToolButton*>(QStringLiteral("alertClose"));
        ASSERT_NE(icon, nullptr);
        QTest::mouseClick(icon, Qt::LeftButton);
        flushEvents();
    }
    // Turns each line into one text such as Qty=30, so that a single list comparison covers
    // labels, values and their order. Each SheetLine has to hold both named labels, since they are
    // read without a check.
    static QStringList lineLabels(QWidget* view) {
        QStringList labels;
        for (auto* line : view->findChildren<tradeAlertWindows::SheetLine*>())
            labels << line->findChild<QLabel*>(QStringLiteral("alertLineLabel"))->text() + "=" +
                          line->findChild<QLabel*>(QStringLiteral("alertLineValue"))->text();
        return labels;
    }
    // Matches the whole label text, so Qty does not find Total Qty. The result is null when no
    // line has that label.
    static tradeAlertWindows::SheetLine* lineNamed(QWidget* view, const QString& label) {
        for (auto* line : view->findChildren<tradeAlertWindows::SheetLine*>())
            if (line->findChild<QLabel*>(QStringLiteral("alertLineLabel"))->text() == label) return line;
        return nullptr;
    }

    // The app's settings are built on this directory. Being declared before app, it is destroyed
    // after it.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<TradeEventDispatcher> dispatcher;
    // The click guard's clock, in ms.
    qint64 shieldMs = 0;
    // While false, each reading of the guard's clock first moves shieldMs on by the quiet period,
    // giving 300, 600, 900 and so on. While true, the clock stands still until a test changes
    // shieldMs itself.
    bool shieldHeld = false;
    // Shared with the main controller; the fixture keeps its own reference so that it can advance
    // the time and ask what is pending.
    std::shared_ptr<FakeTimeSource> keys = std::make_shared<FakeTimeSource>();
};

// Roles 1 and 2 get both windows from the same event, and roles 3, 4 and 5 get none and leave the
// flag down.
TEST_F(TradeAlertWindowsTest, OnlyASuperAdminOrAnAdminSeesThem) {
    // Lifts the data part out of each builder's event and joins the two under one object with both
    // status fields.
    const json both = {{"ipTradeStatus", 1},
                       {"ipTradeData", ipAlert("GOLD DEC", 30, json::array())["ipTradeData"]},
                       {"alertTradeStatus", 1},
                       {"alertTradeData", bulkAlert("GOLD DEC")["alertTradeData"]}};
    // The role is changed in place on the live profile, so a dispatcher that remembered the role
    // from sign-in would fail the cases below.
    auto& profile = *state().ownProfile;
    const std::optional<Num> ownRole = profile.role;
    const struct {
        int role;
        QStringList windows;
    } cases[] = {{1, {ipTitle, detailsTitle}}, {2, {ipTitle, detailsTitle}}, {3, {}}, {4, {}}, {5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        profile.role = Num::integer(c.role);
        send(both);
        // Both parts of one event: IP Alert Trades first, Trade Details on top of it.
        EXPECT_EQ(stack().names(), c.windows);
        EXPECT_EQ(state().isAlertPopupOpen, !c.windows.isEmpty());
        // Emptying the stack lets the next role start with no windows, and shows that the flag
        // drops when all of them close at once.
        stack().closeAll();
        EXPECT_FALSE(state().isAlertPopupOpen);
    }
    profile.role = ownRole;
}

// A second alert of the same kind opens a further window and does not refill the first. If the
// views read one shared latest alert, both IP windows would show SILVER DEC and the symbol lists
// below would not match.
TEST_F(TradeAlertWindowsTest, EachWindowKeepsTheAlertItWasOpenedFor) {
    send(ipAlert("GOLD DEC", 30,
                 {{{"userName", "client2"}, {"totalQuantity", 10}}, {{"userName", "client3"}, {"totalQuantity", 20}}}));
    // A list of one is spelled with json::array because, with plain nested braces around a single
    // element, overload rules decide whether the result is an array of one or the element itself.
    send(ipAlert("SILVER DEC", 5, json::array({{{"userName", "client4"}}})));
    send(bulkAlert("GOLD DEC"));
    send(bulkAlert("CRUDE DEC"));
    ASSERT_EQ(stack().names(), (QStringList{ipTitle, ipTitle, detailsTitle, detailsTitle}));

    const auto ip = views<IPTradeAlertPopUpScreen>();
    ASSERT_EQ(ip.size(), 2u);
    QStringList ipSymbols;
    for (auto* v : ip) ipSymbols << v->shownAlert()->symbolTitle.value_or("");
    // Sorted because views() promises no order.
    ipSymbols.sort();
    EXPECT_EQ(ipSymbols, (QStringList{"GOLD DEC", "SILVER DEC"}));
    for (auto* v : ip) {
        QStringList users;
        // Joins the label texts of one user line, so client2 with 10 reads client2:10 and a user
        // without a quantity reads client4: with nothing after the colon.
        for (QWidget* line : v->findChildren<QWidget*>(QStringLiteral("alertUserLine"))) {
            QStringList texts;
            for (auto* l : line->findChildren<QLabel*>()) texts << l->text();
            users << texts.join(":");
        }
        if (v->shownAlert()->symbolTitle == "GOLD DEC") {
            EXPECT_EQ(lineLabels(v), (QStringList{"Exchange=MCX", "Symbol=GOLD DEC", "Qty=30"}));
            EXPECT_EQ(users, (QStringList{"client2:10", "client3:20"}));
        } else {
            EXPECT_EQ(users, (QStringList{"client4:"})) << "an absent quantity shows empty";
        }
    }
    const auto details = views<SuperAdminTradePopUpScreen>();
    ASSERT_EQ(details.size(), 2u);
    QStringList detailSymbols;
    for (auto* v : details) detailSymbols << v->shownAlert()->symbolTitle.value_or("");
    detailSymbols.sort();
    EXPECT_EQ(detailSymbols, (QStringList{"CRUDE DEC", "GOLD DEC"}));
    // Skips the Exchange and Symbol lines. The remaining totals are the same in both bulk alerts,
    // so it does not matter which window comes first.
    EXPECT_EQ(lineLabels(details.front()).mid(2),
              (QStringList{"Total Buy Qty=120.5", "Total Sell Qty=80", "Total Qty=200.5"}));
}

TEST_F(TradeAlertWindowsTest, TheDetailLinesTakeTheirBackgroundsByIndex) {
    send(ipAlert("GOLD DEC", 30, json::array()));
    send(bulkAlert("GOLD DEC"));
    const QColor light(0xFFFAFAFA), dark(0xFFEBECED);
    auto* ip = views<IPTradeAlertPopUpScreen>().at(0);
    const std::vector<std::pair<QString, QColor>> ipLines{{"Exchange", light}, {"Symbol", dark}, {"Qty", light}};
    for (const auto& [label, colour] : ipLines) {
        SCOPED_TRACE(label.toStdString());
        auto* line = lineNamed(ip, label);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->palette().color(QPalette::Window), colour);
        EXPECT_EQ(line->height(), tradeAlertWindows::lineHeight);
    }
    auto* details = views<SuperAdminTradePopUpScreen>().at(0);
    const QStringList labels{"Exchange", "Symbol", "Total Buy Qty", "Total Sell Qty", "Total Qty"};
    // Even indexes are light and odd ones dark: Exchange 0 light, Symbol 1 dark, Total Buy Qty 2
    // light. Total Sell Qty at 3 is dark like Symbol, yet must not look like a link, so the colour
    // alone marks nothing.
    for (int i = 0; i < labels.size(); ++i) {
        auto* line = lineNamed(details, labels[i]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->palette().color(QPalette::Window), i % 2 ? dark : light) << labels[i].toStdString();
        // Only the Symbol line is a link.
        EXPECT_EQ(line->findChild<QLabel*>(QStringLiteral("alertLineValue"))->font().underline(), i == 1);
        // A widget without a cursor of its own reports its parent's, so the attribute is what
        // tells whether this line set one; the shape is then checked for the link alone.
        EXPECT_EQ(line->testAttribute(Qt::WA_SetCursor), i == 1);
        if (i == 1) {
            EXPECT_EQ(line->cursor().shape(), Qt::PointingHandCursor);
        }
    }
    // Texts from the server are shown as plain text.
    for (auto* label : ip->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(TradeAlertWindowsTest, TheSymbolLinkOpensTradesOnTheAlertsSymbolUnlessAnOrderWindowIsOpen) {
    send(bulkAlert("GOLD DEC"));
    auto* details = views<SuperAdminTradePopUpScreen>().at(0);
    tradeAlertWindows::SheetLine* link = lineNamed(details, "Symbol");
    ASSERT_NE(link, nullptr);

    auto* watch = core().registry().find<MarketWatchController>();
    ASSERT_NE(watch, nullptr);
    // With either type of order window open, the click must leave the alert as the sole window on
    // the stack.
    for (int orderWindow : {1, 2}) {
        watch->orderWindowType = orderWindow;
        QTest::mouseClick(link, Qt::LeftButton);
        flushEvents();
        EXPECT_EQ(stack().names(), QStringList{detailsTitle});
    }
    watch->orderWindowType = MarketWatchController::noOrderWindow;

    // Cleared just before the click that counts, so that the first trade list request found below
    // comes from the window the link opens.
    server().clearRequests();
    QTest::mouseClick(link, Qt::LeftButton);
    flushEvents();
    ASSERT_EQ(stack().names(), (QStringList{detailsTitle, "Trades"}));
    auto* trades = core().registry().find<SuccessTradeListController>();
    ASSERT_NE(trades, nullptr);
    // The ids, the exchange name, the symbol name GOLD and the title GOLD DEC all come from the
    // alert's data; name and title must not be swapped or merged.
    EXPECT_EQ(trades->selectedExchange().exchangeId, Num::integer(1));
    EXPECT_EQ(trades->selectedExchange().name, "MCX");
    EXPECT_EQ(trades->selectedSymbol().symbolId, Num::integer(7));
    EXPECT_EQ(trades->selectedSymbol().symbolName, "GOLD");
    EXPECT_EQ(trades->selectedSymbol().symbolTitle, "GOLD DEC");
    EXPECT_EQ(state().currentOpenedScreen, "Trades");
    EXPECT_TRUE(state().isGeneralPopupOpen);
    EXPECT_TRUE(state().isAlertPopupOpen) << "the alert stays beneath";
    // The Trades window is the top-most one here, and when opened from the link it has none of
    // these buttons.
    for (const char* button : {"filterButton", "excelButton", "pdfButton"})
        EXPECT_EQ(stack().topMost()->findChild<QWidget*>(button), nullptr) << button;
    // Its first load, a second later, asks for the alert's symbol.
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/trade/list").empty(); }, 5000));
    // The server records a body as text, so it is parsed again here. The ids must arrive as
    // numbers, not as strings.
    const json body = json::parse(server().requests("/api/v1/trade/list")[0]["body"].get<std::string>());
    EXPECT_EQ(body["exchangeId"], 1);
    EXPECT_EQ(body["symbolId"], 7);
    EXPECT_EQ(body["status"], "executed");

    // An alert without its ids opens nothing.
    stack().closeAll();
    send(bulkAlert("NO IDS", nullptr, 7));
    send(bulkAlert("NO IDS", 1, nullptr));
    // One alert lacks the exchange id and the other the symbol id, so either gap alone has to stop
    // the link.
    for (auto* v : views<SuperAdminTradePopUpScreen>()) {
        QTest::mouseClick(lineNamed(v, "Symbol"), Qt::LeftButton);
        flushEvents();
    }
    EXPECT_EQ(stack().names(), (QStringList{detailsTitle, detailsTitle}));
}

// Starting from A, B and C, the icon removes A from the bottom, Esc removes C, D comes and goes,
// and a last Esc removes B. A kind's controller stays registered while one of its windows is open,
// and the flag stays up while a window of either kind is.
TEST_F(TradeAlertWindowsTest, CloseIconsAndEscCloseOneWindowEachAndTheFlagFollowsTheOpenOnes) {
    send(ipAlert("A", 1, json::array()));
    send(ipAlert("B", 2, json::array()));
    send(bulkAlert("C"));
    ASSERT_EQ(stack().count(), 3);
    const auto ip = views<IPTradeAlertPopUpScreen>();
    // Picked by its symbol, since the order of views() does not say which window opened first.
    IPTradeAlertPopUpScreen* first = ip[0]->shownAlert()->symbolTitle == "A" ? ip[0] : ip[1];

    // The close icon of a window beneath closes that window only.
    closeByIcon(first);
    EXPECT_EQ(stack().names(), (QStringList{ipTitle, detailsTitle}));
    EXPECT_TRUE(state().isAlertPopupOpen);
    EXPECT_TRUE(core().registry().isRegistered<IPTradeAlertPopUpController>()) << "a window of it is still open";
    EXPECT_EQ(views<IPTradeAlertPopUpScreen>().at(0)->shownAlert()->symbolTitle, "B");

    pressEsc();
    EXPECT_EQ(stack().names(), QStringList{ipTitle}) << "Esc takes the top-most";
    EXPECT_FALSE(core().registry().isRegistered<SuperAdminTradePopUpController>());
    EXPECT_TRUE(state().isAlertPopupOpen);

    // A new alert of a kind whose windows all closed starts a new controller.
    send(bulkAlert("D"));
    EXPECT_EQ(views<SuperAdminTradePopUpScreen>().at(0)->shownAlert()->symbolTitle, "D");
    closeByIcon(views<SuperAdminTradePopUpScreen>().at(0));
    pressEsc();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(state().isAlertPopupOpen);
    EXPECT_FALSE(core().registry().isRegistered<IPTradeAlertPopUpController>());
}

// An alert an event opens over the trader's work takes no press that began within 300 ms of its showing:
// the trader aimed it at what lay there a moment before.
TEST_F(TradeAlertWindowsTest, AnAlertTakesNoPressThatBeganJustAfterItShowed) {
    // With the clock held, showing the alert and pressing its icon happen at known times: a press
    // 299 ms later is refused and one at 300 ms closes the window. The clock runs on into the
    // second pass, which does no harm because just the difference counts.
    shieldHeld = true;
    for (bool ip : {true, false}) {
        SCOPED_TRACE(ip ? "IP Alert Trades" : "Trade Details");
        send(ip ? ipAlert("A", 1, json::array()) : bulkAlert("C"));
        ASSERT_EQ(stack().count(), 1);
        QWidget* view = stack().topMost();
        shieldMs += ClickShield::unaskedQuietMs - 1;
        closeByIcon(view);
        EXPECT_EQ(stack().count(), 1) << "a press 299 ms after it showed";
        shieldMs += 1;
        closeByIcon(view);
        EXPECT_EQ(stack().count(), 0);
    }
}

// A click as the pointer gives it: to the window, which hands it to whatever stands at that place.
void clickAt(QWidget* target, QPoint at = {}) {
    // The click goes to the native window, so Qt's own hit test applies and a barrier above the
    // target gets the click. closeByIcon skips that test, so it cannot show whether a place is
    // covered.
    QWidget* top = target->window();
    // A null point stands for the centre of the target. QPoint(0, 0) is null too, so the top left
    // corner cannot be asked for.
    const QPoint inWindow = target->mapTo(top, at.isNull() ? target->rect().center() : at);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    flushEvents();
}

// Every way an alert window closes (its x, Esc, either after a newer alert opened over it): the flag
// says whether an alert window is still open, and with none open the menus take a click again.
TEST_F(TradeAlertWindowsTest, EveryWayAnAlertClosesKeepsTheFlagTrueAndLeavesTheMenusTakingClicks) {
    auto* screen = dynamic_cast<MainContainerScreen*>(app->window().screen());
    ASSERT_NE(screen, nullptr);
    QMenuBar* menus = screen->menuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_FALSE(menus->actions().isEmpty());
    // Closes the menu it opened, so that no popup is left to take the next click.
    const auto menuOpensOnClick = [&] {
        clickAt(menus, menus->actionGeometry(menus->actions().front()).center());
        auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (opened) opened->close();
        flushEvents();
        return opened != nullptr;
    };
    ASSERT_TRUE(menuOpensOnClick()) << "the menus take clicks before any alert";
    // The x of the top-most alert window, clicked where it shows.
    const auto closeTopByX = [&] {
        QWidget* top = stack().topMost();
        ASSERT_NE(top, nullptr);
        auto* icon = top->findChild<QToolButton*>(QStringLiteral("alertClose"));
        ASSERT_NE(icon, nullptr);
        clickAt(icon);
    };
    const json ip = ipAlert("GOLD DEC", 30, json::array());
    const json bulk = bulkAlert("GOLD DEC");
    // One row is a sequence of alerts, sent in order and then all closed by the same means,
    // top-most first.
    struct Way {
        const char* name;
        std::vector<json> alerts;
        bool byEsc;
    };
    const Way ways[] = {
        {"x", {ip}, false},
        {"Esc", {ip}, true},
        {"x after a newer alert", {ip, ip}, false},
        {"Esc after a newer alert", {ip, ip}, true},
        {"x after a newer alert of the other kind", {ip, bulk}, false},
        {"Esc after a newer alert of the other kind", {bulk, ip}, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const json& alert : way.alerts) send(alert);
        ASSERT_EQ(stack().count(), static_cast<int>(way.alerts.size()));
        // Counts the windows still open before each close. With two alerts the first close leaves
        // one window and the flag up; the second leaves none and the flag down.
        for (int open = stack().count(); open > 0; --open) {
            EXPECT_TRUE(state().isAlertPopupOpen);
            // The count checked after the close also shows that this click on the barrier closed
            // nothing by itself.
            EXPECT_FALSE(menuOpensOnClick()) << "an alert window's barrier takes the click";
            if (way.byEsc) {
                pressEsc();
            } else {
                closeTopByX();
            }
            ASSERT_EQ(stack().count(), open - 1);
            EXPECT_EQ(state().isAlertPopupOpen, open > 1);
        }
        EXPECT_TRUE(menuOpensOnClick());
        // And an entry of theirs opens its window.
        QAction* entry =
            static_cast<MyMenuBar*>(menus)->findAction({QStringLiteral("View"), QStringLiteral("Rejection Log")});
        ASSERT_NE(entry, nullptr);
        // Triggers the action without a pointer, so this checks the command behind the entry,
        // while menuOpensOnClick checks that clicks get through.
        entry->trigger();
        flushEvents();
        EXPECT_EQ(stack().names(), QStringList{QStringLiteral("Rejection Log")});
        stack().closeAll();
        flushEvents();
    }
}

TEST_F(TradeAlertWindowsTest, EscOverTheLinksTradesWindowClosesThatWindowAndKeepsAMenuOne) {
    main()->openWindow("Trades", true);
    ASSERT_EQ(stack().names(), QStringList{"Trades"});
    // Kept to compare by address later: the link must reuse this controller, and closing the
    // link's window must not replace it.
    auto* trades = core().registry().find<SuccessTradeListController>();
    ASSERT_NE(trades, nullptr);
    send(bulkAlert("GOLD DEC"));
    QTest::mouseClick(lineNamed(views<SuperAdminTradePopUpScreen>().at(0), "Symbol"), Qt::LeftButton);
    flushEvents();
    ASSERT_EQ(stack().names(), (QStringList{"Trades", detailsTitle, "Trades"}));
    EXPECT_EQ(core().registry().find<SuccessTradeListController>(), trades) << "the registered one stays in use";
    EXPECT_EQ(trades->selectedSymbol().symbolId, Num::integer(7)) << "and takes the alert's symbol";

    pressEsc();
    EXPECT_EQ(stack().names(), (QStringList{"Trades", detailsTitle})) << "the link's Trades window goes";
    EXPECT_TRUE(state().isAlertPopupOpen);
    EXPECT_EQ(core().registry().find<SuccessTradeListController>(), trades) << "the menu's window still shows it";
    pressEsc();
    EXPECT_EQ(stack().names(), QStringList{"Trades"});
    EXPECT_FALSE(state().isAlertPopupOpen);
    EXPECT_EQ(core().registry().find<SuccessTradeListController>(), trades);
}

// Takes the whole way from the test server over the app's own event channel to the window, without
// the fixture's dispatcher. The room carries the name the fixture signed in with.
TEST_F(TradeAlertWindowsTest, AnEventFromTheStandInReachesTheSignedInSuperAdmin) {
    const json event = {{"room", "superadmin"}, {"event", "trade"}, {"data", bulkAlert("GOLD DEC")}};
    ASSERT_TRUE(waitUntil(
        [&] {
            return server()
                       .send("GET", QStringLiteral("/__control/events"))
                       .json()
                       .value("events", json::array())
                       .size() >= 3;
        },
        15000));
    const json sent = server().send("POST", "/__control/emit", QByteArray::fromStdString(event.dump())).json();
    // A count of zero fails here, with the server's answer printed, before the longer wait for the
    // window begins.
    ASSERT_GE(sent.value("sent", 0), 1) << sent.dump();
    ASSERT_TRUE(waitUntil([&] { return stack().names() == QStringList{detailsTitle}; }, 10000));
    EXPECT_EQ(views<SuperAdminTradePopUpScreen>().at(0)->shownAlert()->symbolTitle, "GOLD DEC");
    EXPECT_TRUE(state().isAlertPopupOpen);
}

}  // namespace trade_alert_windows_test

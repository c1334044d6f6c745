#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "model/accountSummaryNewListModelClass.h"
#include "model/constantModelClass.h"
#include "net/AllApiCallService.h"
#include "net/Connectivity.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridTableModel.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchPickerRow.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/SignInScreen.h"
#include "ui/users/InActiveUserListController.h"
#include "ui/users/InActiveUserListScreen.h"
#include "ui/users/SearchUserScreen.h"
#include "ui/users/UserListController.h"
#include "ui/users/UserListScreen.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/UserTypeAhead.h"
#include "ui/widgets/WindowStack.h"

namespace secrets_test {

namespace {

using nlohmann::json;

// Upper limit in milliseconds for each of the two waits of a sign-in.
constexpr int secretsWaitMs = 15000;

// Reports a fixed wired connection, so the tests do not depend on the network state of the machine
// they run on.
class SecretsConnectivity : public ConnectivityProbe {
public:
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

// Every line any logging category writes while this lives, all of them switched on.
class EverythingLogged {
public:
    // Starts from an empty list, since the lines are static and would otherwise still hold those
    // of an earlier capture. Qt takes a plain function pointer as handler, so the lambda can
    // capture nothing and has to write to static storage.
    EverythingLogged() {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            lines().append(QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + text);
        });
    }
    // Only the handler and the filter rules are put back. The captured lines stay, so a test can
    // search them after the capture has ended.
    ~EverythingLogged() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    EverythingLogged(const EverythingLogged&) = delete;
    EverythingLogged& operator=(const EverythingLogged&) = delete;

    static QStringList& lines() {
        static QStringList all;
        return all;
    }
    // Matches without regard to case, so a header name logged in lower case is found too. Each hit
    // is cut to its first 300 characters to keep a failure message readable; the search itself
    // covers the full line.
    static QStringList containing(const QString& part) {
        QStringList found;
        for (const QString& line : lines())
            if (line.contains(part, Qt::CaseInsensitive)) found << line.left(300);
        return found;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

// What a toast card looked like when it came up.
struct ShownToast {
    QString message;
    QString shownText;
    bool plainText = false;
    QSize size;
    int maxLines = 0;
};

class SecretsTest : public StandInTest {
protected:
    // The order matters: the base brings up the server whose settings the app needs, and the
    // connectivity probe is in place before the app starts.
    void SetUp() override {
        StandInTest::SetUp();
        connectivity::setProbe(std::make_unique<SecretsConnectivity>());
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        // Without animations and with 20 ms per card, a toast soon makes room for the next one. A
        // card may therefore be gone before a test looks, which is why its properties are copied
        // the moment it is shown.
        app->window().toasts().setAnimationsEnabled(false);
        app->window().toasts().setDisplayMs(20);
        // The window is the context object, so the connection ends with it and the lambda cannot
        // run on a fixture whose app is gone.
        QObject::connect(&app->window().toasts(), &ToastHost::toastShown, &app->window(), [this](ToastCard* card) {
            ShownToast t{card->request().message, card->shownText(), false, card->size(), card->maxLines()};
            // The card may hold several labels; the one carrying the shown text tells whether it
            // is set to plain text. If no label matches, plainText stays false and the check on it
            // fails.
            for (QLabel* label : card->findChildren<QLabel*>())
                if (label->text() == card->shownText()) t.plainText = label->textFormat() == Qt::PlainText;
            toasts.push_back(t);
        });
    }
    // The app goes first, while the probe it may still ask and the toasts list its signal writes
    // to both exist.
    void TearDown() override {
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    SignInScreen* signInScreen() { return qobject_cast<SignInScreen*>(app->window().screen()); }

    // Signs in by filling and clicking the real form, so the sign-in screen must be showing.
    // Returns once the app can take orders and events: the dashboard route, its screen, the market
    // socket and the symbol names are all there.
    void signIn(const QString& user) {
        ASSERT_NE(signInScreen(), nullptr);
        signInScreen()->userNameField()->setText(user);
        signInScreen()->passwordField()->setText("Demo@123");
        QTest::mouseClick(signInScreen()->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] {
                return core().router().currentRoute() == routes::dashboard &&
                       qobject_cast<MainContainerScreen*>(app->window().screen()) &&
                       state().isMarketSocketConnected() && !state().arrSymbolNames.isEmpty();
            },
            secretsWaitMs));
        ASSERT_TRUE(waitUntil([&] { return openSockets() == 1; }, secretsWaitMs));
    }
    int openSockets() {
        int open = 0;
        // Each connected flag is a bool and adds 0 or 1; a socket without the flag counts as not
        // connected.
        for (const json& s : server().send("GET", "/__control/sockets").json().value("sockets", json::array()))
            open += s.value("connected", false);
        return open;
    }

    // A limit order from the watch: for the client of userId 8 when a master places it, for itself when a client does.
    void placeOrder(MarketWatchController& w) {
        MarketWatchController::SymbolData symbol;
        symbol.symbolId = Num::integer(3105);
        symbol.exchangeId = Num::integer(3);
        symbol.lotSize = symbol.ls = Num::integer(75);
        symbol.oddLotTrade = symbol.tradeSecond = Num::integer(0);
        symbol.symbolName = symbol.symbol = QStringLiteral("NIFTY26DEC24500CE");
        symbol.exchange = QStringLiteral("CE/PE");
        // Fills the controller's fields directly, as the order window would leave them, so no
        // window has to be open.
        w.orderSymbolData = symbol;
        auto quote = std::make_shared<MarketWatchController::Quote>();
        quote->symbol = QStringLiteral("NIFTY26DEC24500CE");
        quote->ask = Num::real(286.0);
        quote->bid = Num::real(285.0);
        quote->ls = Num::integer(75);
        w.orderScript.set(quote);
        // One lot of 75 gives the quantity of 75, so lots and quantity agree. The limit price of
        // 250.00 lies below both the bid of 285 and the ask of 286.
        w.lotController.set(QStringLiteral("1"));
        w.qtyController.set(QStringLiteral("75"));
        w.priceController.set(QStringLiteral("250.00"));
        w.isValidQty.set(true);
        w.arrOrderType = {{QStringLiteral("Market"), QStringLiteral("market")},
                          {QStringLiteral("Limit"), QStringLiteral("limit")}};
        w.selectedOrderType.set({QStringLiteral("Limit"), QStringLiteral("limit")});
        w.selectedUser.set(MarketWatchController::UserData{.userId = Num::integer(8)});
        w.submitOrder(true);
    }

    // Finds the first toast by its full message as requested, not by the text the card shows,
    // which may be wrapped or shortened. The pointer leads into the toasts vector, so the next
    // toast can invalidate it: use it before events run again.
    const ShownToast* toastOf(const QString& message) const {
        for (const ShownToast& t : toasts)
            if (t.message == message) return &t;
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::vector<ShownToast> toasts;
};

// The capture covers sign-in, an order, a report and sign-out, the steps that handle the password
// and both tokens. The tokens are copied out while the session lasts, because the search for them
// comes after the sign-out.
TEST_F(SecretsTest, AWholeSessionWithEveryCategoryOnLogsNoSecret) {
    QString token;
    QString socketToken;
    {
        EverythingLogged logged;
        signIn("client1");
        token = core().credentials().token().value_or(QString());
        // An empty token would be found in every line, so the search below needs a real one.
        ASSERT_FALSE(token.isEmpty());
        ASSERT_TRUE(state().constants && state().constants->socketIoToken);
        socketToken = *state().constants->socketIoToken;

        auto* watch = core().registry().find<MarketWatchController>();
        ASSERT_NE(watch, nullptr);
        placeOrder(*watch);
        ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/trade/create").empty(); }));

        // A report whose body and reply go to the debug output.
        AllApiCallService calls;
        QObject context;
        // Set by any reply, a missing one included: the step is about what gets logged, not about
        // the report's content.
        bool reported = false;
        calls.symbolWisePositionListCall(
            1, QString(), QString(), std::nullopt, std::nullopt, QString(), std::nullopt, &context,
            [&](std::optional<AllApiCallService::AccountSummaryNewListModel>) { reported = true; });
        ASSERT_TRUE(waitUntil([&] { return reported; }));

        core().registry().find<MainContainerController>()->logout();
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
        ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/user/logout").empty(); }));
        // Outstanding replies are awaited inside the scope, so that what they log still reaches
        // the capture.
        ASSERT_TRUE(waitForReplies());
    }

    // The capture saw the session: its calls are in the REST output.
    EXPECT_FALSE(EverythingLogged::containing("zoliq.rest").isEmpty());
    // Without these checks a capture that recorded nothing would pass the search for secrets
    // below.
    EXPECT_FALSE(EverythingLogged::containing("user/login").isEmpty());
    EXPECT_FALSE(EverythingLogged::containing("trade/create").isEmpty());
    const std::pair<const char*, QString> secrets[] = {
        {"password", QStringLiteral("Demo@123")},
        {"session token", token},
        {"Socket.IO token", socketToken},
        {"Authorization header", QStringLiteral("Authorization")},
        {"bearer value", QStringLiteral("Bearer ")},
    };
    // Comparing with an empty list, rather than asking whether the result is empty, makes a
    // failure print the offending lines. The trace names which secret was found.
    for (const auto& [name, secret] : secrets) {
        SCOPED_TRACE(name);
        EXPECT_EQ(EverythingLogged::containing(secret), QStringList());
    }
}

// Texts from the server that try to be markup, run very long or carry control characters.
const QString markup = QStringLiteral("<b>x</b><img src=x>");
// These strings must stay above hostileTexts, which copies them: globals of one source file are
// initialised from top to bottom.
const QString veryLong = QString(5000, QLatin1Char('W'));
// Mixes a terminal colour sequence, a carriage return with line feed, a tab, a delete character
// and U+202E, the Unicode mark that turns the following text right to left.
const QString controls = QStringLiteral("a\x01\x1b[31mb\r\nc\td\x7f") + QChar(0x202E) + QStringLiteral("e");
// The order and the number of entries are relied on below: markup has to come first, as the
// painting checks look at row 0, and the nested tree reply and the symbol list both count on three
// entries.
const std::pair<const char*, QString> hostileTexts[] = {
    {"markup", markup}, {"5,000 characters", veryLong}, {"controls", controls}};

// How wide the dark pixels of `index` reach when the view's own delegate paints it into a cell `width`
// wide: markup painted as written spans its whole text, markup taken as markup only an "x" and a
// picture.
int inkWidth(QAbstractItemView& view, const QModelIndex& index, int width) {
    // The image is as tall as the row wants to be, but at least 30 pixels, so that a small size
    // hint does not cut off the glyphs.
    QImage image(width, std::max(30, view.sizeHintForIndex(index).height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = image.rect();
    // Enabled only, neither selected nor focused, so that no highlight adds dark pixels of its
    // own.
    option.state = QStyle::State_Enabled;
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = &view;
    {
        // The painter ends with this block, so painting is finished before the pixels are read.
        QPainter painter(&image);
        view.itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // On the white ground only pixels darker than middle grey count, which leaves out the
            // faint edges of smoothed glyphs.
            if (qGray(image.pixel(x, y)) >= 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // With no dark pixel, right is still -1 and left the image width, which gives 0. Dark pixels
    // from x = 4 to x = 103 give 103 - 4 + 1 = 100.
    return right < left ? 0 : right - left + 1;
}

// A widget's place in `window`'s coordinates.
QRect placeIn(const QWidget& window, const QWidget& widget) {
    return QRect(window.mapFromGlobal(widget.mapToGlobal(QPoint(0, 0))), widget.size());
}

// Sends each text by every route in turn: notification, chat from a user, chat from the admin,
// price alert, refused order and client drop-down. The toasts from earlier passes stay recorded,
// so each expected message has to be unlike those before it.
TEST_F(SecretsTest, HostileServerTextsShowAsPlainTextWithinTheWindow) {
    signIn("master1");
    auto* watch = core().registry().find<MarketWatchController>();
    ASSERT_NE(watch, nullptr);
    const QSize windowBefore = app->window().size();
    // The picker gets the window as parent but stays owned by this pointer. It is deleted at the
    // end of the test, before TearDown destroys the window, and a deleted child leaves its parent,
    // so it is not deleted twice.
    std::unique_ptr<QWidget> picker(watch->userListView(watch->selectedUser));
    picker->setParent(&app->window());
    picker->move(20, 100);
    picker->show();
    // The cast is unchecked: it holds only as long as userListView returns a UserTypeAhead.
    auto* typeAhead = static_cast<UserTypeAhead*>(picker.get());
    // The list as it shows the stand-in's own clients.
    typeAhead->text().set(QStringLiteral("client"));
    ASSERT_TRUE(waitUntil([&] { return typeAhead->overlay() != nullptr; }));
    // The width with ordinary names is the measure for the passes with awkward ones.
    const int overlayWidth = typeAhead->overlay()->width();

    int n = 0;
    for (const auto& [name, text] : hostileTexts) {
        SCOPED_TRACE(name);
        ++n;
        // Waits for the toast with this message, then checks the copy taken when it was shown. A
        // text of 5,000 characters has to fit the card's line limit and the window, while the
        // message itself is compared in full.
        const auto checkToast = [&](const QString& expected) {
            ASSERT_TRUE(waitUntil([&] { return toastOf(expected) != nullptr; }));
            const ShownToast& t = *toastOf(expected);
            EXPECT_TRUE(t.plainText);
            // The number of lines is one more than the number of line breaks.
            EXPECT_LE(t.shownText.count(QLatin1Char('\n')) + 1, t.maxLines);
            EXPECT_LE(t.size.width(), app->window().width());
            EXPECT_LE(t.size.height(), app->window().height());
            // A message that is just the markup can be compared whole: simplified() turns the
            // break at its blank back into a single space. Longer messages may break elsewhere and
            // take the branch below.
            if (expected == markup) {
                EXPECT_EQ(t.shownText.simplified(), markup) << "shown as written (wrapped at its blank), not as markup";
            } else if (expected.contains(markup)) {
                // Lines may break inside the markup ("</" and "b>"), so the blanks are left out.
                const auto unspaced = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
                EXPECT_TRUE(unspaced(t.shownText).contains(unspaced(markup)))
                    << "shown as written, not as markup: " << t.shownText.toStdString();
            }
        };
        // Emits a trade event to the room of the signed-in master, so it arrives over the socket
        // like a real one.
        const auto emitTrade = [&](const json& data) {
            server().send(
                "POST", "/__control/emit",
                QByteArray::fromStdString(json({{"room", "master1"}, {"event", "trade"}, {"data", data}}).dump()));
        };
        const std::string sent = text.toStdString();

        // A notification.
        emitTrade({{"notificationStatus", 1}, {"notificationMessage", sent}});
        checkToast(text);
        // A failed ASSERT inside the lambda leaves only the lambda, so the test has to ask for it
        // and stop itself.
        if (HasFatalFailure()) return;

        // New messages while no chat window is open: from a user of that name, and from the admin.
        emitTrade({{"updatedUsersChatListStatus", 1},
                   {"updatedUsersChatListData",
                    json::array({{{"senderId", 8}, {"recipientId", 4}, {"unreadCount", 1}, {"senderUserName", sent}}})},
                   {"chatSupportData", {{"senderId", 8}, {"recipientId", 4}, {"message", sent}}}});
        // The text stands in the message twice, once as the sender's name and once as what was
        // sent.
        checkToast(TradeEventDispatcher::newMessageFrom + QLatin1Char('\n') + text + QStringLiteral(" : ") + text);
        if (HasFatalFailure()) return;
        emitTrade({{"chatStatus", 1}, {"chatSupportData", {{"senderId", 1}, {"recipientId", 4}, {"message", sent}}}});
        checkToast(TradeEventDispatcher::newMessageFromAdmin + QStringLiteral(" : ") + text);
        if (HasFatalFailure()) return;

        // A price alert on a symbol of that name, its text as the server words it.
        const QString alert = text + QStringLiteral(" reached 250.00");
        emitTrade({{"symbolPriceAlertStatus", 1}, {"symbolPriceAlertData", {{"text", alert.toStdString()}}}});
        checkToast(alert);
        if (HasFatalFailure()) return;

        // An order refused with that message (the master's order goes to manually-trade/create).
        const QString refusal = QStringLiteral("%1 %2").arg(n).arg(text);
        // Queued before the order is placed, so that this reply answers it.
        server().queue(
            {{"method", "POST"},
             {"path", "/api/v1/manually-trade/create"},
             {"body", {{"meta", {{"message", "m"}}}, {"statusCode", 400}, {"message", refusal.toStdString()}}}});
        placeOrder(*watch);
        checkToast(refusal);
        if (HasFatalFailure()) return;

        // A user of that name in the client drop-down.
        json user = {{"userId", 8},
                     {"name", text.toStdString()},
                     {"userName", text.toStdString()},
                     {"role", 4},
                     {"children", json::array()}};
        server().queue(
            {{"method", "POST"},
             {"path", "/api/v1/user/search-list"},
             {"body",
              {{"meta", {{"message", "ok"}, {"totalCount", 1}, {"currentPage", 1}, {"limit", 20}, {"totalPage", 1}}},
               {"data", json::array({user})},
               {"statusCode", 200}}}});
        // Each pass searches for something new: "cli", then "clii", then "cliii".
        typeAhead->text().set(QStringLiteral("cl%1").arg(QString(n, QLatin1Char('i'))));
        // The reply replaces the list of the search before.
        ASSERT_TRUE(waitUntil([&] {
            // The list of the pass before also had one entry, so the count alone would not show
            // that the new reply is in; the name does.
            return typeAhead->list() && typeAhead->list()->count() == 1 &&
                   typeAhead->options().front().userName == text;
        }));
        EXPECT_EQ(typeAhead->list()->item(0)->text(), text) << "listed as plain text, exactly as sent";
        QWidget* overlay = typeAhead->overlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->width(), overlayWidth) << "a long name does not widen the list";
        EXPECT_TRUE(app->window().rect().contains(overlay->geometry())) << "the list stays in the window";

        EXPECT_EQ(app->window().size(), windowBefore) << "no text widens the window";
    }
}

// The next reply of `path`: one user per hostile text, its name and user name that text, the first
// with the others below it (a tree reply shows them nested).
json hostileUsersReply(const char* path) {
    json users = json::array();
    int id = 9001;
    // The ids run from 9001 to 9003, so the three users stay distinct whatever their names.
    for (const auto& [name, text] : hostileTexts) {
        users.push_back({{"userId", id++},
                         {"name", text.toStdString()},
                         {"userName", text.toStdString()},
                         {"role", 4},
                         {"roleName", "Client"},
                         {"credit", 1000},
                         {"children", json::array()}});
    }
    // Taken before the nesting, so totalCount stays 3 even when the tree reply has a single user
    // at the top.
    const std::size_t count = users.size();
    if (std::string(path).ends_with("search-tree-list")) {
        // The deepest level comes first: json::array copies its elements, so users[1] must already
        // hold its child when it is copied into users[0]. The result is one chain of three users.
        users[1]["children"] = json::array({users[2]});
        users[0]["children"] = json::array({users[1]});
        users = json::array({users[0]});
    }
    return {{"method", "POST"},
            {"path", path},
            {"body",
             {{"meta", {{"message", "ok"}, {"totalCount", count}, {"currentPage", 1}, {"limit", 40}, {"totalPage", 1}}},
              {"data", users},
              {"statusCode", 200}}}};
}

// Opens three list windows from the menu, one after another, and measures each with ordinary
// content before reloading it with the awkward names. Place, size and column widths must come out
// the same.
TEST_F(SecretsTest, HostileUserNamesListAsSentWithoutWideningTheListWindows) {
    signIn("admin1");
    const QSize windowBefore = app->window().size();
    WindowStack& stack = app->window().windowStack();
    // Opens a window as a user would, through the menu entry at this path. A failed check here
    // ends only the lambda, so callers check what opened.
    const auto menu = [&](const QStringList& path) {
        auto* main = qobject_cast<MainContainerScreen*>(app->window().screen());
        ASSERT_NE(main, nullptr);
        QAction* action = main->menuBar()->findAction(path);
        ASSERT_NE(action, nullptr) << path.join('/').toStdString();
        action->trigger();
    };
    // The argument is a null pointer that only tells the compiler which screen type to look for;
    // it is never followed. Searches the widgets inside the top-most window and gives null when
    // there is no window or no such screen.
    const auto shown = [&]<class Screen>(Screen*) -> Screen* {
        QWidget* top = stack.topMost();
        if (!top) return nullptr;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (auto* screen = dynamic_cast<Screen*>(w)) return screen;
        return nullptr;
    };
    // Where the top-most window stands, and every column's width.
    struct Shape {
        QRect window;
        std::vector<int> widths;
    };
    // Needs an open window, since it follows topMost() without a check. Columns are measured in
    // model order, so two shapes of the same grid compare column by column.
    const auto shapeOf = [&](GridFrame& grid) {
        Shape shape{placeIn(app->window(), *stack.topMost()), {}};
        for (int c = 0; c < grid.model().columnCount(); ++c) shape.widths.push_back(grid.header()->sectionSize(c));
        return shape;
    };
    const std::size_t count = std::size(hostileTexts);
    const int markupWidth = QFontMetrics(GridCellDelegate::cellFont()).horizontalAdvance(markup);

    // The rows as the list's grid shows them: the texts as sent, painted by the grid's delegate, the
    // window and its columns as wide as before.
    const auto checkGrid = [&](GridFrame& grid, const UserRowsController& rows, const Shape& before) {
        // The ordinary list could have three rows as well, so the first name is checked along with
        // the count.
        ASSERT_TRUE(waitUntil([&] { return rows.userList().size() == count && rows.userList()[0].name == markup; }));
        flushEvents();
        GridTableModel& model = grid.model();
        for (const QString& title : {QStringLiteral("USERNAME"), QStringLiteral("NAME")}) {
            SCOPED_TRACE(title.toStdString());
            const int column = model.columnOf(title);
            ASSERT_GE(column, 0);
            for (int row = 0; row < static_cast<int>(count); ++row) {
                SCOPED_TRACE(hostileTexts[row].first);
                EXPECT_EQ(model.data(model.index(row, column), Qt::DisplayRole).toString(), hostileTexts[row].second);
                // The view may order its rows differently from the model, so the row is translated
                // before the cell is looked up in the view's own model.
                const QModelIndex shownCell = grid.view()->model()->index(grid.viewRow(row), column);
                EXPECT_EQ(grid.view()->indexWidget(shownCell), nullptr) << "painted as text, no label in the cell";
            }
        }
        const QModelIndex markupName =
            grid.view()->model()->index(grid.viewRow(0), model.columnOf(QStringLiteral("NAME")));
        // Three quarters leaves room for the blank edges of glyphs: if the text measures 160
        // pixels, the ink must reach at least 120 in a cell 200 wide. Taken as markup, it would
        // leave only the "x" and a picture, far below that.
        EXPECT_GE(inkWidth(*grid.view(), markupName, markupWidth + 40), markupWidth * 3 / 4)
            << "the markup is painted as written";
        const Shape after = shapeOf(grid);
        EXPECT_EQ(after.window, before.window) << "the window keeps its place and size";
        EXPECT_EQ(after.widths, before.widths) << "no column grows with its texts";
        EXPECT_TRUE(app->window().rect().contains(after.window));
        for (const int width : after.widths) EXPECT_LE(width, after.window.width());
        EXPECT_EQ(app->window().size(), windowBefore);
    };

    {
        SCOPED_TRACE("User List");
        menu({"Users", "User List"});
        auto* list = core().registry().find<UserListController>();
        ASSERT_NE(list, nullptr);
        // The first list must have arrived before the next reply is queued, or that reply could
        // answer the opening request and spoil the measurements taken before.
        ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && !list->userList().empty(); }));
        flushEvents();
        auto* screen = shown(static_cast<UserListScreen*>(nullptr));
        ASSERT_NE(screen, nullptr);
        const Shape before = shapeOf(*screen->grid());
        // The reply has to wait at the server before onView asks for the list again.
        server().queue(hostileUsersReply("/api/v1/user/child-list"));
        list->onView();
        checkGrid(*screen->grid(), *list, before);
        if (HasFatalFailure()) return;
        // Closing the window matters for the blocks that follow, which take the top-most window as
        // theirs.
        stack.closeTop();
    }
    {
        SCOPED_TRACE("In-Active User List");
        menu({"Users", "In-Active User List"});
        auto* list = core().registry().find<InActiveUserListController>();
        ASSERT_NE(list, nullptr);
        auto* screen = shown(static_cast<InActiveUserListScreen*>(nullptr));
        ASSERT_NE(screen, nullptr);
        // Waits for the grid to be shown and, unlike the block above, does not ask for any rows.
        ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && screen->isGridShown(); }));
        flushEvents();
        const Shape before = shapeOf(*screen->grid());
        server().queue(hostileUsersReply("/api/v1/user/child-list"));
        list->getUserList();
        checkGrid(*screen->grid(), *list, before);
        if (HasFatalFailure()) return;
        stack.closeTop();
    }
    {
        SCOPED_TRACE("Search User");
        menu({"Users", "Search User"});
        auto* screen = shown(static_cast<SearchUserScreen*>(nullptr));
        ASSERT_NE(screen, nullptr);
        QTreeWidget* tree = screen->tree();
        ASSERT_TRUE(waitUntil([&] { return screen->isTreeShown(); }));
        flushEvents();
        const QRect frameBefore = placeIn(app->window(), *stack.topMost());
        // The header's length is the sum of its column widths, so it shows any growth of the
        // tree's column.
        const int treeWidth = tree->header()->length();
        server().queue(hostileUsersReply("/api/v1/user/search-tree-list"));
        screen->state().onClear();
        ASSERT_TRUE(waitUntil([&] {
            // The item's text goes on with the role after the name, hence startsWith. A single
            // top-level item shows that the nested reply has arrived.
            return screen->isTreeShown() && tree->topLevelItemCount() == 1 &&
                   tree->topLevelItem(0)->text(0).startsWith(markup);
        }));
        // The second and third users sit below the first, so the tree is opened to let their long
        // texts count in the width checks.
        tree->expandAll();
        flushEvents();
        for (const auto& [name, text] : hostileTexts) {
            SCOPED_TRACE(name);
            // The search is recursive because two of the three items are nested, and the match is
            // exact, so a shortened or altered name is not found.
            EXPECT_EQ(tree->findItems(text + QStringLiteral(" (Client)"), Qt::MatchExactly | Qt::MatchRecursive).size(),
                      1);
        }
        const int width = QFontMetrics(tree->font()).horizontalAdvance(markup);
        // Only the name is measured, not the role behind it, so the limit is a lower bound for the
        // ink.
        EXPECT_GE(inkWidth(*tree, tree->model()->index(0, 0), width + 100), width * 3 / 4)
            << "the markup is painted as written";
        EXPECT_EQ(tree->header()->length(), treeWidth) << "the tree's column does not grow with its texts";
        // The column must also fit the visible area, so the tree needs no sideways scrolling.
        EXPECT_LE(tree->header()->length(), tree->viewport()->width());
        EXPECT_EQ(placeIn(app->window(), *stack.topMost()), frameBefore);
        EXPECT_EQ(app->window().size(), windowBefore);
        stack.closeTop();
    }
}

// Gives one exchange a symbol list made of the awkward texts, then opens the picker's drop-down
// and compares its entries, its painting and its size.
TEST_F(SecretsTest, HostileSymbolNamesListAsSentInTheWatchPicker) {
    signIn("client1");
    const QSize windowBefore = app->window().size();
    auto* watch = core().registry().find<MarketWatchController>();
    ASSERT_NE(watch, nullptr);
    auto* row = app->window().findChild<WatchPickerRow*>();
    ASSERT_NE(row, nullptr);
    const char* searchList = "/api/v1/symbol/search-list";
    // The watch's own first list is in, so the reply queued next goes to the choice below.
    ASSERT_TRUE(waitUntil([&] { return !server().requests(searchList).empty() && !watch->isScriptListLoading; }));
    const auto& exchanges = state().dropdownLists.arrExchange;
    // Takes the first exchange that has an id, needed for the symbols below, and is not marked as
    // call/put. The iterator points into the app's own state, so it holds only while that list is
    // unchanged.
    const auto exchange =
        std::find_if(exchanges.begin(), exchanges.end(), [](const auto& e) { return e.exchangeId && !e.isCallPut; });
    ASSERT_NE(exchange, exchanges.end());

    json symbols = json::array();
    QStringList sent;
    int id = 9001;
    for (const auto& [name, text] : hostileTexts) {
        symbols.push_back({{"symbolId", id++},
                           {"symbolName", text.toStdString()},
                           {"symbolTitle", text.toStdString()},
                           {"exchangeId", exchange->exchangeId->toInt()}});
        sent << text;
    }
    // Queued before the exchange is chosen, since choosing it is what requests the list.
    server().queue({{"method", "POST"}, {"path", searchList}, {"body", {{"statusCode", 200}, {"data", symbols}}}});
    watch->chooseExchange(*exchange);
    // Three is the number of entries in hostileTexts; a fourth text there needs this number
    // changed too.
    ASSERT_TRUE(waitUntil([&] { return !watch->isScriptListLoading && watch->arrScriptList->size() == 3; }));
    flushEvents();
    auto* checklist = qobject_cast<CheckListDropDown*>(row->symbolDropDown());
    ASSERT_NE(checklist, nullptr);
    // Measured with the new symbols loaded but the menu still closed, to show that opening it does
    // not resize the button.
    const QSize buttonBefore = checklist->size();
    checklist->openMenu();
    ASSERT_TRUE(waitUntil([&] { return checklist->isMenuOpen() && checklist->list(); }));
    flushEvents();

    EXPECT_EQ(checklist->listedTexts(), sent);
    QListWidget* list = checklist->list();
    // Must hold before the loop, which uses one index for the items, the sent texts and
    // hostileTexts.
    ASSERT_EQ(list->count(), sent.size());
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->text(), sent[i]) << hostileTexts[i].first;
    const int width = QFontMetrics(list->font()).horizontalAdvance(markup);
    EXPECT_GE(inkWidth(*list, list->model()->index(0, 0), width + 100), width * 3 / 4)
        << "the markup is painted as written";
    EXPECT_EQ(checklist->size(), buttonBefore);
    EXPECT_EQ(checklist->menu()->width(), checklist->width()) << "the list is as wide as its button";
    EXPECT_TRUE(app->window().rect().contains(placeIn(app->window(), *checklist->menu())));
    EXPECT_EQ(app->window().size(), windowBefore);
    // Closes the menu so that none is left open when TearDown destroys the window.
    checklist->closeMenu();
}

}  // namespace

}  // namespace secrets_test

#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "model/accountSummaryNewListModelClass.h"
#include "model/constantModelClass.h"
#include "net/AllApiCallService.h"
#include "net/Connectivity.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/UserTypeAhead.h"

namespace {

using nlohmann::json;

constexpr int secretsWaitMs = 15000;

class SecretsConnectivity : public ConnectivityProbe {
public:
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

// Every line any logging category writes while this lives, all of them switched on.
class EverythingLogged {
public:
    EverythingLogged() {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            lines().append(QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + text);
        });
    }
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
    void SetUp() override {
        StandInTest::SetUp();
        connectivity::setProbe(std::make_unique<SecretsConnectivity>());
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        app->window().toasts().setDisplayMs(20);
        QObject::connect(&app->window().toasts(), &ToastHost::toastShown, &app->window(), [this](ToastCard* card) {
            ShownToast t{card->request().message, card->shownText(), false, card->size(), card->maxLines()};
            for (QLabel* label : card->findChildren<QLabel*>())
                if (label->text() == card->shownText()) t.plainText = label->textFormat() == Qt::PlainText;
            toasts.push_back(t);
        });
    }
    void TearDown() override {
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    SignInScreen* signInScreen() { return qobject_cast<SignInScreen*>(app->window().screen()); }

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
        w.selectedSymbolData = symbol;
        auto quote = std::make_shared<MarketWatchController::Quote>();
        quote->symbol = QStringLiteral("NIFTY26DEC24500CE");
        quote->ask = Num::real(286.0);
        quote->bid = Num::real(285.0);
        quote->ls = Num::integer(75);
        w.selectedScript.set(quote);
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

    const ShownToast* toastOf(const QString& message) const {
        for (const ShownToast& t : toasts)
            if (t.message == message) return &t;
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::vector<ShownToast> toasts;
};

TEST_F(SecretsTest, AWholeSessionWithEveryCategoryOnLogsNoSecret) {
    QString token;
    QString socketToken;
    {
        EverythingLogged logged;
        signIn("client1");
        token = core().credentials().token().value_or(QString());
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
        bool reported = false;
        calls.symbolWisePositionListCall(
            1, QString(), QString(), std::nullopt, std::nullopt, QString(), std::nullopt, &context,
            [&](std::optional<AllApiCallService::AccountSummaryNewListModel>) { reported = true; });
        ASSERT_TRUE(waitUntil([&] { return reported; }));

        core().registry().find<MainContainerController>()->logout();
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
        ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/user/logout").empty(); }));
        QTest::qWait(300);
    }

    // The capture saw the session: its calls are in the REST output.
    EXPECT_FALSE(EverythingLogged::containing("zoliq.rest").isEmpty());
    EXPECT_FALSE(EverythingLogged::containing("user/login").isEmpty());
    EXPECT_FALSE(EverythingLogged::containing("trade/create").isEmpty());
    const std::pair<const char*, QString> secrets[] = {
        {"password", QStringLiteral("Demo@123")},
        {"session token", token},
        {"Socket.IO token", socketToken},
        {"Authorization header", QStringLiteral("Authorization")},
        {"bearer value", QStringLiteral("Bearer ")},
    };
    for (const auto& [name, secret] : secrets) {
        SCOPED_TRACE(name);
        EXPECT_EQ(EverythingLogged::containing(secret), QStringList());
    }
}

// Texts from the server that try to be markup, run very long or carry control characters.
const QString markup = QStringLiteral("<b>x</b><img src=x>");
const QString veryLong = QString(5000, QLatin1Char('W'));
const QString controls = QStringLiteral("a\x01\x1b[31mb\r\nc\td\x7f") + QChar(0x202E) + QStringLiteral("e");

TEST_F(SecretsTest, HostileServerTextsShowAsPlainTextWithinTheWindow) {
    signIn("master1");
    auto* watch = core().registry().find<MarketWatchController>();
    ASSERT_NE(watch, nullptr);
    const QSize windowBefore = app->window().size();
    std::unique_ptr<QWidget> picker(watch->userListView(watch->selectedUser));
    picker->setParent(&app->window());
    picker->move(20, 100);
    picker->show();
    auto* typeAhead = static_cast<UserTypeAhead*>(picker.get());
    // The list as it shows the stand-in's own clients.
    typeAhead->text().set(QStringLiteral("client"));
    ASSERT_TRUE(waitUntil([&] { return typeAhead->overlay() != nullptr; }));
    const int overlayWidth = typeAhead->overlay()->width();

    const std::pair<const char*, QString> texts[] = {
        {"markup", markup}, {"5,000 characters", veryLong}, {"controls", controls}};
    int n = 0;
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        ++n;
        const auto checkToast = [&](const QString& expected) {
            ASSERT_TRUE(waitUntil([&] { return toastOf(expected) != nullptr; }));
            const ShownToast& t = *toastOf(expected);
            EXPECT_TRUE(t.plainText);
            EXPECT_LE(t.shownText.count(QLatin1Char('\n')) + 1, t.maxLines);
            EXPECT_LE(t.size.width(), app->window().width());
            EXPECT_LE(t.size.height(), app->window().height());
            if (expected == markup) {
                EXPECT_EQ(t.shownText.simplified(), markup) << "shown as written (wrapped at its blank), not as markup";
            }
        };

        // A notification.
        server().send("POST", "/__control/emit",
                      QByteArray::fromStdString(
                          json({{"room", "master1"},
                                {"event", "trade"},
                                {"data", {{"notificationStatus", 1}, {"notificationMessage", text.toStdString()}}}})
                              .dump()));
        checkToast(text);
        if (HasFatalFailure()) return;

        // An order refused with that message (the master's order goes to manually-trade/create).
        const QString refusal = QStringLiteral("%1 %2").arg(n).arg(text);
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
        typeAhead->text().set(QStringLiteral("cl%1").arg(QString(n, QLatin1Char('i'))));
        // The reply replaces the list of the search before.
        ASSERT_TRUE(waitUntil([&] {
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

}  // namespace

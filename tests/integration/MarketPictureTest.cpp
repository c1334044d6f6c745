/*
 * Drives the market picture, the window opened from a market watch row, from the choice of the row
 * to the widgets drawn. The fixture signs in, shows a host widget with a window stack and puts a
 * MarketWatchController in the registry; a test then selects a row, opens the picture and works on
 * `selectedScriptForF5`, the quote the window follows. Delays run on a fake clock that the tests
 * advance by hand, while replies arrive in real time, so `clock->advance` is often paired with
 * `waitUntil`. `start` has to come before any helper that uses `watch`.
 */
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QStringList>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/AppColors.h"
#include "model/Json.h"
#include "net/SocketService.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchKeys.h"
#include "ui/marketwatch/ScriptDetailContent.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/WindowStack.h"

namespace market_picture_test {

namespace {

using QuotePtr = MarketWatchController::QuotePtr;
using Quote = MarketWatchController::Quote;

constexpr const char* viewPath = "/api/v1/symbol/view";
constexpr const char* addPath = "/api/v1/user/post-user-tab-wise-symbols";

// The contracts expected in the subscription once the watch has loaded. `pictureSymbolsText` turns
// the list round, so the last name here is the first of them to be sent.
const QStringList bullion = {"GOLD26DECFUT",    "GOLD27FEBFUT",      "GOLDM26DECFUT",   "SILVER26DECFUT",
                             "SILVERM26DECFUT", "NIFTY26DEC24500CE", "RELIANCE26DECFUT"};
const Num crudeOil = Num::integer(1107);  // in no tab of Bullion
const Num gold = Num::integer(1101);

// The names go out back to front, behind `front`, which keeps its own order. With CRUDEOIL26DECFUT
// in front the list starts CRUDEOIL26DECFUT, RELIANCE26DECFUT, NIFTY26DEC24500CE and ends with
// GOLD26DECFUT. `names` is taken by value because it is reversed in place.
std::string pictureSymbolsText(QStringList names, const QStringList& front = {}) {
    std::reverse(names.begin(), names.end());
    return SocketService::symbolsMessage(front + names).toStdString();
}

// `fields` is the inside of a JSON object without its braces. It has to be well formed, since the
// parsed object is used straight away.
Quote pictureQuote(const std::string& fields) {
    json::Parser parser;
    return Quote::fromJson(*parser.parseObject("{" + fields + "}"));
}

// client1's market watch against the stand-in, with the market picture's window stack shown.
class MarketPictureTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
        host.resize(1280, 800);
        host.show();
        // Some tests read geometry and visibility from the widgets, so the host has to be on
        // screen first. A failure here skips the test body, but TearDown still runs, with `stack`
        // still null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        stack = std::make_unique<WindowStack>(&host);
    }
    // The stack goes first, while the controllers its windows work with are still registered. The
    // registry is cleared next, which ends the use of `watch`, and the base fixture takes down the
    // session last.
    void TearDown() override {
        stack.reset();
        core->registry().clear();
        SessionTest::TearDown();
    }

    // The registry takes ownership and `watch` keeps a plain pointer, to be used only until the
    // registry is cleared. Loading is held back by startDelayMs on the fake clock, hence the
    // advance. The wait asks for rows as well as for the end of loading, because a tab that has
    // not begun to load is not loading either.
    MarketWatchController& start() {
        auto fresh = std::make_unique<MarketWatchController>(clock);
        // A fixed size keeps the result independent of the screen of the machine that runs the
        // tests.
        fresh->screenSize = [] { return QSizeF(1920, 1080); };
        watch = core->registry().put(std::move(fresh));
        clock->advance(MarketWatchController::startDelayMs);
        EXPECT_TRUE(waitUntil([&] { return !watch->isTabLoading() && !watch->arrTabSymbol().empty(); }));
        return *watch;
    }

    // GOLD26DECFUT selected, its exchange in the shared list.
    void selectGold() {
        watch->selectedScriptIndex = watch->rows.firstRowOf("GOLD26DECFUT");
        watch->retakeSelection();
        // A fatal failure here returns from this helper alone; the test that called it carries on.
        ASSERT_TRUE(watch->selectedSymbolData && watch->selectedSymbolData->exchangeId);
        exchangeListModelClass::ExchangeData exchange;
        // The id is copied from the selected row, so the one exchange in the shared list is
        // certain to be the row's own.
        exchange.exchangeId = watch->selectedSymbolData->exchangeId;
        exchange.name = QStringLiteral("MCX");
        core->state().dropdownLists.arrExchange = {exchange};
    }

    // The watch with GOLD selected, its keys handled by `main` with their delay on the test's clock.
    MarketWatchController& startWithKeys(MainContainerController& main) {
        MarketWatchController& w = start();
        selectGold();
        // The key delay moves to the test's clock before the handlers are attached, so the test
        // decides when a delayed key takes effect.
        main.keyDebouncer.setTimeSource(clock);
        marketWatchKeys::attach(main);
        w.gridFocusNode.set(true);
        return w;
    }
    static void press(MainContainerController& main, Qt::Key key) {
        // The event goes straight to the handler, so neither the event queue nor the focused
        // widget plays a part.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        main.handleMarketWatchKeyEvents(&event);
    }

    // The market picture of client1's NIFTY 24500 CE row, its exchange one of options, its lists loaded.
    QWidget* openOptionPicture() {
        // Needs `start` to have run. Null stands for each way this can fail: a row without data or
        // an exchange, a window that did not open, or lists that did not load in time. Callers
        // assert on the result before using it.
        watch->selectedScriptIndex = watch->rows.firstRowOf("NIFTY26DEC24500CE");
        watch->retakeSelection();
        if (!watch->selectedSymbolData || !watch->selectedSymbolData->exchangeId) return nullptr;
        exchangeListModelClass::ExchangeData options;
        options.exchangeId = watch->selectedSymbolData->exchangeId;
        options.name = QStringLiteral("CE/PE");
        // With this flag the picture has five pickers, expiry, call or put and strike among them;
        // an ordinary exchange shows just EXCHANGE and SYMBOL.
        options.isCallPut = true;
        core->state().dropdownLists.arrExchange = {options};
        if (!watch->openScriptDetail() || !waitUntil([&] { return !watch->isScriptListLoading; })) return nullptr;
        return picture();
    }

    // The picture's drop-down under that caption.
    static DropDownButton* pickerOf(QWidget* view, const QString& caption) {
        // Caption and drop-down share a parent widget, so the search goes from the label up to
        // that parent and down again. No match gives null.
        for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("caption")))
            if (label->text() == caption && label->parentWidget())
                return label->parentWidget()->findChild<DropDownButton*>();
        return nullptr;
    }

    QWidget* picture() const {
        // A closed window can remain a child of the host until its deferred deletion, so the
        // stack, not the widget tree, decides whether one is open.
        for (QWidget* w : host.findChildren<QWidget*>(QStringLiteral("ScriptDetailPopUpScreen")))
            if (stack->isOpen(w)) return w;
        return nullptr;
    }

    // Shared, because the controller, the key debouncer and the stream's bouncer can all be set to
    // run on this one clock.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    MarketWatchController* watch = nullptr;
    // Declared before `stack`, which is built on it, so it is also destroyed after it.
    QWidget host;
    std::unique_ptr<WindowStack> stack;
};

// Follows the window through three loads: a contract outside the tab, one already subscribed and
// one that is refused. The stream is connected before the watch starts, so the watch's own
// subscription is message 1 and the later counts build on it.
TEST_F(MarketPictureTest, AContractLoadedIntoTheWindowKeepsTheShownNamesAndResendsTheWholeList) {
    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    MarketWatchController& w = start();
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == 1; }));
    selectGold();
    ASSERT_TRUE(w.openScriptDetail());
    ASSERT_TRUE(w.isScriptPopupOpen);

    // The copy gets values of its own to show what a load carries over from the record on display:
    // master name, instrument type, strike price and ltt must still be these afterwards.
    auto shown = std::make_shared<Quote>(*w.selectedScriptForF5());
    shown->masterName = "SHOWN MASTER";
    shown->instrumentType = "FUT";
    shown->strikePrice = Num::integer(77);
    shown->ltt = DateTime::fromFields(2026, 12, 14, 9, 15, 0, 0, 0, false);
    w.selectedScriptForF5.set(shown);
    // Moves the clock on, so that the tickTime check below can tell a stamp made by the load from
    // one made when the window opened.
    clock->advance(5000);

    // An ordinary exchange's symbol pick loads it; nothing joins the tab.
    allSymbolListModelClass::GlobalSymbolData crude;
    crude.symbolId = crudeOil;
    w.chooseSymbolForF5(crude);
    ASSERT_TRUE(waitUntil([&] { return w.selectedScriptForF5()->symbol == "CRUDEOIL26DECFUT"; }));
    EXPECT_EQ(server().requests(viewPath).back()["body"], R"({"symbolId":1107})");
    const QuotePtr loaded = w.selectedScriptForF5();
    EXPECT_NE(loaded, shown) << "a record of its own";
    EXPECT_EQ(loaded->masterName, "SHOWN MASTER");
    EXPECT_EQ(loaded->instrumentType, "FUT");
    EXPECT_EQ(loaded->strikePrice, Num::integer(77));
    EXPECT_EQ(loaded->ltt, shown->ltt);
    EXPECT_EQ(loaded->tickTime, clock->now());
    EXPECT_GT(loaded->ltp.toDouble(), 0);
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == 2; }));
    EXPECT_EQ(server().quoteMessages().back(), pictureSymbolsText(bullion, {"CRUDEOIL26DECFUT"}));

    // A name already subscribed: the whole list goes again, unchanged.
    strikePriceModelClass::StrikePriceData strike;
    strike.symbolId = gold;
    strike.strikePrice = Num::integer(0);
    // Counted before the pick, so that the comparison below is about this strike and not about
    // earlier additions.
    const std::size_t adds = server().requests(addPath).size();
    w.chooseStrikeForF5(strike);
    ASSERT_TRUE(waitUntil([&] { return w.selectedScriptForF5()->symbol == "GOLD26DECFUT"; }));
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == 3; }));
    // CRUDEOIL26DECFUT stays subscribed although the window has moved on to gold. It also has no
    // row, for which `firstRowOf` gives -1: the picture extends the stream's list, not the grid.
    EXPECT_EQ(server().quoteMessages().back(), pictureSymbolsText(bullion, {"CRUDEOIL26DECFUT"}));
    EXPECT_EQ(server().requests(addPath).size(), adds) << "a strike picked here adds nothing to the tab";
    EXPECT_EQ(w.rows.firstRowOf("CRUDEOIL26DECFUT"), -1);

    // A refused load changes nothing and sends nothing.
    const QuotePtr before = w.selectedScriptForF5();
    const std::size_t views = server().requests(viewPath).size();
    w.getselectedSymbolDetailFromF5PopUp(Num::integer(999999));
    // Showing that nothing was sent takes three steps: the request has arrived, its reply has been
    // handled, and the peer has read what the socket sent. Only then does a count that is still 3
    // mean something.
    ASSERT_TRUE(waitUntil([&] { return server().requests(viewPath).size() > views; }));
    ASSERT_TRUE(waitForReplies());
    ASSERT_NE(SocketService::shared().channel(), nullptr);
    ASSERT_TRUE(peerHasRead(*SocketService::shared().channel()));
    // This compares pointers, so even a new record with equal contents would fail.
    EXPECT_EQ(w.selectedScriptForF5(), before);
    EXPECT_EQ(server().quoteMessages().size(), 3u);
}

// Each pass opens the window again on the same selected row, starts a load and closes the window
// while the reply is outstanding. The number in the trace is the position in the enum: 0 for the
// close button, 1 for Escape, 2 for logout.
TEST_F(MarketPictureTest, EveryWayTheWindowGoesRunsTheCloseStepsAndDropsALoadStillOnItsWay) {
    MainContainerController main;
    MarketWatchController& w = startWithKeys(main);

    enum class Way { CloseButton, Escape, Logout };
    for (Way way : {Way::CloseButton, Way::Escape, Way::Logout}) {
        SCOPED_TRACE(static_cast<int>(way));
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        main.handleMarketWatchKeyEvents(&f5);
        ASSERT_TRUE(w.isScriptPopupOpen);
        QWidget* view = picture();
        ASSERT_TRUE(view);
        auto* title = view->findChild<QLabel*>(QStringLiteral("scriptDetailTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "Market Picture (GOLD26DECFUT)");

        // Taken before the load starts, so the wait further down sees this pass's request and not
        // one left from an earlier pass.
        const std::size_t views = server().requests(viewPath).size();
        w.getselectedSymbolDetailFromF5PopUp(crudeOil);
        switch (way) {
            case Way::CloseButton:
                QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("scriptDetailClose")), Qt::LeftButton);
                break;
            case Way::Escape: {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                main.handleMarketWatchKeyEvents(&escape);
                EXPECT_TRUE(picture()) << "not before the key delay";
                // Runs out the debouncer's delay on the fake clock; no real time passes.
                clock->advance(300);
                break;
            }
            case Way::Logout:
                // Logout is represented by closing the whole stack; the session itself stays,
                // which later steps in this pass still need.
                stack->closeAll();
                break;
        }
        EXPECT_FALSE(picture());
        EXPECT_FALSE(w.isScriptPopupOpen);
        // After the close the value is still a record, one without a symbol, and not null, so it
        // can be dereferenced here.
        EXPECT_EQ(w.selectedScriptForF5()->symbol, QString());
        // Closing does not take the request back: it still reaches the server and is answered, so
        // the reply has to be dropped on arrival. Without these waits the last check would pass
        // before the reply had had a chance to change anything.
        ASSERT_TRUE(waitUntil([&] { return server().requests(viewPath).size() > views; }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(w.selectedScriptForF5()->symbol, QString()) << "the reply belongs to the window that went";
    }
}

// Esc while a picker's list is open closes the list alone; the next Esc closes the window.
TEST_F(MarketPictureTest, EscClosesAnOpenPickerListBeforeTheWindow) {
    MainContainerController main;
    MarketWatchController& w = startWithKeys(main);
    press(main, Qt::Key_F5);
    QWidget* view = picture();
    ASSERT_TRUE(view);
    // A QPointer turns null when its widget is deleted, so the check after the first Escape also
    // shows that the picker outlived the closing of its list.
    QPointer<DropDownButton> picker;
    for (DropDownButton* box : view->findChildren<DropDownButton*>()) {
        // A drop-down may stay shut after `openMenu`, so the loop takes the first one that really
        // opens.
        box->openMenu();
        if (box->isMenuOpen()) {
            picker = box;
            break;
        }
    }
    ASSERT_TRUE(picker) << "a picker with a list to show";
    // The full delay runs after each press. A window close left pending by the first Escape would
    // therefore fire before the checks and be noticed.
    const auto escape = [&] {
        press(main, Qt::Key_Escape);
        clock->advance(300);
    };
    escape();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->isMenuOpen());
    EXPECT_EQ(picture(), view);
    EXPECT_TRUE(w.isScriptPopupOpen);
    escape();
    EXPECT_FALSE(picture());
    EXPECT_FALSE(w.isScriptPopupOpen);
}

// Checks the texts that `scriptDetailContent::of` works out from a quote, without opening a
// window.
TEST_F(MarketPictureTest, TheWindowShowsItsQuotesTextsAndCards) {
    using scriptDetailContent::DepthLine;
    using scriptDetailContent::PriceLine;
    // Prices get two decimals, so 2449.5 reads 2449.50, while quantities and totals keep the form
    // they came in, 55.0 staying 55.0. A level without an order count shows 0, but a missing lot
    // size, volume or circuit shows --, which keeps an unknown volume apart from a volume of 0.
    struct Case {
        const char* name;
        std::string quote;
        QString title;
        bool isDown;
        std::vector<DepthLine> bid;
        std::vector<DepthLine> offer;
        QString bidTotal, offerTotal;
        std::vector<PriceLine> left;
        std::vector<PriceLine> right;
    };
    // Shared by the first and the third case, whose `uc` is 2600 in both. The second has no `uc`
    // and spells out its own column.
    const std::vector<PriceLine> plainRight = {
        {"Open", "2440.00"}, {"High", "2460.50"}, {"Low", "2430.00"}, {"Close", "2445.00"}, {"U. CRKT", "2600.00"}};
    // Ends in a comma, so each case has to add at least one field for the JSON to parse.
    const std::string prices =
        R"("symbol": "GOLD26DECFUT", "ltp": 2450.25, "open": 2440, "high": 2460.5, "low": 2430.0, "close": 2445, )";
    // The sign of `ch` decides `isDown`: -1.5 counts as down, while 0 and 2 do not.
    const Case cases[] = {
        {"both sides, a level missing its orders",
         prices + R"("ch": -1.5, "ls": 100, "volume": 5200, "lc": 2300, "uc": 2600, "tbq": 40, "tsq": 55.0,
            "depth": {"buy": [{"price": 2450, "orders": 3, "quantity": 20}, {"price": 2449.5, "quantity": 20}],
                      "sell": [{"price": 2451, "orders": 1, "quantity": 55.0}]})",
         "Market Picture (GOLD26DECFUT)",
         true,
         std::vector<DepthLine>{{"2450.00", "3", "20"}, {"2449.50", "0", "20"}},
         std::vector<DepthLine>{{"2451.00", "1", "55.0"}},
         "40",
         "55.0",
         {{"Lot Size", "100"}, {"LTP", "2450.25"}, {"Volume", "5200"}, {"Avg. Price", "--"}, {"L. CRKT", "2300.00"}},
         plainRight},
        {"no buy levels and no sell levels, no totals, no lot size or circuits",
         prices + R"("ch": 0, "depth": {"buy": [], "sell": []})",
         "Market Picture (GOLD26DECFUT)",
         false,
         {},
         {},
         "0",
         "0",
         {{"Lot Size", "--"}, {"LTP", "2450.25"}, {"Volume", "--"}, {"Avg. Price", "--"}, {"L. CRKT", "--"}},
         {{"Open", "2440.00"}, {"High", "2460.50"}, {"Low", "2430.00"}, {"Close", "2445.00"}, {"U. CRKT", "--"}}},
        {"no depth",
         prices + R"("ch": 2, "ls": 1, "volume": 0, "lc": 1.5, "uc": 2600)",
         "Market Picture (GOLD26DECFUT)",
         false,
         {},
         {},
         "0",
         "0",
         {{"Lot Size", "1"}, {"LTP", "2450.25"}, {"Volume", "0"}, {"Avg. Price", "--"}, {"L. CRKT", "1.50"}},
         plainRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const scriptDetailContent::Content content = scriptDetailContent::of(pictureQuote(c.quote));
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.isDown, c.isDown);
        // Both halves always, a side nobody quotes over no levels.
        EXPECT_EQ(content.bid.head, "Bid");
        EXPECT_EQ(content.bid.lines, c.bid);
        EXPECT_EQ(content.bid.total, c.bidTotal);
        EXPECT_EQ(content.offer.head, "Offer");
        EXPECT_EQ(content.offer.lines, c.offer);
        EXPECT_EQ(content.offer.total, c.offerTotal);
        EXPECT_EQ(content.left, c.left);
        EXPECT_EQ(content.right, c.right);
    }
}

// Puts a different quote under a window that is already open; title, direction and cards have to
// change without the window being opened again.
TEST_F(MarketPictureTest, TheWindowDrawsItsCardsAndFollowsTheShownQuote) {
    MarketWatchController& w = start();
    selectGold();
    ASSERT_TRUE(w.openScriptDetail());
    QWidget* view = picture();
    ASSERT_TRUE(view);
    w.selectedScriptForF5.set(std::make_shared<Quote>(pictureQuote(
        R"("symbol": "SILVER26DECFUT", "ch": -3, "ls": 30, "depth": {"buy": [], "sell": [{"price": 7, "orders": 1, "quantity": 2}]})")));
    // Widgets that a new quote replaces may still be waiting for deferred deletion. Carrying it
    // out here keeps the searches by object name from finding the old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("scriptDetailTitle"))->text(), "Market Picture (SILVER26DECFUT)");
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("scriptDetailDirection"))->property("direction"), "down");
    // Nobody bids: the bid half stays, its total level with the offer's.
    QWidget* bid = view->findChild<QWidget*>(QStringLiteral("bidCard"));
    QWidget* offer = view->findChild<QWidget*>(QStringLiteral("offerCard"));
    ASSERT_TRUE(bid);
    ASSERT_TRUE(offer);
    // The heading and the total carry the same object name as the level prices, which is why they
    // appear in the lists below.
    const auto prices = [](QWidget* card) {
        QStringList out;
        for (QLabel* l : card->findChildren<QLabel*>(QStringLiteral("price"))) out << l->text();
        return out;
    };
    EXPECT_EQ(prices(bid), QStringList({"Bid", "Total"}));
    EXPECT_EQ(prices(offer), QStringList({"Offer", "7.00", "Total"}));
    // The shorter side is filled up to the longer one: 0 bids against 1 offer leaves 1 blank
    // level.
    EXPECT_EQ(bid->findChildren<QWidget*>(QStringLiteral("blankLevel")).size(), 1);
    QStringList captions;
    for (QLabel* l : view->findChildren<QLabel*>(QStringLiteral("caption"))) captions << l->text();
    EXPECT_EQ(captions, QStringList({"EXCHANGE", "SYMBOL"})) << "an ordinary exchange has no option pickers";
}

// While the quote stream is lost the picture's depth and prices are greyed, as the watch row is, until
// a quote of its contract comes after the stream is back.
TEST_F(MarketPictureTest, DepthAndPricesAreGreyedWhileTheirPriceIsNotLive) {
    MarketWatchController& w = start();
    selectGold();
    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    // The reconnect delay has to be on the fake clock before the stream is dropped, so that the
    // advance by `delayMs` further down can end it.
    stream.bouncer().setTimeSource(clock);
    ASSERT_TRUE(w.openScriptDetail());
    ASSERT_TRUE(picture());
    // Written as #rrggbb, the form in which the label style sheets are searched for it.
    const QString grey = QColor::fromRgba(notLiveGrey::onLight).name(QColor::HexRgb);
    // Every price the picture draws: its depth cards and the values of its price box.
    const auto greyed = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* view = picture();
        if (!view) return std::vector<bool>{};
        std::vector<bool> out;
        for (const char* card : {"bidCard", "offerCard"})
            if (QWidget* c = view->findChild<QWidget*>(QString::fromLatin1(card)))
                for (QLabel* l : c->findChildren<QLabel*>(QStringLiteral("price")))
                    out.push_back(l->styleSheet().contains(grey));
        for (QLabel* l : view->findChildren<QLabel*>(QStringLiteral("value")))
            out.push_back(l->styleSheet().contains(grey));
        return out;
    };
    // An empty list fails for either value. `std::all_of` alone is true on an empty range, so a
    // picture that had gone would otherwise pass as correctly coloured.
    const auto all = [](const std::vector<bool>& marks, bool value) {
        return !marks.empty() && std::all_of(marks.begin(), marks.end(), [value](bool m) { return m == value; });
    };
    EXPECT_TRUE(all(greyed(), false));

    server().dropQuotes("terminate");
    ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
    EXPECT_TRUE(all(greyed(), true)) << "a price from before the loss";
    // The delay is read after the loss, so it belongs to the reconnect that is now due.
    clock->advance(stream.bouncer().delayMs());
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    // Hands the quote straight to the stream instead of having the server send it. The wait for
    // 62005 then makes sure this quote is the one shown before the colours are read.
    stream.dispatch(QByteArray(
        R"({"status": true, "data": {"symbol": "GOLD26DECFUT", "bid": 62000, "ask": 62010, "ltp": 62005}})"));
    ASSERT_TRUE(waitUntil([&] { return w.selectedScriptForF5()->ltp.toDouble() == 62005; }));
    EXPECT_TRUE(all(greyed(), false)) << "its quote came";
}

// An option's picture: whatever the quote shown holds of its depth, opening its SYMBOL drop-down, picking
// its underlying there and picking an expiry leave both halves drawn, Bid before Offer, and the price box
// after them.
TEST_F(MarketPictureTest, BothHalvesOfTheDepthStayWhileThePickersAreUsed) {
    MarketWatchController& w = start();
    QWidget* view = openOptionPicture();
    ASSERT_TRUE(view);
    // Looks the picker up at the moment of use. A reply can rebuild the window's body, and a
    // pointer kept from before could then dangle.
    const auto dropDown = [&](const QString& caption) { return pickerOf(view, caption); };
    // The halves drawn now, left to right, and whether the price box follows them.
    const auto drawn = [&] {
        // No queued call is let run first: a body made while the window shows is drawn at once, also
        // when a reply rebuilds it in a turn of the event loop that has no room left for another call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList out;
        std::vector<std::pair<int, QString>> at;
        for (const char* name : {"bidCard", "offerCard", "priceBox"})
            for (QWidget* card : view->findChildren<QWidget*>(QString::fromLatin1(name)))
                if (card->isVisibleTo(view)) at.push_back({card->mapTo(view, QPoint()).x(), card->objectName()});
        // Sorted by left edge in the window's coordinates, so the list gives the order on screen.
        // A hidden card is left out and a card drawn twice is listed twice; either way the
        // comparison with `whole` fails.
        std::sort(at.begin(), at.end());
        for (const auto& [x, name] : at) out << name;
        return out;
    };
    const QStringList whole = {"bidCard", "offerCard", "priceBox"};
    // All four quotes name the contract the window was opened for and differ in what follows this
    // common start. It ends in a comma, so each has to add a field.
    const std::string head = R"("symbol": "NIFTY26DEC24500CE", "ltp": 285.5, "ch": 1, "ls": 75, "tbq": 0, "tsq": 90, )";
    const std::string level = R"({"price": 286, "orders": 2, "quantity": 150})";
    const struct {
        const char* name;
        std::string quote;
    } quotes[] = {
        {"both sides", head + R"("depth": {"buy": [)" + level + "], \"sell\": [" + level + "]}"},
        {"nobody bids", head + R"("depth": {"buy": [], "sell": [)" + level + "]}"},
        {"nobody offers", head + R"("depth": {"buy": [)" + level + R"(], "sell": []})"},
        {"no depth", head + R"("close": 280)"},
    };
    for (const auto& quote : quotes) {
        SCOPED_TRACE(quote.name);
        w.selectedScriptForF5.set(std::make_shared<Quote>(pictureQuote(quote.quote)));
        EXPECT_EQ(drawn(), whole) << "shown";

        DropDownButton* symbol = dropDown(QStringLiteral("SYMBOL"));
        ASSERT_TRUE(symbol);
        symbol->openMenu();
        ASSERT_TRUE(symbol->isMenuOpen());
        EXPECT_EQ(drawn(), whole) << "the SYMBOL drop-down open";
        // The position counts within the options now listed, the same numbering `pickListed`
        // takes. `indexOf` gives -1 for a missing name, hence the check before the pick.
        const int nifty = static_cast<int>(symbol->listedOptions().indexOf(QStringLiteral("NIFTY")));
        ASSERT_GE(nifty, 0);
        symbol->pickListed(nifty);
        EXPECT_EQ(drawn(), whole) << "the underlying picked";
        // The expiries come with a reply, and the EXPIRY menu can be expected to open only once
        // there is something to list.
        ASSERT_TRUE(waitUntil([&] { return !w.arrExpiry.empty(); }));

        DropDownButton* expiry = dropDown(QStringLiteral("EXPIRY"));
        ASSERT_TRUE(expiry);
        expiry->openMenu();
        ASSERT_TRUE(expiry->isMenuOpen());
        EXPECT_EQ(drawn(), whole) << "the EXPIRY drop-down open";
        expiry->pickListed(0);
        EXPECT_EQ(drawn(), whole) << "an expiry picked";
    }
}

// An option's five pickers are drawn whole in the window: each inside it, none over another.
TEST_F(MarketPictureTest, AnOptionsPickersAreDrawnWhole) {
    start();
    QWidget* view = openOptionPicture();
    ASSERT_TRUE(view);
    // The order matters: queued calls may still change the window and post layout requests, which
    // the second line then carries out. Positions read earlier could be those from before the
    // final layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList captions = {"EXCHANGE", "SYMBOL", "EXPIRY", "CE/PE", "Strike Price"};
    std::vector<QRect> boxes;
    for (const QString& caption : captions) {
        DropDownButton* box = pickerOf(view, caption);
        ASSERT_TRUE(box) << caption.toStdString();
        ASSERT_TRUE(box->isVisibleTo(view)) << caption.toStdString();
        // Mapped into the window's coordinates, since a picker's own position is relative to its
        // parent and could not be compared with the others.
        boxes.push_back(QRect(box->mapTo(view, QPoint()), box->size()));
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(captions.at(static_cast<int>(i)).toStdString());
        EXPECT_TRUE(view->rect().contains(boxes[i]));
        // Starting at i + 1 takes each pair once, 10 pairs for the 5 pickers. Boxes that merely
        // touch pass: one at x 0 with width 10 covers 0 to 9 and does not intersect one that
        // starts at 10.
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << "under " << captions.at(static_cast<int>(j)).toStdString();
    }
}

}  // namespace

}  // namespace market_picture_test

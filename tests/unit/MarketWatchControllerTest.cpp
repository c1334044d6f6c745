/*
 * Runs MarketWatchController through its start, live quotes, order prices, header sorting and
 * scrolling, with a fake clock in place of real time. A watch comes either from the core's
 * registry, which runs its start, or from rows and tab symbols placed in it directly. Quote tests
 * push a built message through the socket listener and then compare the rows, their previous
 * quotes, the last-price log, the market picture and the order price. Many checks compare record
 * pointers rather than values, because sharing or replacing a record is itself the behaviour under
 * test. Delayed work is reached by advancing the clock, while scroll animations are waited for.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "model/Json.h"
#include "net/QuoteBacklog.h"
#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/QuoteFields.h"

namespace market_watch_controller_test {

namespace {

using Quote = MarketWatchController::Quote;
using QuotePtr = MarketWatchController::QuotePtr;
using SymbolData = MarketWatchController::SymbolData;
using Type = constantModelClass::Type;

// The caller passes JSON members without the outer braces, which are added here. The parse result
// is dereferenced at once, so the members must form valid JSON.
SymbolData tabSymbol(const std::string& fields) {
    json::Parser parser;
    return SymbolData::fromJson(*parser.parseObject("{" + fields + "}"));
}

// Bid, ask and name are fixed, and the name differs from the symbol ("GOLD" gives "GOLD DEC"), so
// a test can tell which field reached a row. Passing false for the status gives a message that
// still carries data but is not to be applied.
SocketService::Message message(const QString& symbol, Num ltp, bool status = true) {
    SocketService::Message m;
    m.status = status;
    // The data part starts out absent and has to be created before its members are written.
    m.data.emplace();
    m.data->symbol = symbol;
    m.data->name = symbol + " DEC";
    m.data->ltp = ltp;
    m.data->bid = Num::real(2450.5);
    m.data->ask = Num::integer(2451);
    return m;
}

// Compares the offset exactly, so the target has to be the value the animation ends on, not one it
// merely passes near.
bool waitUntilOffset(const ScrollPosition& position, double offset) {
    return waitUntil([&] { return position.offset() == offset; });
}

// A separator comes out as an empty string, so a list of these texts shows both the order of the
// rows and the places of the gaps.
QStringList symbols(const WatchRows::List& list) {
    QStringList out;
    for (const QuotePtr& q : list) out << q->symbol;
    return out;
}

// Holds two kinds of watch: those of startedWatch belong to the core's registry, those of
// watchWith to the fixture itself. Both take the same fake clock, so advancing it moves time for
// every watch a test has made.
class MarketWatchControllerTest : public testing::Test {
protected:
    void SetUp() override { core = std::make_unique<AppCore>(testSettings(dir)); }
    // The fixture's own watch goes first, so it never outlives the core.
    void TearDown() override {
        watch.reset();
        core.reset();
    }

    // A watch holding these rows ("" a separator) and their tab symbols, as a tab load leaves it.
    MarketWatchController& watchWith(const QStringList& rowSymbols) {
        // Replaces the watch of an earlier call, so a reference or record pointer kept from the
        // previous case of a loop must not be mixed with the new watch.
        watch = freshWatch(rowSymbols);
        return *watch;
    }
    // Nothing is registered here, so the start does not run and a test sees only what it triggers
    // itself. The caller owns the result, which lets a test hold two watches side by side.
    std::unique_ptr<MarketWatchController> freshWatch(const QStringList& rowSymbols) {
        auto fresh = std::make_unique<MarketWatchController>(clock);
        std::vector<watchRows::WatchRow> rows;
        std::vector<SymbolData> tab;
        for (const QString& s : rowSymbols) {
            watchRows::WatchRow row = watchRows::blankRow();
            // The previous quote needs the symbol too: a row whose previous quote carries another
            // symbol does not take live quotes.
            row.script->symbol = row.previous->symbol = s;
            rows.push_back(row);
            if (!s.isEmpty())
                tab.push_back(tabSymbol(R"("symbolName": ")" + s.toStdString() +
                                        R"(", "strikePrice": 24500, "instrumentType": "CE", "userTabSymbolId": 7)"));
        }
        // The rows go in as one insertion, before the tab symbols that a quote later draws its
        // strike price and instrument type from.
        fresh->rows.insert(0, std::move(rows));
        fresh->setTabSymbols(std::move(tab));
        return fresh;
    }

    // Registered as the main window does: its start runs, the rest 100 ms later.
    MarketWatchController& startedWatch(int role, std::vector<Type> orderTypes, QSizeF screen = {3000, 1600}) {
        // Role, constants and screen size are all in place before the watch is registered, because
        // put runs the first half of the start, which already builds the order types from them.
        // The registry keeps ownership and the returned reference is valid until the watch is
        // removed.
        MainState& state = core->state();
        state.ownProfile = std::make_shared<myUserListModelClass::UserData>();
        state.ownProfile->role = Num::integer(role);
        state.constants = std::make_shared<constantModelClass::ConstantData>();
        state.constants->orderType = std::move(orderTypes);
        auto fresh = std::make_unique<MarketWatchController>(clock);
        // Replaces the screen lookup with a fixed size, so the grid width does not depend on the
        // machine running the tests.
        fresh->screenSize = [screen] { return screen; };
        return *core->registry().put(std::move(fresh));
    }

    // Declared before the core and therefore destroyed after it, so the settings directory is
    // still there while the core shuts down.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    std::unique_ptr<MarketWatchController> watch;
};

// "ALL" has an empty id and is never among the types offered for an order. The ids, not the
// display names, are what the start test compares.
const std::vector<Type> serverOrderTypes = {
    {"ALL", ""}, {"Market", "market"}, {"Limit", "limit"}, {"Stop Loss", "stopLoss"}};

// The grid takes the screen's width but not less than 2500: 1920 becomes 2500, while 2560 and 3000
// stay as they are. The order type is chosen only in the delayed half, and only if the constants
// hold a market type, so the last case expects none.
TEST_F(MarketWatchControllerTest, TheStartTakesTheStoredFontAndTheRolesOrderTypesThenTheRest100MsLater) {
    struct Case {
        const char* name;
        int role;
        std::vector<Type> types;
        QSizeF screen;
        QStringList offered;
        std::optional<QString> chosen;
        double gridWidth;
    };
    const Case cases[] = {
        {"a client on a wide screen",
         4,
         serverOrderTypes,
         {3000, 1600},
         {"market", "limit", "stopLoss", "123"},
         "market",
         3000},
        {"a super admin on a narrow screen", 1, serverOrderTypes, {1920, 1080}, {"market", "limit"}, "market", 2500},
        {"no market type among the constants",
         2,
         {{"ALL", ""}, {"Limit", "limit"}},
         {2560, 1440},
         {"limit"},
         std::nullopt,
         2560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A watch left by the previous case would keep its finished start, so it is removed before
        // the next one is registered.
        core->registry().remove<MarketWatchController>();
        MarketWatchController& w = startedWatch(c.role, c.types, c.screen);
        QStringList offered;
        for (const Type& t : w.arrOrderType) offered << t.id.value_or("?");
        EXPECT_EQ(offered, c.offered);
        // The role's filtering has to work on a copy. Changing the shared constants would shorten
        // or extend the list for whatever else uses the session.
        EXPECT_EQ(core->state().constants->orderType.size(), c.types.size()) << "the session's list stays";
        EXPECT_EQ(w.priceController(), "0.0");
        EXPECT_TRUE(w.gridFocusNode()) << "the grid asks for the focus";
        EXPECT_EQ(w.gridWidth, 0);
        EXPECT_FALSE(w.selectedOrderType().id);

        QSignalSpy rebuilt(&w, &BaseController::rebuildRequested);
        // Stops one millisecond short of the delay and then crosses it, which pins the second half
        // to exactly 100 ms.
        clock->advance(99);
        EXPECT_EQ(w.gridWidth, 0);
        clock->advance(1);
        EXPECT_EQ(w.gridWidth, c.gridWidth);
        EXPECT_EQ(core->state().exportPageWidth, c.gridWidth);
        EXPECT_EQ(core->state().globalScreenSize, c.screen);
        EXPECT_EQ(w.selectedOrderType().id, c.chosen);
        EXPECT_GE(rebuilt.count(), 1);

        // The lot listener runs even without a market type.
        w.orderScript()->ls = Num::integer(100);
        // 3 lots of 100 give "300", which shows that the listener on the lot box is attached.
        w.lotController.set("3");
        EXPECT_EQ(w.qtyController(), "300");
    }
}

// A stored size counts only if it is a number: 16.5 and the whole number 18 are taken, while the
// text "large" falls back to 14.0 just as a missing value does. A missing style falls back to
// "ARIALBD", independently of the size.
TEST_F(MarketWatchControllerTest, TheFontComesFromTheStore) {
    struct Case {
        QVariant size;
        QVariant style;
        double fontSize;
        QString fontStyle;
    };
    const Case cases[] = {
        {{}, {}, 14.0, "ARIALBD"},
        {16.5, "Verdana", 16.5, "Verdana"},
        {QVariant(18), {}, 18.0, "ARIALBD"},
        {"large", {}, 14.0, "ARIALBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        core->registry().remove<MarketWatchController>();
        KeyValueStore& store = core->store();
        // The store lives as long as the core, across all the cases, so both keys are cleared
        // first. An invalid QVariant in a case then means that the key stays absent.
        store.remove(storeKeys::marketWatchFontSize);
        store.remove(storeKeys::marketWatchFontStyle);
        if (c.size.isValid()) store.setValue(storeKeys::marketWatchFontSize, c.size);
        if (c.style.isValid()) store.setValue(storeKeys::marketWatchFontStyle, c.style);
        MarketWatchController& w = startedWatch(4, serverOrderTypes);
        EXPECT_EQ(w.fontSize, c.fontSize);
        EXPECT_EQ(w.fontStyle, c.fontStyle);
    }
}

// Follows one watch through the listener's rules in turn. Each later step relies on the quantity
// left by the one before, so the order of the steps matters.
TEST_F(MarketWatchControllerTest, TheLotBoxFillsTheQuantityOnceStartedAndNotWhileTheQuantityHasTheFocus) {
    MarketWatchController& w = startedWatch(4, serverOrderTypes);
    w.orderScript()->ls = Num::integer(50);
    // Set before the delay has passed, so the quantity stays empty although 2 lots of 50 would be
    // 100.
    w.lotController.set("2");
    EXPECT_EQ(w.qtyController(), "") << "the listener comes with the start's second half";

    clock->advance(100);
    w.lotController.set("4");
    EXPECT_EQ(w.qtyController(), "200");
    // A lot count of "0" is rewritten to "1" in the box itself, and the quantity follows the
    // corrected value: 1 times 50.
    w.lotController.set("0");
    EXPECT_EQ(w.lotController(), "1");
    EXPECT_EQ(w.qtyController(), "50");

    // While the quantity box has the focus, 6 lots do not become 300 and the earlier "50" stays.
    w.qtyFocus.set(true);
    w.lotController.set("6");
    EXPECT_EQ(w.qtyController(), "50") << "the user is typing the quantity";
    // The focus is given back first, so that only the zero lot size can explain the unchanged
    // quantity in the next step.
    w.qtyFocus.set(false);

    w.orderScript()->ls = Num::integer(0);
    w.lotController.set("8");
    EXPECT_EQ(w.qtyController(), "50") << "a zero lot size leaves the quantity alone";
}

// The log holds one entry for a symbol, with its latest price and the time that price last
// changed. Three quotes arrive here, at 0, 3 and 4 seconds, and only the first and the last of
// them stamp a time.
TEST_F(MarketWatchControllerTest, TheLastPriceLogKeepsTheTimeOfTheLastChange) {
    MarketWatchController& w = watchWith({"GOLD"});
    const DateTime first = clock->now();
    w.listenScriptFromSocket(message("GOLD", Num::integer(2450)));
    clock->advance(3000);
    // The same amount as a real number instead of an integer. For the log it is no change,
    // although the cell comparison of quoteFields treats the two as different.
    w.listenScriptFromSocket(message("GOLD", Num::real(2450)));
    const auto* entry = w.arrLtpUpdate.find("GOLD");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dateTime, first) << "the same price keeps the logged time";
    EXPECT_EQ(entry->symbolId, -1);
    // Exactly 3 seconds have passed since the stamp, so the limit itself already counts as stale.
    EXPECT_TRUE(w.arrLtpUpdate.isStale("GOLD", 3, clock->now()));

    clock->advance(1000);
    w.listenScriptFromSocket(message("GOLD", Num::real(2450.5)));
    EXPECT_EQ(w.arrLtpUpdate.find("GOLD")->dateTime, clock->now()) << "a new price stamps the time now";
    EXPECT_EQ(w.arrLtpUpdate.entries().size(), 1u);
}

// Feeds one watch every quote of a backlog and a second watch only the single quote that
// QuoteBacklog makes of them, then requires the same end state. A plain "newest wins" would lose
// two things: the quote before the newest, needed as the row's previous one, and the fact that a
// price moved and came back.
TEST_F(MarketWatchControllerTest, AQuoteStandingForSeveralLeavesTheWatchAsApplyingEachInTurnWould) {
    struct Step {
        double ltp;
        double high;
        double low;
    };
    struct Case {
        const char* name;
        std::vector<Step> backlog;
    };
    // Before the backlog the row shows 100 (high 110, low 90).
    const Case cases[] = {
        {"a price that keeps moving", {{101, 110, 90}, {102, 110, 90}, {103, 110, 90}}},
        {"a price that moves and comes back", {{101, 110, 90}, {100, 110, 90}}},
        {"a price that stays", {{100, 110, 90}, {100, 110, 90}, {100, 110, 90}}},
        {"a new high in the one before the newest", {{100, 112, 90}, {100, 112, 90}}},
        {"a new low in the newest", {{99, 110, 90}, {98, 110, 85}}},
    };
    // Price, high and low are the fields that vary. The rest is the same for every step, so a
    // difference between the two watches can only come from how the steps were applied.
    const auto quote = [](const Step& s) {
        SocketService::Message m = message("GOLD", Num::real(s.ltp));
        m.data->high = Num::real(s.high);
        m.data->low = Num::real(s.low);
        return m;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MarketWatchController> eachInTurn = freshWatch({"GOLD", "SILVER"});
        std::unique_ptr<MarketWatchController> merged = freshWatch({"GOLD", "SILVER"});
        // Both watches begin with the same quote and the same log entry, so the backlog is applied
        // to equal states.
        for (MarketWatchController* w : {eachInTurn.get(), merged.get()})
            w->listenScriptFromSocket(quote({100, 110, 90}));
        // Moves time on, so a log entry stamped by the backlog can be told from one that kept its
        // first time. The clock then stands still, which gives both watches the same time for
        // every later stamp.
        clock->advance(5000);

        QuoteBacklog backlog;
        for (const Step& s : c.backlog) {
            eachInTurn->listenScriptFromSocket(quote(s));
            backlog.take(quote(s));
        }
        // Collects the row and the flag the listener is given. The flag is expected to be true for
        // a merged quote, so a view must not rely on comparing the two lists to find the changed
        // cells.
        std::vector<std::pair<int, bool>> told;
        merged->rows.listenQuotes(merged.get(), [&](int row, bool replaced) { told.emplace_back(row, replaced); });
        const std::optional<SocketService::Message> one = backlog.next();
        // The whole backlog must come out as one message, with nothing left after it. The first
        // call has already taken that message, so the second one has to be empty.
        ASSERT_TRUE(one && !backlog.next());
        merged->listenScriptFromSocket(*one);

        // The row, its previous quote (the colour and high/low rules) and the last-price log.
        EXPECT_EQ(quoteFields::changed(*merged->rows.at(0), *eachInTurn->rows.at(0)), 0u);
        EXPECT_EQ(quoteFields::changed(*merged->rows.previousAt(0), *eachInTurn->rows.previousAt(0)), 0u);
        // The previous quote is the last but one of the backlog, not what the row showed before
        // it. For prices 101, 102, 103 that is 102, although the row stood at 100.
        EXPECT_EQ(merged->rows.previousAt(0)->ltp, Num::real(c.backlog[c.backlog.size() - 2].ltp));
        const auto* logged = merged->arrLtpUpdate.find("GOLD");
        const auto* expected = eachInTurn->arrLtpUpdate.find("GOLD");
        ASSERT_TRUE(logged && expected);
        EXPECT_EQ(logged->ltp, expected->ltp);
        // Matters most for 100, 101, 100: the price ends where it began, yet the time must be that
        // of the change.
        EXPECT_EQ(logged->dateTime, expected->dateTime);
        EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, true}})) << "the row may differ in every cell";
    }
}

// Rows 0 and 3 both show GOLD, with a separator and another symbol between them. One quote must
// touch row 0 alone and replace its record rather than edit it, so the old record can serve as the
// previous quote.
TEST_F(MarketWatchControllerTest, AQuoteTakesTheFirstRowOfItsSymbolWithItsTabSymbolsStrike) {
    MarketWatchController& w = watchWith({"GOLD", "", "NIFTY", "GOLD"});
    w.selectedScriptIndex = 0;
    // Setting the index alone does not fill the selection; this call takes it from the row at the
    // index.
    w.retakeSelection();
    // Both records are held by shared pointers, so they stay alive and comparable after the list
    // lets go of one.
    const QuotePtr oldRow = w.arrScript()[0];
    const QuotePtr secondRow = w.arrScript()[3];
    std::vector<int> quoted;
    w.rows.listenQuotes(&w, [&](int r) { quoted.push_back(r); });
    // Watches for a removal, which would show that the quote had been applied by rebuilding the
    // rows instead of by the quote listener.
    QSignalSpy removed(&w.rows, &WatchRows::rowsRemoved);

    w.listenScriptFromSocket(message("GOLD", Num::integer(2451)));

    const QuotePtr row = w.arrScript()[0];
    EXPECT_NE(row, oldRow);
    EXPECT_EQ(row->ltp, Num::integer(2451));
    EXPECT_EQ(w.arrPreviousScript()[0], oldRow) << "the old quote is the previous one";
    EXPECT_EQ(w.arrScript()[3], secondRow) << "only the first row of a symbol shown twice";
    EXPECT_EQ(w.selectedScript(), row) << "the selection holds the row's record";
    EXPECT_EQ(row->masterName, "GOLD DEC") << "the symbol column shows the quote's name";
    // The message carries no strike price or instrument type. Both come from the tab symbol with
    // the row's symbol, so they have to be filled in for each new record.
    EXPECT_EQ(row->strikePrice, Num::integer(24500));
    EXPECT_EQ(row->instrumentType, "CE");
    EXPECT_EQ(row->tickTime, clock->now());
    EXPECT_EQ(quoted, std::vector<int>({0})) << "the row's quote cells are told, nothing else";
    EXPECT_EQ(removed.count(), 0) << "a quote is never a reset";
}

// A quote has three possible destinations: the log, the first row of its symbol and the market
// picture. The log takes it in every case here, while the row and the picture each decide for
// themselves, and a loading picker list holds back only the picture.
TEST_F(MarketWatchControllerTest, TheMarketPictureTakesItsSymbolsQuotesUnlessAPickerListIsLoading) {
    struct Case {
        const char* name;
        QStringList rows;
        QString pictureSymbol;
        QString pictureName;
        bool loading;
        bool pictureTakes;
        bool rowTakes;
    };
    const Case cases[] = {
        {"shown in the picture and a row", {"GOLD"}, "GOLD", "", false, true, true},
        {"a symbol no row shows: the log and the picture only", {"NIFTY"}, "GOLD", "", false, true, false},
        {"the picture found by its name", {}, "", "GOLD", false, true, false},
        {"a picker list loading", {"GOLD"}, "GOLD", "", true, false, true},
        {"another symbol in the picture", {"GOLD"}, "SILVER", "SILVER", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketWatchController& w = watchWith(c.rows);
        // A separate record, not one of the rows' records, so a change of pointer shows that the
        // picture took the quote.
        auto picture = std::make_shared<Quote>();
        picture->symbol = c.pictureSymbol;
        picture->name = c.pictureName;
        w.selectedScriptForF5.set(picture);
        w.isScriptListLoading = c.loading;
        const QStringList before = symbols(w.arrScript());
        // Null when the case has no rows; the row's check below is then left out.
        const QuotePtr oldRow = w.arrScript().empty() ? nullptr : w.arrScript()[0];
        const QuotePtr selection = w.selectedScript();

        w.listenScriptFromSocket(message("GOLD", Num::integer(1)));

        EXPECT_TRUE(w.arrLtpUpdate.find("GOLD"));
        EXPECT_EQ(w.selectedScriptForF5() != picture, c.pictureTakes);
        EXPECT_EQ(symbols(w.arrScript()), before);
        if (oldRow) {
            EXPECT_EQ(w.arrScript()[0] != oldRow, c.rowTakes);
        }
        if (c.pictureTakes && c.rowTakes) {
            EXPECT_EQ(w.selectedScriptForF5(), w.arrScript()[0]) << "one record for the row and the picture";
        }
        EXPECT_EQ(w.selectedScript(), selection) << "the selection is another row's";
    }
}

// The buy window follows the ask and the sell window the bid, but only for the Market and Intraday
// types and only for quotes of the order's own symbol. What counts is the row the order was bound
// to: selecting another row, or none, does not stop the price from following.
TEST_F(MarketWatchControllerTest, AnOpenOrderWindowInMarketOrIntradayTakesTheSidesPriceOfItsOwnSymbol) {
    struct Case {
        const char* name;
        int window;
        const char* type;
        int ordered;  // the row the order was bound to
        int selected;
        QString price;
    };
    const Case cases[] = {
        {"buy window, Market: the ask as received", MarketWatchController::buyWindow, "Market", 0, 0, "2451"},
        {"sell window, Market: the bid as received", MarketWatchController::sellWindow, "Market", 0, 0, "2450.5"},
        {"buy window, Intraday", MarketWatchController::buyWindow, "Intraday", 0, 0, "2451"},
        {"buy window, Limit: left alone", MarketWatchController::buyWindow, "Limit", 0, 0, "0.0"},
        {"no window", MarketWatchController::noOrderWindow, "Market", 0, 0, "0.0"},
        {"the order is on another symbol", MarketWatchController::buyWindow, "Market", 1, 0, "0.0"},
        {"another row selected since", MarketWatchController::buyWindow, "Market", 0, 1, "2451"},
        {"no row selected since", MarketWatchController::buyWindow, "Market", 0, -1, "2451"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketWatchController& w = watchWith({"GOLD", "NIFTY"});
        w.orderWindowType = c.window;
        w.selectedOrderType.set({QString(c.type), QString(c.type).toLower()});
        const QuotePtr ordered = w.arrScript()[static_cast<std::size_t>(c.ordered)];
        // Binds the order to the very record the row holds, so the later check can ask whether the
        // order still shares its record with the row.
        w.orderScript.set(ordered);
        w.selectedScriptIndex = c.selected;
        // The last price of 2450 differs from both the bid of 2450.5 and the ask of 2451, so the
        // expected text shows which price was used.
        w.listenScriptFromSocket(message("GOLD", Num::integer(2450)));
        EXPECT_EQ(w.priceController(), c.price);
        // The order's quote follows its symbol's quotes while a window is bound.
        const bool follows = c.window != MarketWatchController::noOrderWindow && ordered->symbol == "GOLD";
        // Row 0 has a new record by now. The order shares it only if a window is open and its
        // symbol is GOLD; otherwise it keeps the record it was bound to. A Limit order follows the
        // quote as well, with its price left alone.
        EXPECT_EQ(w.orderScript() == w.arrScript()[0], follows);
        EXPECT_EQ(w.orderScript()->ltp, follows ? Num::integer(2450) : ordered->ltp);
    }
}

// Covers three inputs that must be survived quietly: a message whose status is false, one without
// data, and a row whose two records disagree about the symbol.
TEST_F(MarketWatchControllerTest, AMessageThatIsNotLiveOrListsOutOfStepChangeLittle) {
    MarketWatchController& w = watchWith({"GOLD"});
    const QuotePtr row = w.arrScript()[0];
    w.listenScriptFromSocket(message("GOLD", Num::integer(1), false));
    // Live by its status but without a quote, so the listener has to check both before it reads
    // the data.
    SocketService::Message empty;
    empty.status = true;
    w.listenScriptFromSocket(empty);
    EXPECT_TRUE(w.arrLtpUpdate.entries().empty());
    EXPECT_EQ(w.arrScript()[0], row);

    // A row whose previous quote is another symbol's: the log takes the quote, the row does not.
    watchRows::WatchRow odd = watchRows::blankRow();
    // Only the shown record gets the symbol; the previous one keeps the empty symbol of a blank
    // row.
    odd.script->symbol = "SILVER";
    w.rows.append(odd);
    w.listenScriptFromSocket(message("SILVER", Num::integer(5)));
    EXPECT_TRUE(w.arrLtpUpdate.find("SILVER"));
    EXPECT_EQ(w.arrScript()[1], odd.script);
}

// The watch's column list, as its layout load leaves it.
void useWatchColumns(MarketWatchController& w) {
    // The layout belongs to role 4. Entries for other screens are passed over, and the list is
    // copied, so marks and directions set by one test do not reach another.
    for (const auto& entry : screenColumnData::getColumnNames(Num::integer(4)))
        if (entry.screenId == MarketWatchController::screenId) w.columnList = entry.columns;
}

// Callers use the result directly as an index, so the title has to be one the layout contains; -1
// means that it is not.
int columnOf(const MarketWatchController& w, const QString& title) {
    for (std::size_t i = 0; i < w.columnList.size(); ++i)
        if (w.columnList[i].title == title) return int(i);
    return -1;
}

// The first tap on a header only marks it. Later taps on the same header alternate between
// descending and ascending, and the first real sort removes both separators. Shown and previous
// quotes must keep the same order throughout.
TEST_F(MarketWatchControllerTest, HeaderTapsMarkThenSortDescendingAndAscendingAndDropTheSeparators) {
    MarketWatchController& w = watchWith({"B", "", "C", "A", ""});
    useWatchColumns(w);
    const double ltp[] = {2, 0, 3, 1, 0};
    // Writes into the rows' own records, not through a quote, so nothing is logged or announced.
    // The prices are B 2, C 3 and A 1, which makes the descending order C, B, A.
    for (int i = 0; i < 5; ++i) w.arrScript()[std::size_t(i)]->ltp = Num::integer(ltp[i]);
    const int ltpColumn = columnOf(w, "LTP");
    const int symbolColumn = columnOf(w, "SYMBOL");

    struct Tap {
        int column;
        QStringList rows;
        int ltpDirection;
        int symbolDirection;
    };
    // Each entry builds on the state the earlier taps left. A direction of 1 is descending, -1
    // ascending and 0 not sorted; marking the symbol header therefore puts the price column back
    // to 0 while the rows stay as they were sorted.
    const Tap taps[] = {
        {ltpColumn, {"B", "", "C", "A", ""}, 0, 0},  // marked only
        {ltpColumn, {"C", "B", "A"}, 1, 0},          // highest first, separators gone
        {ltpColumn, {"A", "B", "C"}, -1, 0},        {ltpColumn, {"C", "B", "A"}, 1, 0},
        {symbolColumn, {"C", "B", "A"}, 0, 0},  // another header: marked only, every sort state forgotten
        {symbolColumn, {"C", "B", "A"}, 0, 1},  // Z to A
        {symbolColumn, {"A", "B", "C"}, 0, -1},
    };
    int step = 0;
    for (const Tap& t : taps) {
        SCOPED_TRACE(step++);
        w.tapHeader(t.column);
        EXPECT_EQ(symbols(w.arrScript()), t.rows);
        EXPECT_EQ(symbols(w.arrPreviousScript()), t.rows);
        EXPECT_EQ(w.columnList[std::size_t(ltpColumn)].sortDirection, t.ltpDirection);
        EXPECT_EQ(w.columnList[std::size_t(symbolColumn)].sortDirection, t.symbolDirection);
        EXPECT_TRUE(w.columnList[std::size_t(t.column)].isSortColumn);
    }
}

// A sort has to move each row's two records together. If only the shown list were reordered, the
// next comparison of a row with its previous quote would set two different symbols against each
// other.
TEST_F(MarketWatchControllerTest, ANonSortableHeaderStillDropsTheSeparatorsAndRowsKeepTheirPreviousQuotes) {
    MarketWatchController& w = watchWith({"B", "", "C", "", "A"});
    useWatchColumns(w);
    const int lut = columnOf(w, "LUT");
    std::map<QString, QuotePtr> previous;
    // Remembers the previous record by symbol before anything moves. Both separators share the
    // empty key, which does no harm, as neither is left when the map is read.
    for (std::size_t i = 0; i < w.arrScript().size(); ++i)
        previous[w.arrScript()[i]->symbol] = w.arrPreviousScript()[i];

    w.tapHeader(lut);
    // The second tap would sort if the column had a key. Without one the rows keep their order B,
    // C, A and the direction stays 0, but the separators are gone all the same.
    w.tapHeader(lut);
    EXPECT_EQ(symbols(w.arrScript()), QStringList({"B", "C", "A"}));
    EXPECT_EQ(w.columnList[std::size_t(lut)].sortDirection, 0);

    w.tapHeader(columnOf(w, "SYMBOL"));
    w.tapHeader(columnOf(w, "SYMBOL"));
    ASSERT_EQ(symbols(w.arrScript()), QStringList({"C", "B", "A"}));
    for (std::size_t i = 0; i < w.arrScript().size(); ++i)
        EXPECT_EQ(w.arrPreviousScript()[i], previous[w.arrScript()[i]->symbol]) << "each row keeps its own";
}

// The selection is an index, and a sort leaves that index alone. Sorting A, C, B in descending
// order puts C at row 0, so the selected quote and its tab symbol must both be taken again from
// there; otherwise the highlight and the selection would name different symbols.
TEST_F(MarketWatchControllerTest, ASortTakesTheSelectionFromTheRowNowHighlighted) {
    MarketWatchController& w = watchWith({"A", "C", "B"});
    useWatchColumns(w);
    w.selectedScriptIndex = 0;
    w.retakeSelection();
    ASSERT_EQ(w.selectedScript()->symbol, "A");
    const int symbol = columnOf(w, "SYMBOL");
    w.tapHeader(symbol);
    // The second tap does the sorting; the first one only marked the header.
    w.tapHeader(symbol);
    EXPECT_EQ(w.selectedScriptIndex, 0);
    EXPECT_EQ(w.selectedScript()->symbol, "C");
    ASSERT_TRUE(w.selectedSymbolData);
    EXPECT_EQ(w.selectedSymbolData->symbol, "C");
}

// A horizontal step is 100 and is cut off at the range's end: from 0 to 100, then to 150 instead
// of 200, then back to 50. The vertical scroll goes to a given row, 60 for row 2.
TEST_F(MarketWatchControllerTest, ScrollingAnimatesWithinTheRangeAndOnlyToARowThatExists) {
    MarketWatchController& w = watchWith({"A", "B", "C"});
    w.horizontalScrollController.maxOffset = 150;
    w.scrollRight();
    ASSERT_TRUE(w.horizontalScrollController.lastAnimation());
    EXPECT_EQ(w.horizontalScrollController.lastAnimation()->target, 100);
    EXPECT_EQ(w.horizontalScrollController.lastAnimation()->durationMs, 100);
    EXPECT_EQ(w.horizontalScrollController.lastAnimation()->curve, QEasingCurve::OutCubic);
    // Waits until the animation has landed, so the next step starts from exactly 100 and not from
    // somewhere on the way.
    ASSERT_TRUE(waitUntilOffset(w.horizontalScrollController, 100));
    w.scrollRight();
    EXPECT_EQ(w.horizontalScrollController.lastAnimation()->target, 150) << "kept within the range";
    ASSERT_TRUE(waitUntilOffset(w.horizontalScrollController, 150));
    w.scrollLeft();
    EXPECT_EQ(w.horizontalScrollController.lastAnimation()->target, 50);

    w.upScrollToIndex(2);
    ASSERT_TRUE(w.verticalScrollController.lastAnimation());
    EXPECT_EQ(w.verticalScrollController.lastAnimation()->target, 60);
    EXPECT_EQ(w.verticalScrollController.lastAnimation()->durationMs, 300);
    EXPECT_EQ(w.verticalScrollController.lastAnimation()->curve, QEasingCurve::InOutCubic);
    // One past the last of three rows, followed by an index below the first. Neither may start an
    // animation, so the last one on record is still that of row 2.
    w.upScrollToIndex(3);
    w.upScrollToIndex(-1);
    EXPECT_EQ(w.verticalScrollController.lastAnimation()->target, 60) << "no such row: nothing";
}

// The flag has to be raised before the opener is called, since an opener that reads it would
// otherwise take the chart for already loaded.
TEST_F(MarketWatchControllerTest, TheChartIsAskedForWithItsLoadingFlagUp) {
    MarketWatchController& w = watchWith({"A"});
    // Lowered first, so that the value seen in the opener can only have been set by the call under
    // test.
    w.isChartLoading.set(false);
    int opened = 0;
    // The opener is shared by the whole class, not held by one watch. This one captures local
    // variables by reference, so it has to be taken out again before the test ends.
    MarketWatchController::chartOpener = [&] {
        EXPECT_TRUE(w.isChartLoading());
        ++opened;
    };
    w.getHistoryList();
    MarketWatchController::chartOpener = nullptr;
    EXPECT_EQ(opened, 1);
}

}  // namespace

}  // namespace market_watch_controller_test

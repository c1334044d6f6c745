#include <QSizeF>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MissingIds.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/marketwatch/MarketWatchController.h"

namespace symbol_picker_test {

namespace {

using nlohmann::json;
using ExchangeData = MarketWatchController::ExchangeData;
using GlobalSymbolData = MarketWatchController::GlobalSymbolData;
using Type = MarketWatchController::Type;

constexpr const char* searchListPath = "/api/v1/symbol/search-list";
constexpr const char* expiryPath = "/api/v1/symbol/expiry-list";
constexpr const char* strikePath = "/api/v1/symbol/strike-price-list";
constexpr const char* addPath = "/api/v1/user/post-user-tab-wise-symbols";
constexpr const char* deletePath = "/api/v1/user/delete-user-tab-symbol";
// Only requests to these paths are counted by settle() and returned by sent(); other traffic of
// the signed-in session cannot upset an expectation.
const std::vector<std::string> pickerPaths = {searchListPath, expiryPath, strikePath, addPath, deletePath};

ExchangeData pickerExchange(qint64 id, const QString& name, bool isCallPut) {
    ExchangeData e;
    e.exchangeId = Num::integer(id);
    e.name = name;
    e.isCallPut = isCallPut;
    return e;
}

// The id is pasted in as raw JSON, so the caller decides its type: "3" gives a number, while a
// string must bring its own quotes. Bodies are compared as text, so key order and spacing count
// too.
std::string searchBody(const std::string& exchangeId) {
    return R"({"page":1,"limit":100000,"search":"","sortKey":"createdAt","sortBy":1,"exchangeId":)" + exchangeId + "}";
}

struct Sent {
    std::string path;
    std::string body;
    friend bool operator==(const Sent&, const Sent&) = default;
    // GoogleTest finds this by argument-dependent lookup and prints path and body when a
    // comparison fails, instead of raw bytes.
    friend void PrintTo(const Sent& s, std::ostream* os) { *os << s.path << " " << s.body; }
};

// client1's watch against the stand-in, past its start, with the Bullion tab loaded.
class SymbolPickerTest : public SessionTest {
protected:
    // The controller's start is delayed on the fake clock, so nothing loads until the clock is
    // advanced past startDelayMs. A failed wait is fatal here, and GoogleTest then skips the test
    // body, which would otherwise work on half-loaded lists.
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
        auto fresh = std::make_unique<MarketWatchController>(clock);
        fresh->screenSize = [] { return QSizeF(1920, 1080); };
        // Ownership moves to the registry; the fixture keeps only the plain pointer it returns.
        watch = core->registry().put(std::move(fresh));
        clock->advance(MarketWatchController::startDelayMs);
        ASSERT_TRUE(waitUntil(
            [&] { return !watch->isTabLoading() && !watch->arrTabSymbol().empty() && !watch->isScriptListLoading; }));
    }
    void TearDown() override {
        // The controller goes before the session that the base class takes down. The watch pointer
        // must not be used after this.
        core->registry().clear();
        SessionTest::TearDown();
    }

    // What the pickers sent since the last call, in order.
    std::vector<Sent> sent() {
        std::vector<Sent> out;
        for (const json& r : server().requests()) {
            const std::string path = r.value("path", "");
            if (std::find(pickerPaths.begin(), pickerPaths.end(), path) != pickerPaths.end())
                out.push_back({path, r.value("body", "")});
        }
        // Empties the whole log, not just the picker's entries, so a second call returns only
        // newer requests.
        server().clearRequests();
        return out;
    }

    // Runs `act` and lets its `count` requests be answered and applied.
    void settle(const std::function<void()>& act, std::size_t count) {
        // Cleared before acting so that the count starts at zero. The log is left filled
        // afterwards for sent() to read.
        server().clearRequests();
        act();
        EXPECT_TRUE(waitUntil([&] {
            std::size_t seen = 0;
            for (const json& r : server().requests())
                seen += std::count(pickerPaths.begin(), pickerPaths.end(), r.value("path", ""));
            // At least, not exactly: a surplus request does not stall the wait but shows up when
            // sent() is compared. With a count of 0 this holds at once, and only the wait for
            // replies below remains.
            return seen >= count;
        }));
        EXPECT_TRUE(waitForReplies());
    }

    // Returns the row in the current contract list, or -1 when it is absent; rows without an id
    // are passed over. The row is valid only until the list is loaded again.
    int indexOfSymbol(qint64 id) const {
        const auto& list = *watch->arrScriptList;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].symbolId && list[i].symbolId->toInt() == id) return static_cast<int>(i);
        return -1;
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    MarketWatchController* watch = nullptr;
};

// The steps form one continuous session: each starts from the choices and lists the previous one
// left, so they cannot be reordered or run alone. For example, the same CE choice sends nothing
// before an expiry is chosen and asks for strikes after it.
TEST_F(SymbolPickerTest, EachChoiceSendsItsRequestOrNone) {
    MarketWatchController& w = *watch;
    const ExchangeData options = pickerExchange(3, "CE/PE", true);
    const Type ce{QString("CE"), QString("CE")};
    struct Step {
        const char* name;
        std::function<void()> act;
        // Its size is also the number of requests settle() waits for; an empty list states that
        // the step must send nothing.
        std::vector<Sent> expected;
        // May be empty, when the request alone is what the step is about.
        std::function<void()> check;
    };
    const std::vector<Step> steps = {
        {"ALL asks with -1 and lists every contract",
         [&] { w.chooseExchange(dropdownFunctions::allExchange()); },
         {{searchListPath, searchBody("-1")}},
         [&] {
             EXPECT_GE(w.arrScriptList->size(), 230u);
             EXPECT_GE(indexOfSymbol(5101), 0) << "the COMEX contracts too";
             // Below zero means not found: 3101 is listed only under the option exchange, where
             // the next steps pick it.
             EXPECT_LT(indexOfSymbol(3101), 0) << "an underlying is no contract";
         }},
        {"the option exchange lists its underlyings",
         [&] { w.chooseExchange(options); },
         {{searchListPath, searchBody("3")}},
         [&] {
             EXPECT_EQ(w.arrScriptList->size(), 3u);
             EXPECT_FALSE(w.selectedSymbol().symbolId.has_value());
         }},
        {"an underlying asks for its expiries",
         [&] { w.chooseSymbol((*w.arrScriptList)[static_cast<std::size_t>(indexOfSymbol(3101))]); },
         {{expiryPath, R"({"page":1,"limit":5000,"exchangeId":3,"symbolId":3101})"}},
         [&] { EXPECT_EQ(w.arrExpiry.size(), 3u); }},
        {"CE/PE before an expiry asks nothing",
         [&] { w.chooseCallPut(ce); },
         {},
         [&] { EXPECT_TRUE(w.arrStrikePrice.empty()); }},
        {"an expiry asks nothing",
         [&] { w.chooseExpiry(w.arrExpiry.front()); },
         {},
         [&] { EXPECT_FALSE(w.selectedCallPut().id.has_value()) << "the expiry resets CE/PE"; }},
        {"CE/PE asks for the strikes of the expiry's local day",
         [&] { w.chooseCallPut(ce); },
         {{strikePath,
           R"({"page":1,"limit":5000,"exchangeId":3,"symbolId":3101,"instrumentType":"CE","expiryDate":"2026-12-29"})"}},
         [&] { EXPECT_EQ(w.arrStrikePrice.size(), 11u); }},
        {"a strike whose contract the tab holds is still sent",
         [&] {
             for (const auto& s : w.arrStrikePrice)
                 if (s.strikePrice == Num::integer(24500)) w.chooseStrike(s);
         },
         {{addPath, R"({"userTabId":801,"symbolId":3105})"}},
         {}},
        {"another strike adds another contract",
         [&] {
             for (const auto& s : w.arrStrikePrice)
                 if (s.strikePrice == Num::integer(24600)) w.chooseStrike(s);
         },
         {{addPath, R"({"userTabId":801,"symbolId":32013})"}},
         [&] {
             // The new contract is expected at the end of the tab, hence back().
             EXPECT_EQ(w.arrScript().back()->symbol, "NIFTY26DEC24600CE");
             EXPECT_EQ(w.selectedCallPut().id, std::optional<QString>("CE")) << "the choices stay";
         }},
        {"an ordinary exchange drops the option choices",
         [&] { w.chooseExchange(pickerExchange(1, "MCX", false)); },
         {{searchListPath, searchBody("1")}},
         [&] {
             EXPECT_FALSE(w.selectedExpiry()->name.has_value());
             EXPECT_FALSE(w.selectedCallPut().id.has_value());
             EXPECT_FALSE(w.selectedStrike().symbolId.has_value());
             EXPECT_TRUE(w.arrExpiry.empty());
         }},
    };
    // The first load, made by the start with no exchange chosen.
    server().clearRequests();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        settle(step.act, step.expected.size());
        EXPECT_EQ(sent(), step.expected);
        EXPECT_FALSE(w.isScriptListLoading);
        // Calling an empty std::function would throw, so a step without a check is skipped.
        if (step.check) step.check();
    }
}

// A strike or a listed contract that came without its symbol id adds nothing to the tab and says so;
// the checklist's row does not stay busy.
TEST_F(SymbolPickerTest, AChoiceWithoutItsSymbolIdAddsNothing) {
    MarketWatchController& w = *watch;
    ASSERT_FALSE(w.arrScriptList->empty());
    // Baseline for showing that neither case changes the number of symbols in the tab.
    const std::size_t tabRows = w.arrScript().size();
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    bool toggled = false;
    const Case cases[] = {
        {"a strike", [&] { w.chooseStrike(MarketWatchController::StrikePriceData{.strikePrice = Num::integer(1)}); }},
        {"a contract of the checklist",
         [&] {
             (*w.arrScriptList)[0].symbolId.reset();
             w.toggleScriptInTab(0, [&] { toggled = true; });
             // Checked straight after the call, with no event processing between, so the callback
             // must run before toggleScriptInTab returns.
             EXPECT_TRUE(toggled) << "the checklist hears the end at once";
             EXPECT_FALSE((*w.arrScriptList)[0].isUpdating);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        toasts.shown.clear();
        c.act();
        // Gives a wrongly sent request time to finish before the log is checked for being empty.
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(sent(), std::vector<Sent>{});
        // Fatal, because the next lines index the first toast.
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown[0].message, missingIds::script);
        EXPECT_EQ(w.arrScript().size(), tabRows);
    }
}

// Reads the log as SetUp left it, so nothing may clear it before this point. The id goes out as a
// JSON string here, unlike the number -1 sent when ALL is chosen.
TEST_F(SymbolPickerTest, TheFirstLoadAsksWithNoExchange) {
    const auto loads = server().requests(searchListPath);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["body"], searchBody("\"\""));
    EXPECT_GE(watch->arrScriptList->size(), 230u) << "every contract";
}

// Two choices are made back to back, and the replies are made to arrive in either order. In both
// orders the list must end with the second choice's single row.
TEST_F(SymbolPickerTest, OnlyTheLatestExchangeChoiceIsAppliedAndEndsTheLoading) {
    const json stale = {{"method", "POST"},
                        {"path", searchListPath},
                        {"body", {{"statusCode", 200}, {"data", {{{"symbolId", 1}, {"symbolTitle", "STALE"}}}}}}};
    struct Case {
        const char* name;
        int slow;  // which of the two choices is answered late
    };
    for (const Case c : {Case{"the first answered last", 0}, Case{"the latest answered last", 1}}) {
        SCOPED_TRACE(c.name);
        // A fresh copy each round, so the delay set on one reply does not carry over to the next
        // round.
        json first = stale;
        json second = {{"method", "POST"}, {"path", searchListPath}, {"status", 200}};
        second["body"] = {{"statusCode", 200}, {"data", {{{"symbolId", 2}, {"symbolTitle", "LATEST"}}}}};
        (c.slow == 0 ? first : second)["delayMs"] = 400;
        server().queue(first);
        server().queue(second);
        watch->chooseExchange(pickerExchange(1, "MCX", false));
        watch->chooseExchange(pickerExchange(2, "NSE", false));
        EXPECT_TRUE(watch->isScriptListLoading);
        ASSERT_TRUE(waitUntil([&] { return server().requests(searchListPath).size() >= 2; }));
        if (c.slow == 1) {
            // The first choice's reply came and went: the flag waits for the latest.
            ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 1; }));
            // Lets the handling of the first reply run, so the checks below show that it was
            // ignored and not merely still pending.
            flushEvents();
            EXPECT_TRUE(watch->isScriptListLoading);
            EXPECT_TRUE(watch->arrScriptList->empty());
        }
        ASSERT_TRUE(waitUntil([&] { return !watch->isScriptListLoading; }));
        // When the first choice is the slow one, its reply is still due after the flag has
        // dropped. Waiting for it here proves that a late reply does not overwrite the list.
        ASSERT_TRUE(waitForReplies());
        ASSERT_EQ(watch->arrScriptList->size(), 1u);
        EXPECT_EQ((*watch->arrScriptList)[0].symbolTitle, std::optional<QString>("LATEST"));
        EXPECT_FALSE(watch->isScriptListLoading);
        // Otherwise this round's requests would count towards the next round's wait for two.
        server().clearRequests();
    }
}

TEST_F(SymbolPickerTest, TheChecklistRemovesAndAddsBackAgainstTheTab) {
    MarketWatchController& w = *watch;
    settle([&] { w.chooseExchange(pickerExchange(1, "MCX", false)); }, 1);
    const int gold = indexOfSymbol(1101);
    ASSERT_GE(gold, 0);
    const MarketWatchController::SymbolData* held = w.tabSymbolOf(Num::integer(1101));
    ASSERT_NE(held, nullptr);
    // Copied out before the first tap, since that tap removes the very entry the pointer refers
    // to.
    const Num userTabSymbolId = *held->userTabSymbolId;

    struct Tap {
        const char* name;
        const char* path;
        std::string body;
        bool inTabAfter;
    };
    const Tap taps[] = {
        {"a held symbol is removed", deletePath,
         R"({"userTabSymbolId":)" + std::to_string(userTabSymbolId.toInt()) + "}", false},
        {"a second tap adds it again", addPath, R"({"userTabId":801,"symbolId":1101})", true},
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.name);
        server().clearRequests();
        bool done = false;
        w.toggleScriptInTab(gold, [&] { done = true; });
        EXPECT_TRUE((*w.arrScriptList)[static_cast<std::size_t>(gold)].isUpdating);
        // No second request may result; the single entry expected from sent() below verifies it.
        w.toggleScriptInTab(gold);  // a tap on an updating item does nothing
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE((*w.arrScriptList)[static_cast<std::size_t>(gold)].isUpdating);
        EXPECT_EQ(sent(), (std::vector<Sent>{{tap.path, tap.body}}));
        EXPECT_EQ(w.tabSymbolOf(Num::integer(1101)) != nullptr, tap.inTabAfter);
        // The displayed rows must follow the tab's data on both removal and adding.
        EXPECT_EQ(w.rows.firstRowOf("GOLD26DECFUT") >= 0, tap.inTabAfter);
    }

    // The closing pick of the checklist: the same toggle, not awaited, and no symbol stays chosen.
    server().clearRequests();
    // The second tap put the symbol back, so this pick toggles it out again: one request, and the
    // tab no longer holds it.
    settle([&] { w.chooseSymbol((*w.arrScriptList)[static_cast<std::size_t>(gold)]); }, 1);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(w.tabSymbolOf(Num::integer(1101)), nullptr);
    EXPECT_FALSE(w.selectedSymbol().symbolId.has_value());
}

TEST_F(SymbolPickerTest, TheMarketPictureLoadPreselectsTheSelectedRowsSymbolAndAsksItsExpiries) {
    MarketWatchController& w = *watch;
    struct Case {
        const char* name;
        ExchangeData exchange;
        bool found;
        std::vector<Sent> expected;
    };
    const Case cases[] = {
        {"the symbol is in the list",
         pickerExchange(1, "MCX", false),
         true,
         {{searchListPath, searchBody("1")},
          {expiryPath, R"({"page":1,"limit":5000,"exchangeId":1,"symbolId":1101})"}}},
        {"the symbol is not", pickerExchange(2, "NSE", false), false, {{searchListPath, searchBody("2")}}},
    };
    // 1101 is a contract of MCX, so the first case finds it in the loaded list and the second, on
    // NSE, does not.
    w.selectedSymbolData = *w.tabSymbolOf(Num::integer(1101));
    const std::size_t rowList = w.arrScriptList->size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that the later check sees a real reset and not a value that
        // was empty all along.
        w.selectedExpiry.set(std::make_shared<const MarketWatchController::ExpiryData>(
            MarketWatchController::ExpiryData{.name = QString("GOLD26DEC")}));
        w.selectedExchangeForF5.set(c.exchange);
        // When the symbol is found, two requests are awaited: the list, then the expiries of the
        // preselected symbol, which can be asked for only once the list has arrived.
        settle([&] { w.getScriptList(true); }, c.expected.size());
        EXPECT_EQ(sent(), c.expected);
        EXPECT_FALSE(w.arrScriptListForF5->empty());
        EXPECT_EQ(w.selectedSymbolForF5().symbolId.has_value(), c.found);
        // The first case fills the expiries and the second must leave them empty, so the order of
        // the cases also shows that old expiries are dropped.
        EXPECT_EQ(w.arrExpiry.empty(), !c.found);
        EXPECT_FALSE(w.selectedExpiry()->name.has_value()) << "the row's choices are reset";
        EXPECT_EQ(w.arrScriptList->size(), rowList) << "the row's list is another";
        EXPECT_FALSE(w.isScriptListLoading);
    }
}

}  // namespace

}  // namespace symbol_picker_test

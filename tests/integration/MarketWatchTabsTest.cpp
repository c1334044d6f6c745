#include <QSizeF>
#include <QStringList>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/UserDatabase.h"
#include "core/WritesInFlight.h"
#include "net/ApiService.h"
#include "net/SocketService.h"
#include "net/calls/Writes.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchCells.h"

namespace market_watch_tabs_test {

namespace {

using nlohmann::json;
using QuotePtr = MarketWatchController::QuotePtr;

// These paths serve twice: to pick out the recorded requests and to match a queued reply to the
// request it answers.
constexpr const char* tabSymbolsPath = "/api/v1/user/get-user-tab-wise-symbols-list";
constexpr const char* addPath = "/api/v1/user/post-user-tab-wise-symbols";
constexpr const char* deletePath = "/api/v1/user/delete-user-tab-symbol";

// client1's first two tabs, in the order the stand-in sends their symbols.
const QStringList bullion = {"GOLD26DECFUT",    "GOLD27FEBFUT",      "GOLDM26DECFUT",   "SILVER26DECFUT",
                             "SILVERM26DECFUT", "NIFTY26DEC24500CE", "RELIANCE26DECFUT"};
// Shares no symbol with bullion, so a row that turns up under the wrong tab shows in a plain list
// comparison.
const QStringList energy = {"CRUDEOIL26DECFUT",   "CRUDEOIL27JANFUT",      "NATURALGAS26DECFUT",
                            "NATURALGAS27JANFUT", "BANKNIFTY26DEC52000CE", "NIFTY26DECFUT"};
const Num crudeOil = Num::integer(1107);  // CRUDEOIL26DECFUT, in no tab of Bullion
// Already the first row of Bullion, so adding it there is refused, while Energy does not hold it
// and takes it.
const Num gold = Num::integer(1101);      // GOLD26DECFUT

// Follows every pointer unchecked, so the list must hold no null. A separator row comes out as an
// empty string, which is how the expected lists write it.
QStringList symbols(const WatchRows::List& list) {
    QStringList out;
    for (const QuotePtr& q : list) out << q->symbol;
    return out;
}

// Works on its own copy, so the shared constants passed in keep their order.
QStringList reversed(QStringList list) {
    std::reverse(list.begin(), list.end());
    return list;
}

// Builds the expected text with the socket service's own function, so the stream test checks which
// names are sent and in which order, not the message format.
std::string symbolsText(const QStringList& names) { return SocketService::symbolsMessage(names).toStdString(); }

// The market watch of client1 against the stand-in, on a clock the test moves.
class MarketWatchTabsTest : public SessionTest {
protected:
    // The tab ids, titles and symbols expected below are those of client1, so the sign-in has to
    // come before any controller is started.
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
    }
    // The registry holds the controller, so it is cleared while the base fixture is still up. From
    // here on the pointer in watch must not be used.
    void TearDown() override {
        core->registry().clear();
        SessionTest::TearDown();
    }

    DbService& db() { return core->db(); }

    // Registered as the main window does, past its 100 ms start, with its first tab loaded.
    MarketWatchController& start(bool waitForRows = true) {
        // Drops the controller of an earlier call, which lets a table-driven test start a fresh
        // one per case. References returned before are dead after this line.
        core->registry().remove<MarketWatchController>();
        auto fresh = std::make_unique<MarketWatchController>(clock);
        // A fixed size, set before the clock reaches the start delay, keeps the test independent
        // of the screen it runs on.
        fresh->screenSize = [] { return QSizeF(1920, 1080); };
        // Ownership moves to the registry; watch is only a plain pointer to what it holds.
        watch = core->registry().put(std::move(fresh));
        clock->advance(MarketWatchController::startDelayMs);
        // Tests pass false when they must act while the first load is still out, or when no tab
        // will ever load and the wait could not succeed. The check inside is an EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        if (waitForRows) {
            EXPECT_TRUE(waitLoaded());
        }
        return *watch;
    }

    // A loading flag that is off does not tell a finished load from one not yet begun, so symbols
    // must be there too. A tab without symbols therefore never counts as loaded here.
    bool waitLoaded() {
        return waitUntil([&] { return !watch->isTabLoading() && !watch->arrTabSymbol().empty(); });
    }

    // The stored order of client1's tab `tab` (from 1), which the next load lays its rows out by.
    void storeOrder(const QString& tab, const QStringList& order) {
        // The database is set up here because the order has to be in place before the controller's
        // first load reads it. The 4 is the number of tabs client1 has.
        initUserDatabase(*core, 4);
        std::vector<std::pair<QString, QString>> rows;
        // Places count from 0, the numbering stored() checks on the way back. An empty name in the
        // order keeps its place and stands for a separator.
        for (int i = 0; i < order.size(); ++i) rows.emplace_back(QString::number(i), order[i]);
        db().bulkUpdate(tab, rows);
    }

    // The table's symbols, checking that it holds positions 0 to n - 1.
    QStringList stored(const QString& tab) {
        QStringList out;
        const std::vector<StoredScript> rows = db().readScripts(tab);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A gap, a repeated position or rows out of order fail here, so callers can compare
            // the names alone.
            EXPECT_EQ(rows[i].position, std::int64_t(i));
            out << rows[i].scriptId;
        }
        return out;
    }

    // Runs `act` and waits until the stand-in has answered one more request on `path`.
    void andWaitFor(const char* path, const std::function<void()>& act) {
        // Counted before the action, so that earlier requests on the same path cannot satisfy the
        // wait.
        const std::size_t before = server().requests(path).size();
        act();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // next checks still run.
        ASSERT_TRUE(waitUntil([&] { return server().requests(path).size() > before; }));
        // A recorded request does not mean that its reply has been handled; callers look at rows
        // and toasts straight after, so the replies are awaited as well.
        ASSERT_TRUE(waitForReplies());
    }

    // Shared with each controller, so moving it here moves the controller's timers.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    // Not owned, and null until start() has run.
    MarketWatchController* watch = nullptr;
};

// With nothing stored for the tab, the server's order is the only one to go by. The table is
// checked before and after the store delay: the rows are written while they are laid out, and the
// later rewrite must leave the same order.
TEST_F(MarketWatchTabsTest, AFirstLoadComesInReplyOrderAndFillsTheTabsTableAndTheWatchsLayout) {
    MarketWatchController& w = start();
    QStringList titles;
    for (const auto& tab : w.arrTab) titles << tab.title.value_or("");
    EXPECT_EQ(titles, QStringList({"Bullion", "Energy", "Index", "Currency"}));
    EXPECT_EQ(w.selectedTab->userTabId, Num::integer(801));
    // The recorded body is text, so key order and spacing count in this comparison.
    EXPECT_EQ(server().requests(tabSymbolsPath).back()["body"], R"({"userTabId":801})");
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(db().tabCount(), 4);

    EXPECT_EQ(symbols(w.arrScript()), bullion);
    EXPECT_EQ(symbols(w.arrPreviousScript()), bullion);
    EXPECT_EQ(stored("1"), bullion) << "each symbol written at its place as it is laid out";
    clock->advance(MarketWatchController::storeDelayMs);
    EXPECT_EQ(stored("1"), bullion);
    EXPECT_TRUE(stored("2").isEmpty()) << "another tab's table is left alone";

    const QStringList layout = {"ARROW",     "EXCHANGE",     "SYMBOL", "BUY QTY", "BUY PRICE",    "SELL PRICE",
                                "SELL QTY",  "NET CHANGE",   "HIGH",   "LOW",     "OPEN",         "CLOSE",
                                "LTP",       "NET CHANGE %", "EXPIRY", "LUT",     "STRIKE PRICE", "LOWER CKT",
                                "UPPER CKT", "TBQ",          "TSQ"};
    QStringList shown;
    for (const auto& column : w.columnList) shown << column.toString();
    EXPECT_EQ(shown, layout);
    EXPECT_EQ(db().readColumns(MarketWatchController::screenId).size(), 21u) << "the first layout load stores it";
}

// Stored places win and the reply fills in the rest. In the first case CRUDEOIL26DECFUT is not in
// the tab, so place 2 turns into a separator, and the five symbols without a place follow in reply
// order: 4 + 5 = 9 rows. In the second, GOLD27FEBFUT takes place 0, its repeat at place 2 becomes
// a separator, and six symbols follow: 3 + 6 = 9.
TEST_F(MarketWatchTabsTest, StoredPlacesAreKeptAndAStaleStoredColumnGoesAtTheNextLoad) {
    struct Case {
        const char* name;
        QStringList stored;
        QStringList rows;
    };
    const Case cases[] = {
        {"a separator and a stored symbol that left the tab",
         {"SILVER26DECFUT", "", "CRUDEOIL26DECFUT", "GOLD26DECFUT"},
         {"SILVER26DECFUT", "", "", "GOLD26DECFUT", "GOLD27FEBFUT", "GOLDM26DECFUT", "SILVERM26DECFUT",
          "NIFTY26DEC24500CE", "RELIANCE26DECFUT"}},
        {"a symbol stored twice fills its first place",
         {"GOLD27FEBFUT", "", "GOLD27FEBFUT"},
         {"GOLD27FEBFUT", "", "", "GOLD26DECFUT", "GOLDM26DECFUT", "SILVER26DECFUT", "SILVERM26DECFUT",
          "NIFTY26DEC24500CE", "RELIANCE26DECFUT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeOrder("1", c.stored);
        // Seeds a column id that the layout does not know. The load has to drop it from the shown
        // list and from the table alike.
        db().addColumns({{"30-99", "OLD COLUMN", 30, 4, 120.0, 120.0, 1}});
        MarketWatchController& w = start();
        EXPECT_EQ(symbols(w.arrScript()), c.rows);
        clock->advance(MarketWatchController::storeDelayMs);
        EXPECT_EQ(stored("1"), c.rows) << "the rewrite stores the separators as empty symbols";
        for (const auto& column : w.columnList) EXPECT_NE(column.toString(), "OLD COLUMN");
        for (const StoredColumn& row : db().readColumns(MarketWatchController::screenId))
            EXPECT_NE(row.columnId, QString("30-99"));
        // The full layout has 21 columns, so dropping the stale one must neither leave it counted
        // nor cost a real one.
        EXPECT_EQ(w.columnList.size(), 21u);
    }
}

// The new row goes directly below the selected one: it takes over a separator standing there,
// otherwise it is inserted. With row 3 selected and row 4 a separator, the tab keeps its 8 rows;
// with row 4 filled, 7 rows become 8 and the old row 4 moves to 5. Without a selection, or with
// the last row selected, it goes to the end.
TEST_F(MarketWatchTabsTest, AnAddedSymbolLandsBesideTheSelectedRowAndIsStored) {
    struct Case {
        const char* name;
        QStringList stored;
        // A row index, or -1 for no selection.
        int selected;
        QStringList rows;
    };
    const QStringList all = bullion;
    const Case cases[] = {
        {"the last row selected: appended", all, 6, all + QStringList{"CRUDEOIL26DECFUT"}},
        {"no selection: appended", all, -1, all + QStringList{"CRUDEOIL26DECFUT"}},
        {"row 0 selected, row 1 a separator: row 1 taken",
         {"GOLD26DECFUT", "", "GOLD27FEBFUT", "GOLDM26DECFUT", "SILVER26DECFUT", "SILVERM26DECFUT", "NIFTY26DEC24500CE",
          "RELIANCE26DECFUT"},
         0,
         {"GOLD26DECFUT", "CRUDEOIL26DECFUT", "GOLD27FEBFUT", "GOLDM26DECFUT", "SILVER26DECFUT", "SILVERM26DECFUT",
          "NIFTY26DEC24500CE", "RELIANCE26DECFUT"}},
        {"row 3 selected, row 2 filled, row 4 a separator: row 4 taken",
         {"GOLD26DECFUT", "GOLD27FEBFUT", "GOLDM26DECFUT", "SILVER26DECFUT", "", "SILVERM26DECFUT", "NIFTY26DEC24500CE",
          "RELIANCE26DECFUT"},
         3,
         {"GOLD26DECFUT", "GOLD27FEBFUT", "GOLDM26DECFUT", "SILVER26DECFUT", "CRUDEOIL26DECFUT", "SILVERM26DECFUT",
          "NIFTY26DEC24500CE", "RELIANCE26DECFUT"}},
        {"row 3 selected, rows 2 and 4 filled: inserted at 4",
         all,
         3,
         {"GOLD26DECFUT", "GOLD27FEBFUT", "GOLDM26DECFUT", "SILVER26DECFUT", "CRUDEOIL26DECFUT", "SILVERM26DECFUT",
          "NIFTY26DEC24500CE", "RELIANCE26DECFUT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeOrder("1", c.stored);
        MarketWatchController& w = start();
        // Lets the rewrite that belongs to the load come due first, so it does not mix with the
        // one the add brings about.
        clock->advance(MarketWatchController::storeDelayMs);
        // Setting the index alone is not enough: retakeSelection() derives the selected quote and
        // the selected tab symbol from it.
        w.selectedScriptIndex = c.selected;
        w.retakeSelection();
        // Kept as a pointer, so the later comparison asks for the very same quote object and not
        // just an equal one.
        const QuotePtr selection = w.selectedScript();
        // Taken away beforehand, so that finding the focus set afterwards proves that the add gave
        // it back.
        w.gridFocusNode.set(false);

        // The test's own calls that put the tab back are told as any caller's are.
        toasts.shown.clear();
        andWaitFor(addPath, [&] { w.addSymbolToTab(crudeOil); });
        EXPECT_EQ(symbols(w.arrScript()), c.rows);
        // The current and previous lists are read with the same row index, so a row inserted into
        // one has to be inserted into the other at the same place.
        EXPECT_EQ(symbols(w.arrPreviousScript()), c.rows);
        EXPECT_EQ(w.selectedScriptIndex, c.selected);
        EXPECT_EQ(w.selectedScript(), selection) << "the highlighted row did not change";
        ASSERT_FALSE(w.arrTabSymbol().empty());
        // The tab symbol goes to the front of its list while the row lands elsewhere. After an
        // add, an index into arrTabSymbol is therefore not a row index.
        EXPECT_EQ(w.arrTabSymbol().front().symbol, "CRUDEOIL26DECFUT");
        EXPECT_TRUE(w.gridFocusNode()) << "the grid takes the focus back";
        EXPECT_EQ(server().requests(addPath).back()["body"], R"({"userTabId":801,"symbolId":1107})");
        clock->advance(MarketWatchController::storeDelayMs);
        EXPECT_EQ(stored("1"), c.rows);
        EXPECT_TRUE(toasts.shown.empty());

        // The stand-in's tab as it was, for the next case.
        const Num added = *w.arrTabSymbol().front().userTabSymbolId;
        // Deletes past the controller, on the server alone. This controller still shows the row,
        // but the next case replaces it.
        await<AllApiCallService::AddSymbolListModel>(
            [&](auto done) { calls.deleteSymbolFromTabCall(added, &context, done); });
    }
}

// Every end of an add is told once; one that the rows cannot show (no symbol came back) says it was done.
TEST_F(MarketWatchTabsTest, EachEndOfAnAddTheRowsDoNotShowIsToldOnce) {
    // A case describes the answer to one add and the single toast it must lead to.
    struct Case {
        const char* name;
        json queued;  // null: the stand-in's own answer
        Num symbolId;
        std::optional<QString> toast;
        ToastKind kind = ToastKind::Error;
    };
    // What counts is whether the server's decision is known. A body that is no reply, a dropped
    // connection and a 502 all leave it open and share one text, whereas a reply with statusCode
    // 400 is a plain refusal and shows the server's own words.
    const Case cases[] = {
        {"refused: a symbol already in the tab", nullptr, gold, QString("Symbol already exists in this tab")},
        // Not the server's reply: it may have added it. The trader reads that, and nothing after it.
        {"an answer that is no reply",
         {{"body", "down"}},
         crudeOil,
         ApiService::unknownOutcomeText(writes::watchAdd())},
        {"dropped", {{"drop", true}}, crudeOil, ApiService::unknownOutcomeText(writes::watchAdd())},
        {"a gateway's answer",
         {{"status", 502}, {"body", {{"message", "bad gateway"}}}},
         crudeOil,
         ApiService::unknownOutcomeText(writes::watchAdd())},
        // The refusal's text where the server put it.
        {"refused with its text in the meta only",
         {{"body", {{"meta", {{"message", "meta only"}}}, {"statusCode", 400}}}},
         crudeOil,
         QString("meta only")},
        // Done, though no row can show it: the server's words.
        {"accepted without a symbol",
         {{"body", {{"meta", {{"message", "ok"}}}, {"data", nullptr}, {"statusCode", 200}}}},
         crudeOil,
         QString("ok"),
         ToastKind::Success},
        {"accepted without a symbol or a text",
         {{"body", {{"data", nullptr}, {"statusCode", 200}}}},
         crudeOil,
         writes::watchAdd().doneText(),
         ToastKind::Success},
    };
    // One controller serves all the cases because none of them, not even the accepted ones, may
    // change the rows.
    MarketWatchController& w = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        if (!c.queued.is_null()) {
            // The case is const, so the method and path that steer the reply to the add go into a
            // copy.
            json reply = c.queued;
            reply["method"] = "POST";
            reply["path"] = addPath;
            server().queue(reply);
        }
        andWaitFor(addPath, [&] { w.addSymbolToTab(c.symbolId); });
        EXPECT_EQ(symbols(w.arrScript()), bullion);
        // The tab symbols are checked besides the rows, since an add that ends without a symbol
        // must leave no half-made entry in either list.
        EXPECT_EQ(w.arrTabSymbol().size(), std::size_t(bullion.size()));
        if (c.toast) {
            // An ASSERT, because the lines below index the list and need exactly one entry.
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, c.kind);
            EXPECT_EQ(toasts.shown[0].message, *c.toast);
        } else {
            EXPECT_TRUE(toasts.shown.empty());
        }
    }
}

// A Delete pressed again while the row's removal is on its way sends nothing and says why, once; the row
// looks busy meanwhile.
TEST_F(MarketWatchTabsTest, ADeleteAgainWhileTheRowLeavesSaysWhyAndTheRowLooksBusy) {
    storeOrder("1", {});
    MarketWatchController& w = start();
    clock->advance(MarketWatchController::storeDelayMs);
    const int index = 2;
    // With no stored order and no add, tab symbols and rows run in the same order, so one index
    // serves for both. The id is copied because the entry itself is to go.
    const Num id = *w.arrTabSymbol()[std::size_t(index)].userTabSymbolId;
    const QString leaving = w.arrScript()[index]->symbol;
    EXPECT_FALSE(w.isRowLeaving(index));
    // The held reply keeps the removal under way until release("delete"), so everything between
    // can be checked without racing the server.
    server().queue(
        {{"method", "POST"},
         {"path", deletePath},
         {"hold", "delete"},
         {"body", {{"meta", {{"message", "Symbol removed successfully"}}}, {"data", nullptr}, {"statusCode", 200}}}});
    toasts.shown.clear();
    w.deleteSymbolFromTab(id);
    ASSERT_TRUE(waitUntil([&] { return server().requests(deletePath).size() == 1u; }));
    EXPECT_TRUE(w.isRowLeaving(index)) << "the row whose removal is out looks busy";
    // The neighbours are checked too, so that a busy mark placed on the wrong row or on the whole
    // tab would show.
    EXPECT_FALSE(w.isRowLeaving(index - 1));
    EXPECT_FALSE(w.isRowLeaving(index + 1));

    // Pressed again, by the key or the menu: nothing goes, and the trader reads why, once.
    int ended = 0;
    // The callback has to run even though nothing is sent; a caller waiting for the end of its
    // delete would otherwise wait forever.
    w.deleteSymbolFromTab(id, [&] { ++ended; });
    // The second repeat takes the row-index way in, which must run into the same removal under
    // way. Two repeats together may give only one toast.
    w.deleteScriptRow(index);
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
    // Lets events still queued run, so that a second toast or request would be there to count.
    flushEvents();
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts.shown[0].message, ApiService::busyText(writeRecords::tabRow(id)));
    EXPECT_EQ(server().requests(deletePath).size(), 1u);
    EXPECT_EQ(w.arrScript()[index]->symbol, leaving) << "the row stays until its removal ends";

    server().release("delete");
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(symbols(w.arrScript()).contains(leaving));
    // The rows below have moved up by one, so a busy mark tied to an index instead of the removed
    // row would now sit on another contract.
    for (int row = 0; row < w.rows.size(); ++row) EXPECT_FALSE(w.isRowLeaving(row)) << row;
    EXPECT_EQ(toasts.shown.size(), 1u) << "a row removed says nothing more";
}

// The selection follows its contract when a row above goes: selected 4, deleted 1, now 3. When the
// selected row itself goes, the index stays and the next row moves into it (2 stays 2), except at
// the end, where 6 becomes 5. With nothing left it is -1.
TEST_F(MarketWatchTabsTest, ADeleteKeepsTheSelectionOnItsContractOrOnTheRowNowAtItsPlace) {
    struct Case {
        const char* name;
        int selected;
        int deleted;  // row index; -1: an id the tab does not hold
        int selectedAfter;
        // Cuts the tab down to one symbol, so that the delete empties it.
        bool onlyRow = false;
    };
    const Case cases[] = {
        {"a row above the selected one: the selection stays on its contract", 4, 1, 3},
        {"the selected row, not the last", 2, 2, 2},
        {"the selected last row: the row above", 6, 6, 5},
        {"a row below the selected one", 1, 5, 1},
        {"a symbol the server does not know: nothing", 3, -1, 3},
        {"the only row: no selection", 0, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeOrder("1", {});
        if (c.onlyRow) {
            // A tab of one symbol: the stand-in's first symbol of the tab alone.
            const auto full = await<AllApiCallService::TabWiseSymbolListModel>(
                [&](auto done) { calls.getAllSymbolTabWiseListCall(Num::integer(801), &context, done); });
            ASSERT_TRUE(full && !full->data.empty());
            // Queued after the full list has been fetched on the same path, since that fetch would
            // otherwise use up this reply, and before start(), so that the first load gets it.
            server().queue(
                {{"method", "POST"},
                 {"path", tabSymbolsPath},
                 {"body", {{"data", json::array({json::parse(full->data[0].toJson().dump())})}, {"statusCode", 200}}}});
        }
        MarketWatchController& w = start();
        clock->advance(MarketWatchController::storeDelayMs);
        const QStringList before = symbols(w.arrScript());
        w.selectedScriptIndex = c.selected;
        w.retakeSelection();
        toasts.shown.clear();

        // The row index doubles as an index into the tab symbols, which holds because these rows
        // are in reply order. 999999 is an id the tab does not hold.
        const Num id = c.deleted < 0 ? Num::integer(999999) : *w.arrTabSymbol()[std::size_t(c.deleted)].userTabSymbolId;
        andWaitFor(deletePath, [&] { w.deleteSymbolFromTab(id); });

        QStringList after = before;
        // For an unknown id the expected list stays as it was, so the checks below also prove that
        // a refused delete removes nothing.
        if (c.deleted >= 0) after.removeAt(c.deleted);
        EXPECT_EQ(symbols(w.arrScript()), after);
        EXPECT_EQ(symbols(w.arrPreviousScript()), after);
        EXPECT_EQ(w.arrTabSymbol().size(), std::size_t(after.size()));
        EXPECT_EQ(w.selectedScriptIndex, c.selectedAfter);
        if (c.selectedAfter >= 0) {
            EXPECT_EQ(w.selectedScript()->symbol, after[c.selectedAfter]) << "the order window acts on what is shown";
            ASSERT_TRUE(w.selectedSymbolData);
            // The selected quote and the selected tab symbol are kept separately; both must name
            // the same contract after the rows have shifted.
            EXPECT_EQ(w.selectedSymbolData->symbol, after[c.selectedAfter]);
        } else {
            // With no selection the selected quote is a blank one, not null, so it can be followed
            // without a check.
            EXPECT_TRUE(watchRows::isBlank(*w.selectedScript()));
            EXPECT_FALSE(w.selectedSymbolData);
        }
        if (c.deleted < 0) {
            // The server's refusal is told, once, in its words.
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
            EXPECT_EQ(toasts.shown[0].message, "Symbol not found in watch list");
        } else {
            EXPECT_TRUE(toasts.shown.empty()) << "a row removed says nothing more";
        }
        clock->advance(MarketWatchController::storeDelayMs);
        EXPECT_EQ(stored("1"), after);

        // The stand-in's tabs as they were, for the next case.
        server().reset();
        signIn("client1");
    }
}

TEST_F(MarketWatchTabsTest, APendingRewriteIsWrittenToItsOwnTabBeforeTheNextTabLoads) {
    // Gives 8 rows to begin with: the separator, the two stored symbols and the five others of the
    // tab. The separator is there to see what a sort does with it.
    storeOrder("1", {"", "SILVER26DECFUT", "GOLD26DECFUT"});
    MarketWatchController& w = start();
    clock->advance(MarketWatchController::storeDelayMs);
    // tapHeader() takes a position in the column list, so the column is looked up by title instead
    // of relying on its default place.
    const auto symbolColumn = std::find_if(w.columnList.begin(), w.columnList.end(),
                                           [](const auto& c) { return c.title == QString("SYMBOL"); });
    const int column = int(symbolColumn - w.columnList.begin());
    // Two taps leave the symbols in descending order and drop the separator: 8 rows become 7.
    w.tapHeader(column);
    w.tapHeader(column);
    const QStringList sorted = symbols(w.arrScript());
    ASSERT_EQ(sorted, QStringList({"SILVERM26DECFUT", "SILVER26DECFUT", "RELIANCE26DECFUT", "NIFTY26DEC24500CE",
                                   "GOLDM26DECFUT", "GOLD27FEBFUT", "GOLD26DECFUT"}));

    // The clock has not moved since the sort, so the rewrite is still pending and the switch
    // itself has to write it. Were it left for later, it would come due with another tab's rows on
    // show.
    w.selectTab(1);  // before the sort's rewrite came due
    EXPECT_EQ(stored("1"), sorted) << "written at the switch, without separators";
    EXPECT_TRUE(w.arrScript().empty());
    // Lets a store delay pass while the new tab has no rows yet, the moment at which an empty list
    // could overwrite a table.
    clock->advance(MarketWatchController::storeDelayMs);
    EXPECT_EQ(stored("1"), sorted) << "the emptied rows of the load in flight are never written";
    EXPECT_TRUE(stored("2").isEmpty());

    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(symbols(w.arrScript()), energy);
    clock->advance(MarketWatchController::storeDelayMs);
    EXPECT_EQ(stored("2"), energy);
    EXPECT_EQ(stored("1"), sorted);

    w.selectTab(0);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(symbols(w.arrScript()), sorted) << "the tab comes back in its sorted order";
}

TEST_F(MarketWatchTabsTest, AReplyForATabNoLongerSelectedIsDropped) {
    // The first tab's symbols come late and name a symbol of their own.
    json stale = json::parse(
        R"({"id":1,"userTabSymbolId":1,"symbolName":"STALE","symbol":"STALE","exchange":"MCX","name":"STALE"})");
    // The first tab's request takes this slow reply; the request for the second tab finds nothing
    // queued, gets the usual answer and overtakes it.
    server().queue({{"method", "POST"},
                    {"path", tabSymbolsPath},
                    {"delayMs", 500},
                    {"body", {{"data", json::array({stale})}, {"statusCode", 200}}}});
    MarketWatchController& w = start(false);
    // Makes sure the first load is really out before switching, otherwise there would be no late
    // reply to drop.
    ASSERT_TRUE(waitUntil([&] { return w.isTabLoading(); }));
    w.selectTab(1);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitForReplies());  // past the late reply
    EXPECT_EQ(symbols(w.arrScript()), energy);
    for (const auto& s : w.arrTabSymbol()) EXPECT_NE(s.symbol, "STALE");
    clock->advance(MarketWatchController::storeDelayMs);
    EXPECT_EQ(stored("2"), energy);
    // The dropped reply must not reach the table of the tab it was meant for either.
    EXPECT_TRUE(stored("1").isEmpty());
}

TEST_F(MarketWatchTabsTest, TabSymbolsJoinTheQuoteStreamAndItsQuotesReachTheRows) {
    SocketService& stream = SocketService::shared();
    // Connected before the controller starts, so that the tab's names go out as a message the
    // server can record.
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));

    MarketWatchController& w = start();
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == 1; }));
    // Each name goes to the front in turn, so the list runs backwards: GOLD26DECFUT enters first
    // and ends last.
    EXPECT_EQ(server().quoteMessages(), std::vector<std::string>{symbolsText(reversed(bullion))});

    // An added symbol goes first, and so does one the list already has.
    andWaitFor(addPath, [&] { w.addSymbolToTab(crudeOil); });
    QStringList expected = QStringList{"CRUDEOIL26DECFUT"} + reversed(bullion);
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == 2; }));
    EXPECT_EQ(server().quoteMessages().back(), symbolsText(expected));

    w.selectTab(1);
    ASSERT_TRUE(waitLoaded());
    // Energy has six symbols but adds only five names, because CRUDEOIL26DECFUT is in the list
    // since the add. The list now has 5 + 1 + 7 = 13 names.
    expected = QStringList{"NIFTY26DECFUT", "BANKNIFTY26DEC52000CE", "NATURALGAS27JANFUT", "NATURALGAS26DECFUT",
                           "CRUDEOIL27JANFUT"} +
               expected;
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == 3; }));
    EXPECT_EQ(server().quoteMessages().back(), symbolsText(expected)) << "only the new names, each to the front";

    andWaitFor(addPath, [&] { w.addSymbolToTab(gold); });
    // An added symbol is put in front without removing its older entry, so GOLD26DECFUT now stands
    // in the list twice and the count checked below is 14.
    expected.prepend("GOLD26DECFUT");
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == 4; }));
    EXPECT_EQ(server().quoteMessages().back(), symbolsText(expected)) << "put first even though already there";
    EXPECT_EQ(core->state().arrSymbolNames.size(), expected.size());

    // The tab symbol just added is at the front of its list, so this is the entry made by the add
    // above.
    const Num goldEntry = *w.arrTabSymbol().front().userTabSymbolId;
    andWaitFor(deletePath, [&] { w.deleteSymbolFromTab(goldEntry); });
    ASSERT_NE(SocketService::shared().channel(), nullptr);
    // To show that no message was sent, the peer must first have read all that was; otherwise the
    // unchanged count could only mean it was looked at too early.
    ASSERT_TRUE(peerHasRead(*SocketService::shared().channel()));
    EXPECT_EQ(server().quoteMessages().size(), 4u) << "a deleted symbol stays subscribed";

    // A quote of the stream reaches its row through the dispatch.
    const int row = w.rows.firstRowOf("NIFTY26DECFUT");
    ASSERT_GE(row, 0);
    const QuotePtr before = w.arrScript()[std::size_t(row)];
    server().quotePrice("NIFTY26DECFUT", 24600);
    // A quote puts a new object in the row instead of changing the old one, so a changed pointer
    // is the sign that it has arrived.
    ASSERT_TRUE(waitUntil([&] { return w.arrScript()[std::size_t(row)] != before; }));
    EXPECT_EQ(w.arrScript()[std::size_t(row)]->ltp.toDouble(), 24600);
    // The replaced object moves to the previous list at the same index, which gives the row its
    // earlier values to compare with.
    EXPECT_EQ(w.arrPreviousScript()[std::size_t(row)], before);
    EXPECT_TRUE(w.arrLtpUpdate.find("NIFTY26DECFUT"));
}

// Before a contract's first quote its row reads the name the quote will give it, taken from the
// contract record its tab brought: a call and a put of one strike read apart, loaded or added.
TEST_F(MarketWatchTabsTest, BeforeItsFirstQuoteARowNamesItsContractAsItsQuoteWill) {
    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    // The stand-in sends a quote only when asked to.
    MarketWatchController& w = start();
    // Reads the text through the function that makes the Symbol cell, from the row's current and
    // previous quote. A symbol without a row gives a text that matches no expected name, instead
    // of an access at index -1.
    const auto shown = [&](const QString& symbol) {
        const int row = w.rows.firstRowOf(symbol);
        return row < 0 ? QStringLiteral("(no row)")
                       : watchCells::cell(watchCells::Kind::Symbol, *w.rows.at(row), *w.rows.previousAt(row), {}).text;
    };
    const Num put24500 = Num::integer(3106);  // NIFTY26DEC24500PE, in no tab of Bullion
    andWaitFor(addPath, [&] { w.addSymbolToTab(put24500); });
    ASSERT_TRUE(waitUntil([&] { return w.rows.firstRowOf("NIFTY26DEC24500PE") >= 0; }));
    struct Case {
        const char* symbol;
        const char* name;
    };
    // The expected names leave out the year: NIFTY26DEC24500CE reads NIFTY DEC 24500 CE. The call
    // and the put differ only in their last part, which must therefore be kept.
    const Case cases[] = {
        {"NIFTY26DEC24500CE", "NIFTY DEC 24500 CE"},  // loaded with the tab
        {"NIFTY26DEC24500PE", "NIFTY DEC 24500 PE"},  // added
        {"GOLD26DECFUT", "GOLD DEC"},
    };
    // Checks every row before the first quote is sent, so no name here can come from a quote.
    for (const Case& c : cases) EXPECT_EQ(shown(c.symbol), QString(c.name)) << c.symbol << ", before any quote";

    for (const Case& c : cases) {
        const int row = w.rows.firstRowOf(c.symbol);
        const QuotePtr before = w.arrScript()[std::size_t(row)];
        // The price plays no part in the name; it only has to cause a quote that replaces the
        // row's object.
        server().quotePrice(c.symbol, 300);
        ASSERT_TRUE(waitUntil([&] { return w.arrScript()[std::size_t(row)] != before; })) << c.symbol;
        EXPECT_EQ(shown(c.symbol), QString(c.name)) << c.symbol << ", after its first quote";
    }
}

// An empty tab list, a failed request and a refusal must all end the same way: no tab selected, no
// database opened, no columns, no symbols asked for and nothing told.
TEST_F(MarketWatchTabsTest, WithoutATabNothingIsOpenedAndAFailedTabListChangesNothing) {
    struct Case {
        const char* name;
        json reply;
    };
    const Case cases[] = {
        {"no tab", {{"body", {{"meta", {{"message", "ok"}}}, {"data", json::array()}, {"statusCode", 200}}}}},
        {"no reply", {{"status", 500}}},
        {"another status", {{"body", {{"meta", {{"message", "no"}}}, {"statusCode", 400}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json reply = c.reply;
        reply["method"] = "GET";
        reply["path"] = "/api/v1/user/get-user-tab-list";
        server().queue(reply);
        // Forgets earlier requests, so that the check for no symbol request covers this case
        // alone.
        server().clearRequests();
        // Closed beforehand, so that an open database afterwards could only be the work of this
        // start.
        db().closeDatabase();
        // Started without waiting for rows, because none will come; the wait is for the tab list's
        // reply instead.
        andWaitFor("/api/v1/user/get-user-tab-list", [&] { start(false); });
        EXPECT_TRUE(watch->arrTab.empty());
        EXPECT_FALSE(db().isOpen());
        EXPECT_TRUE(watch->columnList.empty());
        EXPECT_TRUE(watch->arrScript().empty());
        EXPECT_FALSE(watch->selectedTab);
        EXPECT_TRUE(server().requests(tabSymbolsPath).empty());
        // The toasts are not cleared between the cases, so one left by an earlier case would show
        // here too.
        EXPECT_TRUE(toasts.shown.empty());
    }
}

}  // namespace

namespace {

constexpr const char* searchPath = "/api/v1/symbol/search-list";

QStringList offeredNames(const MarketWatchController& w) {
    QStringList out;
    for (const auto& s : w.arrSearchSymbol) out << s.symbolName.value_or("");
    return out;
}

// Only the reply to the latest text may fill the offers. The test lets an older reply arrive after
// a newer one, and again after the box was emptied, and then counts requests to show that empty
// text sends none.
TEST_F(MarketWatchTabsTest, TheSearchBoxOffersOnlyTheReplyForTheLatestText) {
    MarketWatchController& w = start();
    // The totals further down count from here: silver, gold and crude make 3, and the single
    // letter makes 4.
    server().clearRequests();

    andWaitFor(searchPath, [&] { w.getSymbolListByKeyword("silver"); });
    ASSERT_TRUE(waitUntil([&] { return !w.arrSearchSymbol.empty(); }));
    EXPECT_EQ(server().requests(searchPath).back()["body"],
              R"({"page":1,"limit":100000,"search":"silver","sortKey":"createdAt","sortBy":1,"exchangeId":""})");
    EXPECT_TRUE(offeredNames(w).contains("SILVER26DECFUT"));
    EXPECT_FALSE(offeredNames(w).contains("GOLD26DECFUT"));

    // The reply to "gold" comes after the one to "crude": it is dropped.
    server().queue(
        {{"method", "POST"},
         {"path", searchPath},
         {"delayMs", 400},
         {"body",
          {{"data", {{{"symbolId", 1}, {"symbolName", "STALE"}, {"symbolTitle", "STALE"}}}}, {"statusCode", 200}}}});
    w.getSymbolListByKeyword("gold");
    EXPECT_TRUE(w.arrSearchSymbol.empty()) << "each change empties the offers at once";
    w.getSymbolListByKeyword("crude");
    ASSERT_TRUE(waitUntil([&] { return !w.arrSearchSymbol.empty(); }));
    // Waits past the slow reply, since without this STALE could be absent only because it had not
    // arrived yet.
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(server().requests(searchPath).size(), 3u);
    EXPECT_TRUE(offeredNames(w).contains("CRUDEOIL26DECFUT"));
    EXPECT_FALSE(offeredNames(w).contains("STALE"));

    // An emptied box asks nothing, and the reply to the text before it is dropped.
    server().queue({{"method", "POST"},
                    {"path", searchPath},
                    {"delayMs", 300},
                    {"body", {{"data", {{{"symbolId", 1}, {"symbolName", "STALE"}}}}, {"statusCode", 200}}}});
    // This request takes the slow reply, and the empty text right after it makes that reply
    // outdated without sending a newer request.
    w.getSymbolListByKeyword("n");
    w.getSymbolListByKeyword("");
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server().requests(searchPath).size(), 4u);
    EXPECT_TRUE(w.arrSearchSymbol.empty());

    // A failed search offers nothing and says nothing.
    for (const json& failure : {json{{"status", 500}}, json{{"body", {{"statusCode", 404}}}}}) {
        json reply = failure;
        reply["method"] = "POST";
        reply["path"] = searchPath;
        server().queue(reply);
        andWaitFor(searchPath, [&] { w.getSymbolListByKeyword("gold"); });
        EXPECT_TRUE(w.arrSearchSymbol.empty());
    }
    EXPECT_TRUE(toasts.shown.empty());
}

// The cut remembers its tab. The rows are moved by a paste or an undo only while that tab is
// selected; elsewhere both leave rows, table and marks as they were.
TEST_F(MarketWatchTabsTest, PasteAndUndoMoveRowsOnlyOnTheTabOfTheCutWhichKeepsItsMarksAcrossTabs) {
    MarketWatchController& w = start();
    clock->advance(MarketWatchController::storeDelayMs);
    const auto select = [&](int index) {
        w.selectedScriptIndex = index;
        w.retakeSelection();
    };
    // Waits for the rows and then lets the store delay pass, so that no rewrite from the load is
    // pending when the next step begins.
    const auto switchTo = [&](int tab) {
        w.selectTab(tab);
        ASSERT_TRUE(waitLoaded());
        clock->advance(MarketWatchController::storeDelayMs);
    };

    select(1);
    w.cutScript();
    switchTo(1);
    // The cut row as asked for through the function depends on the selected tab and hides the mark
    // here, while the plain field checked next still holds row 1.
    EXPECT_EQ(w.cutScriptIndex(), -1) << "the cut row is another tab's: none of these is marked";
    EXPECT_EQ(w.undoToIndex, 1);
    select(3);
    w.pasteScript();
    clock->advance(MarketWatchController::storeDelayMs);
    EXPECT_EQ(symbols(w.arrScript()), energy) << "another tab's rows never move";
    EXPECT_EQ(stored("2"), energy);
    EXPECT_EQ(w.undoFromIndex(), -1);

    switchTo(0);
    EXPECT_EQ(w.cutScriptIndex(), 1) << "the marks stay across a tab switch";
    select(4);
    w.pasteScript();
    QStringList moved = bullion;
    // Pasting with row 4 selected takes the cut row from 1 to 4, and the rows at 2 to 4 each move
    // up by one.
    moved.move(1, 4);
    EXPECT_EQ(symbols(w.arrScript()), moved);
    clock->advance(MarketWatchController::storeDelayMs);
    EXPECT_EQ(stored("1"), moved);

    switchTo(1);
    w.undoScript();
    EXPECT_EQ(symbols(w.arrScript()), energy);

    switchTo(0);
    // The mark still points to row 4, where the paste put the symbol, so the undo tried on the
    // other tab has not used it up.
    EXPECT_EQ(w.undoFromIndex(), 4) << "nothing undone on another tab";
    w.undoScript();
    EXPECT_EQ(symbols(w.arrScript()), bullion);
    // An undo clears the mark it worked from, so the same move cannot be undone twice.
    EXPECT_EQ(w.undoToIndex, -1);
    clock->advance(MarketWatchController::storeDelayMs);
    EXPECT_EQ(stored("1"), bullion);
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(MarketWatchTabsTest, TheMenusDeleteRemovesASymbolRowThroughItsTabSymbol) {
    MarketWatchController& w = start();
    const int row = w.rows.firstRowOf("SILVER26DECFUT");
    ASSERT_GE(row, 0);
    const auto entry = std::find_if(w.arrTabSymbol().begin(), w.arrTabSymbol().end(),
                                    [](const auto& s) { return s.symbol == "SILVER26DECFUT"; });
    ASSERT_NE(entry, w.arrTabSymbol().end());
    // Turned into text before the delete, because the iterator points into the list that the
    // delete changes.
    const std::string id = QString::number(entry->userTabSymbolId->toInt()).toStdString();
    andWaitFor(deletePath, [&] { w.deleteScriptRow(row); });
    EXPECT_EQ(server().requests(deletePath).back()["body"], R"({"userTabSymbolId":)" + id + "}");
    QStringList rest = bullion;
    rest.removeAll("SILVER26DECFUT");
    EXPECT_EQ(symbols(w.arrScript()), rest);
}

// Three ways of getting from a row to its tab symbol must all match by symbolName. Each case
// returns the userTabSymbolId it ended up with, so one comparison serves for all.
TEST_F(MarketWatchTabsTest, TheMenuAndTheReTakenSelectionFindARowsTabSymbolByItsSymbolName) {
    using SymbolData = MarketWatchController::SymbolData;
    const QString name = QStringLiteral("SILVER26DECFUT");
    struct Case {
        const char* what;
        // The userTabSymbolId of the tab symbol the action took for the row.
        std::function<std::optional<std::int64_t>(MarketWatchController&, int row)> picked;
    };
    const Case cases[] = {
        {"Script Info",
         [](MarketWatchController& w, int row) -> std::optional<std::int64_t> {
             // The opener is a static hook shared by all controllers. It is replaced by an empty
             // one so that no window opens, and set back to null before returning.
             MarketWatchController::scriptInfoOpener = [] {};
             w.openScriptInfo(row);
             MarketWatchController::scriptInfoOpener = nullptr;
             if (!w.selectedSymbolData || !w.selectedSymbolData->userTabSymbolId) return std::nullopt;
             return w.selectedSymbolData->userTabSymbolId->toInt();
         }},
        {"the re-taken selection",
         [](MarketWatchController& w, int row) -> std::optional<std::int64_t> {
             // Emptied first, so that an id found afterwards can only come from retakeSelection().
             w.selectedSymbolData.reset();
             w.selectedScriptIndex = row;
             w.retakeSelection();
             if (!w.selectedSymbolData || !w.selectedSymbolData->userTabSymbolId) return std::nullopt;
             return w.selectedSymbolData->userTabSymbolId->toInt();
         }},
        // Last: the stand-in keeps the tab without the symbol until the next test.
        {"Delete",
         [&](MarketWatchController& w, int row) -> std::optional<std::int64_t> {
             andWaitFor(deletePath, [&] { w.deleteScriptRow(row); });
             // The controller's pick shows only in the request it sent, whose body is recorded as
             // text and has to be parsed.
             const json body = json::parse(server().requests(deletePath).back()["body"].get<std::string>());
             return body["userTabSymbolId"].get<std::int64_t>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarketWatchController& w = start();
        // A copy: it is changed here and handed back through setTabSymbols(), while the rows stay
        // as the load made them.
        std::vector<SymbolData> tab = w.arrTabSymbol();
        const auto own =
            std::find_if(tab.begin(), tab.end(), [&](const SymbolData& s) { return s.symbolName == name; });
        ASSERT_NE(own, tab.end());
        ASSERT_TRUE(own->userTabSymbolId);
        // Taken before the insert below, which moves the elements and makes the iterator own
        // invalid.
        const std::int64_t ownId = own->userTabSymbolId->toInt();
        // The row's own tab symbol under a "symbol" of another text, behind one whose "symbol" is the
        // row's name but which is another contract.
        own->symbol = QStringLiteral("SILVER DEC");
        SymbolData decoy = *own;
        decoy.symbolName = QStringLiteral("SILVER26DECFUT-X");
        decoy.symbol = name;
        decoy.userTabSymbolId = Num::integer(ownId + 1000);
        // Placed in front, so a search by the symbol field would meet the decoy first and return
        // ownId + 1000 instead of ownId.
        tab.insert(tab.begin(), decoy);
        w.setTabSymbols(std::move(tab));
        const int row = w.rows.firstRowOf(name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(c.picked(w, row), ownId);
    }
}

}  // namespace

}  // namespace market_watch_tabs_test

/*
 * Checks how raw quote frames that pile up for a receiver collapse into fewer messages. Frames go
 * in through take(), which keeps waiting quotes by symbol, and next() hands out one message at a
 * time until nothing waits. Each frame carries its own number as the volume, so a handed-out
 * message is turned into a short line that shows which frame survived and which one it brings as
 * the previous quote. The expected lines, together with the merged and dropped counts, account for
 * each frame taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/QuoteBacklog.h"
#include "support/Printers.h"

namespace quote_backlog_test {

namespace {

// A stream message for `symbol`; its volume numbers it, so what is handed out shows which one it is.
QByteArray frame(const char* symbol, int number, const char* ltp, const char* status = "true", const char* more = "") {
    // The status, the price and the extra fields are pasted in without quotes, so the parser sees
    // them exactly as written: 2450 and 2450.0 stay different kinds of number, and a status of
    // null is possible.
    return QByteArray("{\"status\":") + status + R"(,"message":"","data":{"symbol":")" + symbol + R"(","ltp":)" + ltp +
           R"(,"volume":)" + QByteArray::number(number) + more + "}}";
}

// The leading comma is needed because this text is pasted right after the volume, inside the data
// object.
const char* withDepth = R"(,"depth":{"buy":[{"price":99,"quantity":5}],"sell":[]})";

// What a receiver is handed, in a line: the message's number, its status when not live, the number of
// the quote it brings as the previous one, whether the price moved among the merged ones, its depth.
std::string handed(const QuoteBacklog::Message& m) {
    // The data and its volume are read unchecked, so a message passed in here must have both.
    std::string line = m.data->symbol.toStdString() + " #" + std::to_string(m.data->volume->toInt());
    if (!m.isLive()) line += " not live";
    if (m.previousData) line += " after #" + std::to_string(m.previousData->volume->toInt());
    if (m.ltpChangedMeanwhile) line += " moved";
    if (m.data->depth) line += " depth";
    return line;
}

std::vector<std::string> drain(QuoteBacklog& backlog) {
    std::vector<std::string> out;
    while (std::optional<QuoteBacklog::Message> m = backlog.next()) out.push_back(handed(*m));
    return out;
}

TEST(QuoteBacklogTest, WaitingQuotesAreMergedPerSymbolAsApplyingEachWouldLeaveThem) {
    // Frames that never come out on their own count as merged, and those refused as dropped. In
    // the first case five frames give three messages, two merged and none dropped.
    struct Case {
        const char* name;
        std::vector<QByteArray> frames;
        std::vector<std::string> handedOut;
        std::uint64_t merged;
        std::uint64_t dropped;
    };
    // The previous quote is the live one just before the newest, while a price move anywhere among
    // the merged ones sticks. Prices 100, 101, 101, 101, 101 give #5 after #4, still marked as
    // moved because of the first step. Quotes that are not live take no part in this: live 100,
    // false 105, live 100 gives #3 after #1 without a move. Among themselves they just replace
    // each other, so #5 pushes out #4 and brings no previous quote.
    const Case cases[] = {
        {"interleaved symbols, in the order each first came",
         {frame("GOLD", 1, "100"), frame("SILVER", 2, "50"), frame("GOLD", 3, "101"), frame("CRUDE", 4, "70"),
          frame("SILVER", 5, "50")},
         {"GOLD #3 after #1 moved", "SILVER #5 after #2", "CRUDE #4"},
         2,
         0},
        {"one symbol five times: the newest whole, its depth gone with it, the price having moved early on",
         {frame("GOLD", 1, "100"), frame("GOLD", 2, "101"), frame("GOLD", 3, "101"),
          frame("GOLD", 4, "101", "true", withDepth), frame("GOLD", 5, "101")},
         {"GOLD #5 after #4 moved"},
         4,
         0},
        {"the depth of the newest",
         {frame("GOLD", 1, "100"), frame("GOLD", 2, "100", "true", withDepth)},
         {"GOLD #2 after #1 depth"},
         1,
         0},
        {"a price that moves and comes back",
         {frame("GOLD", 1, "100"), frame("GOLD", 2, "101"), frame("GOLD", 3, "100")},
         {"GOLD #3 after #2 moved"},
         2,
         0},
        {"a price that stays, once whole and once real",
         {frame("GOLD", 1, "2450"), frame("GOLD", 2, "2450.0")},
         {"GOLD #2 after #1"},
         1,
         0},
        {"a status-false message after a live one waits behind it",
         {frame("GOLD", 1, "100"), frame("GOLD", 2, "105", "false")},
         {"GOLD #1", "GOLD #2 not live"},
         0,
         0},
        {"a live one after them takes the live one's place and makes the other moot",
         {frame("GOLD", 1, "100"), frame("GOLD", 2, "105", "false"), frame("GOLD", 3, "100")},
         {"GOLD #3 after #1"},
         2,
         0},
        {"a status-false message before any live one",
         {frame("GOLD", 1, "105", "false"), frame("SILVER", 2, "50"), frame("GOLD", 3, "100"),
          frame("GOLD", 4, "99", "false"), frame("GOLD", 5, "98", "null")},
         {"GOLD #3", "GOLD #5 not live", "SILVER #2"},
         2,
         0},
        {"unreadable frames and one without data",
         {frame("GOLD", 1, "100"), "not json", R"({"status":true,"message":"no data"})",
          R"({"status":true,"data":{"symbol":"GOLD","ltp":"abc","bid":"x"}})", "[1]", frame("GOLD", 2, "101")},
         {"GOLD #2 after #1 moved"},
         1,
         4},
        {"a newer one that reads but for a field of the wrong kind leaves the waiting one in place",
         {frame("GOLD", 1, "100"), frame("GOLD", 2, "101", "true", R"(,"bid":"x")")},
         {"GOLD #1"},
         0,
         1},
    };
    // Each case gets a backlog of its own, so the counts start from zero and no symbol is left
    // over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuoteBacklog backlog;
        for (const QByteArray& f : c.frames) backlog.take(f);
        // Draining has to come before the emptiness check, and the counts are read afterwards to
        // show that handing out does not change what was taken, merged or dropped.
        EXPECT_EQ(drain(backlog), c.handedOut);
        EXPECT_TRUE(backlog.isEmpty());
        EXPECT_EQ(backlog.counts().taken, c.frames.size());
        EXPECT_EQ(backlog.counts().merged, c.merged);
        EXPECT_EQ(backlog.counts().dropped, c.dropped);
        // Every message is handed out, merged away or dropped.
        EXPECT_EQ(c.handedOut.size() + c.merged + c.dropped, c.frames.size());
    }
}

TEST(QuoteBacklogTest, ASymbolHandedOutWaitsAgainBehindTheOthersAndNeverBringsWhatWasHandedOut) {
    QuoteBacklog backlog;
    backlog.take(frame("GOLD", 1, "100"));
    backlog.take(frame("SILVER", 2, "50"));
    ASSERT_EQ(backlog.symbolsWaiting(), 2u);
    // The result is dereferenced without a check, which the assertion above on two waiting symbols
    // makes sound.
    EXPECT_EQ(handed(*backlog.next()), "GOLD #1");

    // GOLD lost its place when #1 went out, so #3 queues behind SILVER. #4 then merges with #3 and
    // names it as the previous quote, not #1, which a receiver has already had.
    backlog.take(frame("GOLD", 3, "101"));
    backlog.take(frame("GOLD", 4, "102"));
    EXPECT_EQ(drain(backlog), (std::vector<std::string>{"SILVER #2", "GOLD #4 after #3 moved"}));

    // The live part of a symbol handed out, the rest still waiting: a newer live one comes after it.
    backlog.take(frame("GOLD", 5, "100"));
    // After #5 goes out, #6 is all that waits for GOLD. The live #7 makes it moot, and since #5 is
    // gone there is nothing to bring as a previous quote.
    backlog.take(frame("GOLD", 6, "100", "false"));
    EXPECT_EQ(handed(*backlog.next()), "GOLD #5");
    backlog.take(frame("GOLD", 7, "100"));
    EXPECT_EQ(drain(backlog), (std::vector<std::string>{"GOLD #7"}));
}

TEST(QuoteBacklogTest, ClearedItHoldsNothingAndTakesQuotesAfresh) {
    QuoteBacklog backlog;
    backlog.take(frame("GOLD", 1, "100"));
    backlog.take(frame("SILVER", 2, "50"));
    backlog.clear();
    EXPECT_TRUE(backlog.isEmpty());
    EXPECT_FALSE(backlog.next());

    // SILVER now comes first although GOLD led before the clearing, so no old order is kept. #3
    // costs 51 where #2 cost 50, yet no move is reported, so no old quote is compared with either.
    backlog.take(frame("SILVER", 3, "51"));
    backlog.take(frame("GOLD", 4, "101"));
    backlog.take(frame("SILVER", 5, "51"));
    EXPECT_EQ(drain(backlog), (std::vector<std::string>{"SILVER #5 after #3", "GOLD #4"}));
}

}  // namespace

}  // namespace quote_backlog_test

/*
 * Checks the figures in the report replies against sums worked out here from the raw order book,
 * and checks the change-log replies against changes the test has just made. The fixture places
 * orders as client1 and then signs in as master1, who asks for the reports. The book is fetched
 * only after the orders are in, and `bookFigures` reduces it to one user's profit, brokerage and
 * trade ids for a period. Each reply is then compared with those sums, and `value` makes a missing
 * figure fail its comparison. Days are local throughout, for the book's trades as well as for the
 * periods sent.
 */
#include <QDate>
#include <QDateTime>
#include <cmath>
#include <map>
#include <set>

#include "model/accountSummaryNewListModelClass.h"
#include "model/alluserWiseProfitandLossModelClass.h"
#include "model/backOfficeActivityReportListModelClass.h"
#include "model/commonModelClass.h"
#include "model/settelementListModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/userLogListModelClass.h"
#include "model/userWiseProfitLossSummaryModelClass.h"
#include "net/AllApiCallService.h"
#include "support/SessionTest.h"

namespace report_stand_in_test {

// The reports against the stand-in: their figures come from the same order book as the trade list,
// and the change logs hold what the accounts and settings calls changed.

namespace {

using S = AllApiCallService;
using nlohmann::json;

// client1 (user 8) of master1 (user 4); RELIANCE26DECFUT (NSE, 500 units a lot) is a symbol the demo's
// history never has client1 trade.
constexpr std::int64_t kMaster1 = 4;
constexpr std::int64_t kClient1 = 8;
// Made no changes and had none made to it in the change-log test, so asking for its entries must
// give an empty list.
constexpr std::int64_t kClient2 = 9;
const Num kNse = Num::integer(2);
// Has to name the same symbol as the text RELIANCE26DECFUT: quotes are set by name, while orders
// and report rows carry this id.
constexpr std::int64_t kReliance = 2106;
constexpr std::int64_t kRelianceLot = 500;

QString dayText(QDate d) { return d.toString("yyyy-MM-dd"); }

// The conversion to local time comes before the date is taken, because periods are built from the
// local current date. At UTC+5:30, a trade at 20:00 UTC on 1 December belongs to 2 December.
QDate localDayOf(const json& isoText) {
    return QDateTime::fromString(QString::fromStdString(isoText.get<std::string>()), Qt::ISODateWithMs)
        .toLocalTime()
        .date();
}

// What the book says one user realised between two local days (an invalid day: no bound there).
struct BookFigures {
    double profitLoss = 0;
    double brokerage = 0;
    // A set, so it compares equal to the ids gathered from report rows whatever order the rows
    // come in.
    std::set<std::int64_t> tradeIds;
};

// Both bounds are inclusive, so passing today twice selects exactly one day. The default dates are
// invalid and therefore leave the period open, which gives the all-time figures.
BookFigures bookFigures(const json& book, std::int64_t userId, QDate from = {}, QDate to = {}) {
    BookFigures f;
    for (const json& t : book.value("trades", json::array())) {
        if (t.value("userId", 0) != userId) continue;
        const QDate day = localDayOf(t["executionDateTime"]);
        // The bounds are tested separately, so a period may be open on one side only.
        if ((from.isValid() && day < from) || (to.isValid() && day > to)) continue;
        f.profitLoss += t.value("profitLoss", 0.0);
        // Brokerage is kept beside the profit and not taken off it; a caller that wants the net
        // result subtracts it itself.
        f.brokerage += t.value("brokerage", 0.0);
        f.tradeIds.insert(t.value("tradeId", 0));
    }
    return f;
}

// Returns 0 both when the user has no position in the symbol and when the position is flat, so
// callers cannot tell the two apart.
double units(const json& book, std::int64_t userId, std::int64_t symbolId) {
    for (const json& p : book.value("positions", json::array())) {
        if (p.value("userId", 0) == userId && p.value("symbolId", 0) == symbolId) return p.value("units", 0.0);
    }
    return 0;
}

// NaN compares false with everything, so an absent figure fails EXPECT_NEAR and EXPECT_GT.
// Returning 0 would let it pass wherever the expected figure is 0.
double value(const std::optional<Num>& n) { return n ? n->toDouble() : std::nan(""); }

class ReportStandInTest : public SessionTest {
protected:
    // client1's market order of RELIANCE26DECFUT at the price the quote is set to.
    std::int64_t tradeReliance(const char* side, double lots, double ltp) {
        // The quote is set before the order goes out, since a market order takes its price from
        // the quote of that moment.
        server().quotePrice("RELIANCE26DECFUT", ltp);
        const auto reply = await<S::TradeExecuteModel>([&](auto done) {
            // The size is passed both in lots and in units: two lots go out as 2 and 2 * 500 =
            // 1000.
            calls.tradeCall(kNse, false, kRelianceLot, "market", "intraday", 0.0, 0.0, lots, 0.0, lots * kRelianceLot,
                            Num::integer(kReliance), side, &context, done);
        });
        // EXPECT is used because ASSERT needs a function that returns void. After a failure the
        // method goes on and returns 0 as the trade id.
        EXPECT_TRUE(reply && reply->isSuccess() && reply->data && reply->data->tradeId);
        return reply && reply->data && reply->data->tradeId ? reply->data->tradeId->toInt() : 0;
    }

    // client1 buys two lots and sells one at a higher price: a realised profit today.
    std::int64_t tradeAndCloseHalf() {
        signIn("client1");
        // Starting flat matters: with an older holding the sale could close units bought at
        // another price, and the expected profit of one lot would no longer hold.
        EXPECT_EQ(units(server().orders(), kClient1, kReliance), 0.0) << "client1 already holds the symbol";
        tradeReliance("buy", 2, 1400.0);
        // Only the sale's id is kept, as it is the trade that realises the profit; the buy merely
        // opens the position.
        const std::int64_t closing = tradeReliance("sell", 1, 1425.0);
        // Callers continue as master1 after this, so the report calls that follow are made in the
        // master's session.
        signIn("master1");
        return closing;
    }

    std::optional<S::AccountSummaryNewListModel> accountSummary(const QString& from, const QString& to,
                                                                std::optional<Num> userId) {
        return await<S::AccountSummaryNewListModel>([&](auto done) {
            calls.accountSummaryNewListCall(1, from, to, std::nullopt, std::nullopt, "", userId, &context, done);
        });
    }
};

TEST_F(ReportStandInTest, TheProfitAndLossReportsAgreeWithTheBookOnOneClientsRealisedResult) {
    // Clears what earlier tests traded, which the flat start demanded by `tradeAndCloseHalf`
    // depends on.
    server().reset();
    const std::int64_t closing = tradeAndCloseHalf();
    // Fetched after both orders; a copy taken earlier would lack the two trades and every sum
    // below would be short.
    const json book = server().orders();
    const QDate today = QDate::currentDate();
    const BookFigures allTime = bookFigures(book, kClient1);
    const BookFigures ofToday = bookFigures(book, kClient1, today, today);

    // The closing sale realised its own part, which every figure below includes.
    double closed = std::nan("");
    // `closed` starts as NaN, so if the sale is not in the book the check below fails instead of
    // comparing with 0.
    for (const json& t : book["trades"]) {
        if (t.value("tradeId", 0) == closing) closed = t.value("profitLoss", 0.0);
    }
    // 25 a unit on 500 units is 12500, and the tolerance of 0.2 * 500 = 100 accepts 12400 to
    // 12600.
    ASSERT_NEAR(closed, (1425.0 - 1400.0) * kRelianceLot, 0.2 * kRelianceLot);  // bid less ask, a tick off
    ASSERT_TRUE(ofToday.tradeIds.count(closing));

    // The account report: one row per symbol traded today, its trades those of the book.
    const auto account = accountSummary(dayText(today), dayText(today), Num::integer(kClient1));
    ASSERT_TRUE(account && account->isSuccess());
    double accountTotal = 0;
    std::set<std::int64_t> accountTrades;
    for (const auto& row : account->data) {
        EXPECT_EQ(row.userId->toInt(), kClient1);
        accountTotal += value(row.profitLoss);
        for (const auto& t : row.tradeData) accountTrades.insert(t.id->toInt());
        if (row.symbolId->toInt() == kReliance) {
            EXPECT_EQ(row.totalQuantity->toDouble(), kRelianceLot);  // one lot left open
            ASSERT_EQ(row.positionData.size(), 1u);
            // client1 has no other trades in this symbol, so the row's whole profit is that of the
            // one sale.
            EXPECT_NEAR(value(row.profitLoss), closed, 0.005);
        }
    }
    EXPECT_EQ(accountTrades, ofToday.tradeIds);
    EXPECT_NEAR(accountTotal, ofToday.profitLoss, 0.01);

    // The user-wise report of a client is the client itself, over all time.
    const auto userWise = await<S::UserWiseProfitLossSummaryModel>(
        [&](auto done) { calls.userWiseProfitLossListCall(Num::integer(kClient1), &context, done); });
    ASSERT_TRUE(userWise && userWise->isSuccess());
    ASSERT_EQ(userWise->data.size(), 1u);
    EXPECT_NEAR(value(userWise->data[0].profitLoss), allTime.profitLoss, 0.01);
    EXPECT_NEAR(value(userWise->data[0].brokerageTotal), allTime.brokerage, 0.01);

    // The master's user-wise rows are its clients; client1's carries the same figure and its open lot.
    const auto byMaster = await<S::UserWiseProfitLossSummaryModel>(
        [&](auto done) { calls.userWiseProfitLossListCall(Num::integer(kMaster1), &context, done); });
    ASSERT_TRUE(byMaster && byMaster->isSuccess());
    bool seen = false;
    for (const auto& row : byMaster->data) {
        if (row.userId->toInt() != kClient1) continue;
        seen = true;
        EXPECT_NEAR(value(row.profitLoss), allTime.profitLoss, 0.01);
        int reliance = 0;
        for (const auto& p : row.childUserDataPosition) reliance += p.symbolId->toInt() == kReliance ? 1 : 0;
        EXPECT_EQ(reliance, 1);
    }
    EXPECT_TRUE(seen);

    // Every user of the master's down-line, over today and over all time.
    const struct {
        const char* name;
        QString from;
        QString to;
        // The all-time figure goes with empty date texts, the figure of today with today as both
        // bounds.
        double expected;
    } periods[] = {{"today", dayText(today), dayText(today), ofToday.profitLoss},
                   {"no period", "", "", allTime.profitLoss}};
    for (const auto& period : periods) {
        SCOPED_TRACE(period.name);
        const auto all = await<S::AllUserWiseProfitAndLossModel>([&](auto done) {
            calls.userWiseProfitLossListCallNewWithDates(Num::integer(kMaster1), period.from, period.to, &context,
                                                         done);
        });
        ASSERT_TRUE(all && all->isSuccess());
        int rows = 0;
        for (const auto& row : all->data) {
            if (row.userId->toInt() != kClient1) continue;
            // Counted so that a missing row fails as well as a repeated one; the comparison inside
            // the loop alone would pass with no row at all.
            ++rows;
            EXPECT_NEAR(value(row.profitLoss), period.expected, 0.01);
        }
        EXPECT_EQ(rows, 1);
    }

    // The settlement of today lists client1 once, on the side its result falls.
    const auto settlement = await<S::SettlementListModel>([&](auto done) {
        calls.settelementListCall(dayText(today), dayText(today), &context, done, Num::integer(kClient1));
    });
    ASSERT_TRUE(settlement && settlement->isSuccess() && settlement->data && settlement->meta);
    const auto& data = *settlement->data;
    ASSERT_EQ(data.profit.size() + data.loss.size(), 1u);
    const auto& line = data.profit.empty() ? data.loss[0] : data.profit[0];
    // Only a result below zero belongs to the loss side, so a result of exactly 0 is expected
    // under profit.
    EXPECT_EQ(data.profit.empty(), ofToday.profitLoss < 0);
    EXPECT_NEAR(value(line.profitLoss), ofToday.profitLoss, 0.01);
    EXPECT_EQ(settlement->meta->totalProfitCount, static_cast<std::int64_t>(data.profit.size()));
    // The side of the line follows the result before brokerage, while the total and its status
    // follow the net. A profit of 100 with brokerage of 150 stays on the profit side, yet the
    // total is 50 and the status 0.
    const double net = ofToday.profitLoss - ofToday.brokerage;
    // The total carries no sign; whether it is a gain or a loss can be read only from `plStatus`.
    EXPECT_NEAR(value(data.myPLTotal), std::abs(net), 0.02);
    EXPECT_EQ(data.plStatus, net >= 0 ? 1 : 0);
}

// A master's row for its admin: its own realised figures (it never trades) apart from its clients'
// totals, and a quote snapshot every position finds by its symbol id.
TEST_F(ReportStandInTest, AProfitAndLossRowKeepsItsOwnFiguresApartFromItsDownlinesAndSnapshotsItsSymbols) {
    signIn("admin1");
    const json book = server().orders();
    BookFigures downline;
    // master1's tree: itself, client1..client3 and client24..client33 (users 39 to 48).
    std::vector<std::int64_t> tree{kMaster1, kClient1, kClient2, std::int64_t{10}};
    // Adds ten ids to the four above, fourteen users in all. The master is among them, which
    // leaves the sums equal to its clients' as long as it has no trades.
    for (std::int64_t id = 39; id <= 48; ++id) tree.push_back(id);
    for (std::int64_t id : tree) {
        const BookFigures f = bookFigures(book, id);
        downline.profitLoss += f.profitLoss;
        downline.brokerage += f.brokerage;
    }
    // Without this the brokerage comparison could pass by matching 0 with 0.
    ASSERT_NE(downline.brokerage, 0.0) << "the demo's history has master1's clients trade";

    const auto reply = await<S::UserWiseProfitLossSummaryModel>(
        [&](auto done) { calls.userWiseProfitLossListCall(std::nullopt, &context, done); });
    ASSERT_TRUE(reply && reply->isSuccess());
    const userWiseProfitLossSummaryModelClass::UserWiseProfitLossData* master = nullptr;
    // The pointer refers into `reply->data`, so the loop must bind rows by reference and `reply`
    // must outlive `master`.
    for (const auto& row : reply->data) master = row.userId->toInt() == kMaster1 ? &row : master;
    ASSERT_NE(master, nullptr);
    EXPECT_NEAR(value(master->profitLoss), bookFigures(book, kMaster1).profitLoss, 0.01);
    EXPECT_NEAR(value(master->brokerageTotal), bookFigures(book, kMaster1).brokerage, 0.01);
    EXPECT_NEAR(value(master->childUserProfitLossTotal), downline.profitLoss, 0.01);
    EXPECT_NEAR(value(master->childUserBrokerageTotal), downline.brokerage, 0.01);

    // An empty list would skip the loop and leave the snapshot unchecked.
    ASSERT_FALSE(master->childUserDataPosition.empty());
    for (const auto& position : master->childUserDataPosition) {
        SCOPED_TRACE(position.symbolName.value_or("?").toStdString());
        int found = 0;
        for (const auto& entry : master->symbolData) {
            if (!entry.id || entry.id->toInt() != position.symbolId->toInt()) continue;
            ++found;
            EXPECT_GT(value(entry.ask), value(entry.bid));
        }
        // Exactly one entry per position: zero would leave it without a quote, two would make the
        // lookup by id ambiguous.
        EXPECT_EQ(found, 1);
    }
}

TEST_F(ReportStandInTest, APeriodKeepsOnlyTheTradesExecutedInIt) {
    server().reset();
    tradeAndCloseHalf();
    const json book = server().orders();
    const QDate today = QDate::currentDate();
    const struct {
        const char* name;
        QDate from;
        QDate to;
    } periods[] = {
        {"all", {}, {}},
        {"today", today, today},
        {"yesterday", today.addDays(-1), today.addDays(-1)},
        {"a past fortnight", today.addDays(-20), today.addDays(-7)},
        {"next week", today.addDays(7), today.addDays(13)},
    };
    // Filled by the "all" period, which therefore has to stay first in the table; the later
    // periods compare their row count with it.
    std::size_t allRows = 0;
    for (const auto& period : periods) {
        SCOPED_TRACE(period.name);
        const BookFigures expected = bookFigures(book, kClient1, period.from, period.to);
        const auto reply = accountSummary(period.from.isValid() ? dayText(period.from) : "",
                                          period.to.isValid() ? dayText(period.to) : "", Num::integer(kClient1));
        ASSERT_TRUE(reply && reply->isSuccess());
        std::set<std::int64_t> trades;
        for (const auto& row : reply->data) {
            EXPECT_FALSE(row.tradeData.empty());  // a symbol without trades in the period has no row
            for (const auto& t : row.tradeData) trades.insert(t.id->toInt());
        }
        // For a period without trades both sets are empty, and the row check above then requires
        // that there are no rows either.
        EXPECT_EQ(trades, expected.tradeIds);
        if (!period.from.isValid()) {
            allRows = reply->data.size();
        } else {
            // Strictly fewer, so client1 must have at least one symbol that it traded only outside
            // the period.
            EXPECT_LT(reply->data.size(), allRows);
        }

        const auto all = await<S::AllUserWiseProfitAndLossModel>([&](auto done) {
            calls.userWiseProfitLossListCallNewWithDates(Num::integer(kClient1),
                                                         period.from.isValid() ? dayText(period.from) : "",
                                                         period.to.isValid() ? dayText(period.to) : "", &context, done);
        });
        ASSERT_TRUE(all && all->isSuccess());
        // Unlike the account report, this one still gives the client its single row when the
        // period holds no trades, with a figure of 0.
        ASSERT_EQ(all->data.size(), 1u);
        EXPECT_NEAR(value(all->data[0].profitLoss), expected.profitLoss, 0.01);
    }
}

TEST_F(ReportStandInTest, TheChangeLogsHoldTheAccountAndSettingsChangesByType) {
    // The row counts below are exact, so changes logged by earlier tests must be gone first.
    server().reset();
    signIn("master1");
    // The view-only change is made before the leverage change, and the newest-first expectations
    // below rely on that order. It is sent as "viewOnly" but listed under "view_only".
    const auto viewOnly = await<S::CommonModel>([&](auto done) {
        calls.userChangeStatusCall({{"userId", kClient1}, {"viewOnly", true}, {"logStatus", "viewOnly"}}, &context,
                                   done);
    });
    ASSERT_TRUE(viewOnly && viewOnly->isSuccess());
    const auto leverage = await<S::CommonModel>(
        [&](auto done) { calls.updateLeverageCall(3, Num::integer(kClient1), &context, done); });  // "1:5"
    ASSERT_TRUE(leverage && leverage->isSuccess());
    // The margin update needs the id of client1's margin record for this symbol, so the record is
    // looked up first and its id checked before it is dereferenced.
    const auto margins = await<S::TradeMarginListModel>([&](auto done) {
        calls.userTradeMarginListCall(kNse, 1, "RELIANCE26DECFUT", Num::integer(kClient1), &context, done);
    });
    ASSERT_TRUE(margins && margins->isSuccess() && margins->data.size() == 1u &&
                margins->data[0].userWiseSymbolMarginId);
    const auto margin = await<S::CommonModel>([&](auto done) {
        calls.updateTaradeMargin(1, {*margins->data[0].userWiseSymbolMarginId}, Num::integer(7), std::nullopt,
                                 Num::integer(kClient1), &context, done);
    });
    ASSERT_TRUE(margin && margin->isSuccess());

    const QString today = dayText(QDate::currentDate());
    const QString tomorrow = dayText(QDate::currentDate().addDays(1));
    // An empty `logStatus`, date or user id leaves that filter off. The margin change appears in
    // none of these lists, not even the unfiltered one; it is expected in the back-office report
    // further down.
    const struct {
        const char* logStatus;
        std::optional<std::int64_t> userId;
        QString from;
        QString to;
        std::vector<const char*> types;  // newest first
    } userLogCases[] = {
        {"view_only", kClient1, "", "", {"view_only"}},
        {"leverage", std::nullopt, today, today, {"leverage"}},
        {"", std::nullopt, "", "", {"leverage", "view_only"}},
        {"bet", std::nullopt, "", "", {}},
        {"", kClient2, "", "", {}},
        {"", std::nullopt, tomorrow, tomorrow, {}},
    };
    for (const auto& c : userLogCases) {
        SCOPED_TRACE(std::string(c.logStatus) + " " + c.from.toStdString());
        std::optional<Num> userId;
        if (c.userId) userId = Num::integer(*c.userId);
        const auto reply = await<S::UserLogListModel>(
            [&](auto done) { calls.userLogsListCall(1, c.from, c.to, c.logStatus, userId, &context, done); });
        ASSERT_TRUE(reply && reply->isSuccess());
        // An ASSERT, because the loop indexes the reply by the expected count and would run past
        // the end of a shorter one.
        ASSERT_EQ(reply->data.size(), c.types.size());
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            const auto& entry = reply->data[i];
            EXPECT_EQ(entry.logStatus, QString(c.types[i]));
            EXPECT_EQ(entry.userId->toInt(), kClient1);
            EXPECT_EQ(entry.updatedBy->toInt(), kMaster1);
            if (QString(c.types[i]) == "view_only") {
                EXPECT_EQ(entry.viewOnly, true);
                EXPECT_EQ(entry.oldViewOnly, false);
            } else {
                // The call sent 3, the choice for "1:5"; the log holds the resulting 5, not the
                // number sent.
                EXPECT_EQ(value(entry.leverage), 5.0);
            }
        }
    }

    const struct {
        const char* logStatus;
        std::size_t count;
    } backOfficeCases[] = {{"trade_margin_activity", 1}, {"", 1}, {"group_activity", 0}};
    for (const auto& c : backOfficeCases) {
        SCOPED_TRACE(c.logStatus);
        const auto reply = await<S::BackOfficeActivityReportListModel>([&](auto done) {
            calls.backOfficeActivityReportListCall(1, today, today, c.logStatus, Num::integer(kClient1), &context,
                                                   done);
        });
        ASSERT_TRUE(reply && reply->isSuccess());
        ASSERT_EQ(reply->data.size(), c.count);
        // The first row may be read only where one is expected; the "group_activity" reply is
        // empty.
        if (c.count == 1) {
            EXPECT_EQ(reply->data[0].symbolName.text(), std::optional<std::string_view>("RELIANCE26DECFUT"));
            // The same 7 that was passed to `updateTaradeMargin` above.
            EXPECT_EQ(reply->data[0].tradeMargin.number()->toDouble(), 7.0);
        }
    }
}

}  // namespace

}  // namespace report_stand_in_test

/*
 * Drives a registered position list through thousands of random trade events and quotes, then
 * compares its running totals with two sums worked out from its rows. Events travel as JSON
 * through the dispatcher, while quotes are handed to the controller directly. A plain vector of
 * symbol ids mirrors the rows that should be present, so an operation that adds or removes a row
 * has to update both.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "model/NumText.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionValuation.h"

namespace position_totals_test {

using Js = nlohmann::json;
using positionModelClass::positionListData;

namespace {

// Net Position's totals move by each changed row's difference. After thousands of events and quotes
// on large figures they still show what a sum over the rows shows, and stay within a millionth of the
// exact sum (prices are whole quarters, a tick every double holds exactly, and quantities are whole,
// so M2M, worked on the prices as received, is a whole number of quarters and OUR, at 20 %, of
// twentieths: the exact sum is counted in those).
TEST(PositionTotalsTest, TotalsMovedByEachChangeEqualASumOverTheRowsAfterALongRun) {
    tradeEventTargets::clear();
    QTemporaryDir dir;
    auto core = std::make_unique<AppCore>(testSettings(dir));
    TradeEventDispatcher dispatcher(*core);
    dispatcher.setSubscribeAll([] {});
    // Ties net position events to the controller type; the instance put in the registry next is
    // the one whose rows they edit.
    tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
    auto* list = core->registry().put(std::make_unique<PositionController>(std::make_shared<FakeTimeSource>()));
    // Putting the controller in the registry starts its first load. Waiting for the end keeps that
    // load's outcome from landing in the middle of the run.
    ASSERT_TRUE(waitUntil([&] { return !list->isApplyLoading(); }));

    // A fixed seed makes a failure repeatable. Ranges are taken with % because the standard fixes
    // the raw mt19937 sequence, but not what the library's distributions make of it.
    std::mt19937 random(2024);
    // Both bounds count quarters, and the upper one is excluded: quarters(200'000, 360'000) gives
    // 50000.00 to 89999.75.
    const auto quarters = [&](int from, int to) {
        return (from + static_cast<int>(random() % static_cast<unsigned>(to - from))) / 4.0;
    };
    const auto position = [&](std::int64_t id) {
        const double price = quarters(200'000, 360'000);
        return Js{{"symbolId", id},
                  {"symbolName", "P" + std::to_string(id)},
                  {"totalQuantity", static_cast<int>(random() % 20001) - 10000},
                  {"price", price},
                  {"bid", price + quarters(-8'000, 8'000)},
                  {"ask", price + quarters(-8'000, 8'000)},
                  {"profitAndLossSharing", 20}};
    };
    std::vector<positionListData> loaded;
    std::vector<std::int64_t> held;
    for (std::int64_t id = 1; id <= 300; ++id) {
        loaded.push_back(
            positionListData::fromJson(*json::Parser().parseObject(QByteArray::fromStdString(position(id).dump()))));
        held.push_back(id);
    }
    list->takeRows(std::move(loaded));
    std::int64_t nextId = 301;
    const auto event = [&](const Js& part) {
        dispatcher.handle(QByteArray::fromStdString(
            Js{{"trade", {{"tradeId", 1}, {"status", "executed"}}}, {"position", part}}.dump()));
    };
    json::Parser parser;
    // Of ten draws two insert, three replace, one removes by id, one closes and three quote. Below
    // 50 rows a step inserts whatever was drawn, so held never empties and the remainder by its
    // size stays defined.
    for (int step = 0; step < 6000; ++step) {
        const int op = static_cast<int>(random() % 10);
        const std::size_t at = random() % held.size();
        if (op < 2 || held.size() < 50) {
            held.push_back(nextId);
            event({{"data", position(nextId++)}});
        } else if (op < 5) {
            event({{"data", position(held[at])}});
        } else if (op < 6) {
            event({{"symbolId", held[at]}});
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (op < 7) {
            // positionStatus 1 takes the row out even though full figures come with it.
            event({{"data", position(held[at])}, {"positionStatus", 1}});
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            const double bid = quarters(192'000, 368'000);
            const Js quote{
                {"status", true},
                {"data",
                 {{"symbol", "P" + std::to_string(held[at])}, {"bid", bid}, {"ask", bid + 0.25}, {"ltp", bid}}}};
            list->listenPositionScriptFromSocket(
                SocketService::Message::fromJson(*parser.parseObject(QByteArray::fromStdString(quote.dump()))));
        }
    }
    finishTurn();  // the quotes' totals are shown once per turn
    ASSERT_EQ(list->arrPosition().size(), held.size());

    std::int64_t m2mQuarters = 0;
    std::int64_t ourTwentieths = 0;
    for (const positionListData& r : list->arrPosition()) {
        // Rounding each row to whole units drops its double error before adding: an M2M of 0.25
        // counts as 1 quarter, an OUR of -0.05 as -1 twentieth.
        m2mQuarters += std::llround(r.m2m.toDouble() * 4);
        ourTwentieths += std::llround(r.ourShare.toDouble() * 20);
    }
    const positionValuation::Totals summed = positionValuation::totals(list->arrPosition());
    EXPECT_EQ(numText::fixed2(list->totalM2M()), numText::fixed2(summed.m2m));
    EXPECT_EQ(numText::fixed2(list->totalOur()), numText::fixed2(summed.our));
    EXPECT_NEAR(list->totalM2M(), static_cast<double>(m2mQuarters) / 4, 1e-6);
    EXPECT_NEAR(list->totalOur(), static_cast<double>(ourTwentieths) / 20, 1e-6);
    EXPECT_GT(std::abs(list->totalM2M()), 1e6) << "figures large enough for rounding to tell";

    // The controller goes while core still lives; the targets are cleared because they outlast the
    // test.
    core->registry().clear();
    tradeEventTargets::clear();
}

}  // namespace

}  // namespace position_totals_test

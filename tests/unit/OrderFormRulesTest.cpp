/*
 * Runs the order form's rule functions over tables of cases: a typed quantity gives lots, a lot
 * edit rewrites the quantity, a lot count decides whether an order may go, and the watch order's
 * type and prices follow from what was typed. The Rules value passed in selects each window's
 * behaviour, including which of the two sizes in LotSizes is used, the quote's first or the
 * record's second. The functions get all their input as arguments, so the cases share no state and
 * may stand in any order.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/Printers.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderTerms.h"

namespace order_form_rules_test {

namespace {

using orderForm::LotSizes;
using orderForm::Rules;

// Wraps a number for the first member of LotSizes, so that a row reads as quote size, then record
// size.
std::optional<Num> quoteLs(std::int64_t v) { return Num::integer(v); }

// The quantity is divided by the chosen lot size. 5 / 2 = 2.5 is refused without odd lots and
// written as "2.50" with them, while 1 / 3 is cut to "0.33". A missing or zero size gives an
// invalid quantity instead of a division.
TEST(OrderFormRulesTest, AQuantityEditSetsTheLotsOrMarksTheQuantityInvalid) {
    struct Case {
        const char* name;
        const char* quantity;
        Rules rules;
        LotSizes sizes;
        bool oddLots;
        // Whether an outcome comes back at all. When it does not, as for the empty box, the two
        // expectations below it are not compared.
        bool changes;
        // No value means the edit supplies no new lot text; among the compared rows this goes
        // together with an invalid quantity.
        std::optional<QString> lots;
        bool valid;
    };
    const Case cases[] = {
        {"whole lots", "10", orderForm::watchRules(), {quoteLs(2), std::nullopt}, false, true, "5", true},
        {"not a whole number of lots",
         "5",
         orderForm::watchRules(),
         {quoteLs(2), std::nullopt},
         false,
         true,
         std::nullopt,
         false},
        {"odd lots: two decimals", "5", orderForm::watchRules(), {quoteLs(2), std::nullopt}, true, true, "2.50", true},
        {"odd lots: a third", "1", orderForm::watchRules(), {quoteLs(3), std::nullopt}, true, true, "0.33", true},
        {"zero quantity counts as whole here",
         "0",
         orderForm::watchRules(),
         {quoteLs(2), std::nullopt},
         false,
         true,
         "0",
         true},
        {"zero lot size: invalid, never divided",
         "10",
         orderForm::watchRules(),
         {quoteLs(0), std::nullopt},
         true,
         true,
         std::nullopt,
         false},
        {"no lot size", "10", orderForm::watchRules(), {std::nullopt, std::nullopt}, false, true, std::nullopt, false},
        {"empty box changes nothing",
         "",
         orderForm::watchRules(),
         {quoteLs(2), std::nullopt},
         false,
         false,
         std::nullopt,
         false},
        {"the position window divides by the record's lot size",
         "100",
         orderForm::positionRules(),
         {quoteLs(1), Num::integer(50)},
         false,
         true,
         "2",
         true},
        {"the manual window too",
         "75",
         orderForm::manualRules(),
         {std::nullopt, Num::integer(50)},
         false,
         true,
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = orderForm::quantityEdited(c.quantity, c.rules, c.sizes, c.oddLots);
        // An assertion, because the outcome is dereferenced below. It ends the whole test, so the
        // rows after a failing one do not run.
        ASSERT_EQ(outcome.has_value(), c.changes);
        if (!outcome) continue;
        EXPECT_EQ(outcome->lots, c.lots);
        EXPECT_EQ(outcome->isValidQty, c.valid);
    }
}

// The two results are independent: new lot text, and new quantity text. Either may be absent,
// which means that box keeps what it has. A "0" under the watch rules fills both, with "1" and 1 x
// 50 = "50"; under the position rules the lots stay and the quantity becomes "0".
TEST(OrderFormRulesTest, ALotChangeRewritesTheQuantityByEachWindowsSwitches) {
    struct Case {
        const char* name;
        const char* lots;
        Rules rules;
        LotSizes sizes;
        // The validity of the quantity before the lot edit. The modify rows pass false and still
        // expect a new quantity, since that window does not wait for a valid one.
        bool isValidQty;
        // True while the user is in the quantity box. The quantity is then left alone, but a 0 lot
        // is still turned into 1.
        bool focus;
        std::optional<QString> newLots;
        std::optional<QString> quantity;
    };
    // The two sizes differ so that the result shows which one was used: 3 watch lots give 3 x 50 =
    // 150, 2 manual lots give 2 x 100 = 200.
    const LotSizes quote50{quoteLs(50), Num::integer(100)};
    const Case cases[] = {
        {"whole lots of a valid quantity", "3", orderForm::watchRules(), quote50, true, false, std::nullopt, "150"},
        {"a 0 lot becomes 1 and one lot", "0", orderForm::watchRules(), quote50, true, false, "1", "50"},
        {"the position window keeps a 0 lot", "0", orderForm::positionRules(), quote50, true, false, std::nullopt, "0"},
        {"the quantity box has the focus: only the 0 rewrite", "0", orderForm::watchRules(), quote50, true, true, "1",
         std::nullopt},
        {"an odd-lot fraction stays", "1.50", orderForm::watchRules(), quote50, true, false, std::nullopt,
         std::nullopt},
        {"the manual window multiplies by the record's size", "2", orderForm::manualRules(), quote50, true, false,
         std::nullopt, "200"},
        {"the modify window always rewrites, in plain form", "1.50", orderForm::modifyRules(), quote50, false, false,
         std::nullopt, "150.0"},
        {"plain form of whole lots and an integer size", "2", orderForm::modifyRules(), quote50, false, false,
         std::nullopt, "200"},
        {"no lot size: nothing",
         "2",
         orderForm::watchRules(),
         {quoteLs(0), std::nullopt},
         true,
         false,
         std::nullopt,
         std::nullopt},
        {"not a number", "x", orderForm::watchRules(), quote50, true, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = orderForm::lotsChanged(c.lots, c.rules, c.sizes, c.isValidQty, c.focus);
        EXPECT_EQ(out.lots, c.newLots);
        EXPECT_EQ(out.quantity, c.quantity);
    }
}

// The count is worked out again from quantity and lot size, and the lot text must agree with it.
// 10 / 2 = 5 does not match "4", so there is no count. With odd lots the text is compared at two
// decimals, so "0.33" matches 1 / 3.
TEST(OrderFormRulesTest, AnOrderGoesOnlyWithATrueLotCount) {
    struct Case {
        const char* name;
        const char* quantity;
        const char* lots;
        std::optional<Num> lotSize;
        bool oddLots;
        // The unrounded quotient, 1 / 3 and not 0.33. No value means the order must not be sent.
        std::optional<double> count;
    };
    const Case cases[] = {
        {"whole lots", "10", "5", Num::integer(2), false, 5.0},
        {"odd lots, exact quotient", "5", "2.50", Num::integer(2), true, 2.5},
        {"odd lots shown to two decimals", "1", "0.33", Num::integer(3), true, 1.0 / 3.0},
        {"not whole without odd lots", "5", "2", Num::integer(2), false, std::nullopt},
        {"lot text out of step with the quantity", "10", "4", Num::integer(2), false, std::nullopt},
        {"odd-lot text out of step", "5", "2.00", Num::integer(2), true, std::nullopt},
        {"zero quantity", "0", "1", Num::integer(2), false, std::nullopt},
        {"zero lot size", "10", "5", Num::integer(0), false, std::nullopt},
        {"no lot size", "10", "5", std::nullopt, false, std::nullopt},
        {"empty quantity", "", "1", Num::integer(2), false, std::nullopt},
        {"a real lot size", "75", "1.5", Num::real(50.0), true, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto count = orderForm::lotCount(c.quantity, c.lots, c.lotSize, c.oddLots);
        // Presence is settled first, so that reading *c.count below is valid whenever a count came
        // back.
        ASSERT_EQ(count.has_value(), c.count.has_value());
        if (count) {
            EXPECT_DOUBLE_EQ(*count, *c.count);
        }
    }
}

// The first failing check decides the message. The first row has everything wrong and reports the
// missing quantity; the second also lacks a price but reports the invalid quantity.
TEST(OrderFormRulesTest, TheInputChecksComeInOrder) {
    struct Case {
        const char* quantity;
        bool valid;
        bool lots;
        const char* price;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"", false, false, "", orderForm::enterQuantity},
        {"10", false, true, "", orderForm::validQuantity},
        {"10", true, false, "1.00", orderForm::validQuantity},
        {"10", true, true, "", orderForm::enterPrice},
        {"10", true, true, "1.00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + "/" + c.price);
        EXPECT_EQ(orderForm::inputError(c.quantity, c.valid, c.lots, c.price), c.error);
    }
}

// The reference price is the ask for a buy and the bid for a sell. A limit that crosses it is sent
// as a market order at the reference: a buy typed at 105 goes at 101.5. A limit equal to the
// reference stays a limit.
TEST(OrderFormRulesTest, TheTypeAndPricesAnOrderIsSentWith) {
    // Ask and bid differ, so a price taken from the wrong side fails.
    const double ask = 101.5, bid = 100.0;
    struct Case {
        const char* name;
        const char* typeId;
        bool isBuy;
        double typed;
        const char* orderType;
        double price;
        bool isStopLoss;
        const char* productType;
        double reference;
    };
    const Case cases[] = {
        {"buy limit below the ask", "limit", true, 99.0, "limit", 99.0, false, "longTerm", ask},
        {"buy limit at the ask", "limit", true, 101.5, "limit", 101.5, false, "longTerm", ask},
        {"buy limit above the ask goes at the ask", "limit", true, 105.0, "market", ask, false, "longTerm", ask},
        {"sell limit above the bid", "limit", false, 103.0, "limit", 103.0, false, "longTerm", bid},
        {"sell limit at the bid", "limit", false, 100.0, "limit", 100.0, false, "longTerm", bid},
        {"sell limit below the bid goes at the bid", "limit", false, 95.0, "market", bid, false, "longTerm", bid},
        {"market buy at the ask", "market", true, 0.0, "market", ask, false, "longTerm", ask},
        {"intraday buy", "123", true, 50.0, "market", ask, false, "intraday", ask},
        {"intraday sell", "123", false, 50.0, "market", bid, false, "intraday", bid},
        {"stop-loss buy: the typed price is the trigger", "stopLoss", true, 110.0, "stopLoss", ask, true, "longTerm",
         ask},
        {"stop-loss sell", "stopLoss", false, 90.0, "stopLoss", bid, true, "longTerm", bid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const orderTerms::Terms t = orderTerms::forWatchOrder(c.typeId, c.isBuy, c.typed, ask, bid);
        EXPECT_EQ(t.orderType, c.orderType);
        EXPECT_DOUBLE_EQ(t.price(), c.price);
        EXPECT_EQ(t.isStopLoss, c.isStopLoss);
        // The typed price is kept as entered even where price() returns another one, as for a
        // stop-loss buy with 110 typed and 101.5 as its price.
        EXPECT_DOUBLE_EQ(t.enteredPrice, c.typed);
        EXPECT_EQ(t.productType, c.productType);
        EXPECT_DOUBLE_EQ(t.referencePrice, c.reference);
        EXPECT_EQ(t.tradeType, c.isBuy ? "buy" : "sell");
    }
}

}  // namespace

}  // namespace order_form_rules_test

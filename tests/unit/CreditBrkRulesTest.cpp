/*
 * Checks the text, sorting and balance rules behind the credit and brokerage tables, and the
 * helper that writes an amount in words. Credit rows first go through computeRunningBalances,
 * which stores a balance in each row, and are then turned into cells by getDecimalText or into
 * lines by exportLines. Brokerage rows are read cell by cell, as display text and as a sort value.
 * The time cell expects the process zone to be Asia/Kolkata.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "model/DateTime.h"
#include "ui/userdetails/BrkDataSource.h"
#include "ui/userdetails/CreditDataSource.h"
#include "ui/userdetails/CreditPopUpController.h"

namespace credit_brk_rules_test {

using creditListModelClass::creditData;

// A null type leaves transactionType as creditData makes it, so the helper can also build rows
// without a type. The comment and the time stay unset too.
creditData entry(const char* type, double amount) {
    creditData row;
    if (type) row.transactionType = QString::fromLatin1(type);
    row.amount = Num::real(amount);
    return row;
}

TEST(CreditBrkRulesTest, RunningBalancesStartFromZeroAndOnlyCreditAdds) {
    struct Case {
        const char* name;
        std::vector<creditData> rows;
        std::vector<QString> balances;
    };
    // A type adds only if it is exactly "credit"; the others subtract, a missing type included. In
    // the last case 100 - 40 - 10 - 5 = 45, because "Credit" with a capital does not match.
    std::vector<Case> cases = {
        {"credit first",
         {entry("credit", 1000), entry("debit", 300), entry("credit", 200)},
         {"1000.00", "700.00", "900.00"}},
        {"debit first",
         {entry("debit", 300), entry("credit", 1000), entry("debit", 50.5)},
         {"-300.00", "700.00", "649.50"}},
        {"unknown types",
         {entry("credit", 100), entry("refund", 40), entry(nullptr, 10), entry("Credit", 5)},
         {"100.00", "60.00", "50.00", "45.00"}},
    };
    // Taken by non-const reference, since the call writes each balance into the rows that are
    // formatted below.
    for (Case& k : cases) {
        creditDataSource::computeRunningBalances(k.rows);
        std::vector<QString> shown;
        for (const creditData& row : k.rows) shown.push_back(creditDataSource::getDecimalText("BALANCE", row));
        EXPECT_EQ(shown, k.balances) << k.name;
    }
    // A row without an amount moves nothing and shows an empty amount.
    std::vector<creditData> rows{entry("credit", 10), creditData{}, entry("credit", 1)};
    creditDataSource::computeRunningBalances(rows);
    // The balance is carried over unchanged, so the next credit gives 10 + 1 = 11.
    EXPECT_EQ(rows[1].runningBalance, 10.0);
    EXPECT_EQ(creditDataSource::getDecimalText("AMOUNT", rows[1]), "");
    EXPECT_EQ(rows[2].runningBalance, 11.0);
}

TEST(CreditBrkRulesTest, AmountInWords) {
    // Groups follow the Indian system: 250075 is 2 lakh (200000), 50 thousand and 75. AND comes
    // before the last two digits when they are not zero and something larger precedes them, so 42
    // has none. Outer spaces are trimmed, while a sign, a point, an exponent, a letter or an inner
    // space gives an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"105", "ONE HUNDRED AND FIVE"},
        {"1234", "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR"},
        {"250075", "TWO LAKH FIFTY THOUSAND AND SEVENTY FIVE"},
        {"10000000", "ONE CRORE"},
        {"999999999", "NINETY NINE CRORE NINETY NINE LAKH NINETY NINE THOUSAND NINE HUNDRED AND NINETY NINE"},
        {"0", "ZERO"},
        {" 42 ", "FORTY TWO"},
        {"-5", ""},
        {"12.5", ""},
        {"12a", ""},
        {"-", ""},
        {"1 2", ""},
        {"   ", ""},
        {"1e3", ""},
    };
    for (const auto& [amount, words] : cases)
        EXPECT_EQ(CreditPopUpController::wordsFor(QString::fromLatin1(amount)), QString::fromLatin1(words)) << amount;
}

TEST(CreditBrkRulesTest, CreditCellsAndExports) {
    creditData row = entry("debit", 1234.5);
    row.comment = QStringLiteral("back");
    // 20:15 UTC is 01:45 on 1 April at UTC+05:30, so the exported cell shows the next day.
    row.createdAt = DateTime::parseIso(std::string_view("2024-03-31T20:15:00.000Z"));
    std::vector<creditData> rows{row, entry("credit", 10)};
    // Balances run in row order: 0 - 1234.5 = -1234.50, then -1234.50 + 10 = -1224.50.
    creditDataSource::computeRunningBalances(rows);
    // A header with no matching field, here OTHER, still yields an empty cell, so the cells stay
    // lined up with the headers.
    const QStringList headers{"DATE TIME", "TYPE", "AMOUNT", "BALANCE", "COMMENTS", "OTHER"};
    const QList<QStringList> lines = creditDataSource::exportLines(headers, rows);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringList({"01/04/2024 01:45:00 AM", "debit", "1234.50", "-1234.50", "back", ""}));
    EXPECT_EQ(lines[1], QStringList({"", "credit", "10.00", "-1224.50", "", ""})) << "no comment: an empty cell";
    EXPECT_EQ(creditDataSource::alignment("AMOUNT"), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(creditDataSource::alignment("COMMENTS"), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(CreditBrkRulesTest, BrkCellsArePlainTextsAndTheSymbolPriceSortsAsANumber) {
    BrkRow row;
    row.record.exchangeName = QStringLiteral("NSE");
    row.record.symbolName = QStringLiteral("NIFTY");
    row.record.brokerageTurnoverwise = QStringLiteral("0.0300");
    row.record.brokerageSymbolwiseAmount = QStringLiteral("25");
    row.record.brokeragePrice = Num::real(12.5);
    EXPECT_EQ(brkDataSource::getDecimalText(brkDataSource::turnoverWise, row, 0), "0.0300") << "no rounding";
    EXPECT_EQ(brkDataSource::getDecimalText(brkDataSource::symbolWise, row, 0), "25");
    // For symbolWise the last argument picks the value: 0 is the amount text as received, 1 the
    // price formatted from its number.
    EXPECT_EQ(brkDataSource::getDecimalText(brkDataSource::symbolWise, row, 1), "12.5");
    EXPECT_EQ(brkDataSource::getDecimalText(brkDataSource::script, BrkRow{}, 1), "");
    // The type matters once lengths differ: as text "9" would sort after "12.5", as doubles 9 <
    // 12.5, which the nine row checks.
    EXPECT_EQ(brkDataSource::sortValue(brkDataSource::symbolWise, row, 1).typeId(), QMetaType::Double);
    EXPECT_EQ(brkDataSource::sortValue(brkDataSource::symbolWise, row, 0).typeId(), QMetaType::QString);
    BrkRow nine = row;
    nine.record.brokeragePrice = Num::integer(9);
    EXPECT_LT(brkDataSource::sortValue(brkDataSource::symbolWise, nine, 1).toDouble(),
              brkDataSource::sortValue(brkDataSource::symbolWise, row, 1).toDouble());
    EXPECT_EQ(brkDataSource::alignment(brkDataSource::checkBox), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(brkDataSource::alignment(brkDataSource::symbolWise), Qt::AlignRight | Qt::AlignVCenter);
    const std::vector<BrkRow> numbered = brkDataSource::fromRecords({row.record, row.record, row.record});
    ASSERT_EQ(numbered.size(), 3u);
    // Places count from zero in input order, so the third record has place 2 although the three
    // records are identical.
    EXPECT_EQ(numbered[2].place, 2);
}

}  // namespace credit_brk_rules_test

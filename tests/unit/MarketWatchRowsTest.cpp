/*
 * Checks WatchRows, which keeps a shown quote and a previous quote for each row in two lists of
 * the same order, and quoteFields, which names the cells in which two quotes differ. Changes to
 * the rows are announced by signals before and after they are made, whereas a live quote goes to a
 * separate listener. Views depend on both the order and the arguments of these calls, so the tests
 * record them and compare them exactly.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "support/Printers.h"
#include "ui/marketwatch/QuoteFields.h"
#include "ui/marketwatch/WatchRows.h"

namespace market_watch_rows_test {

namespace {

using watchRows::Quote;
using watchRows::QuotePtr;
using watchRows::WatchRow;

// Gives both records of the row the same symbol. They remain two separate records, so a change to
// one does not show in the other.
WatchRow row(const QString& symbol) {
    WatchRow r = watchRows::blankRow();
    r.script->symbol = symbol;
    r.previous->symbol = symbol;
    return r;
}

QStringList symbols(const WatchRows::List& list) {
    QStringList out;
    for (const QuotePtr& q : list) out << q->symbol;
    return out;
}

// Every change is told to the views as what it is; none is a reset.
struct Announcements {
    // Records only what happens after its construction, so it is created after the rows a test
    // wants to start with and before the change it wants to see.
    explicit Announcements(WatchRows& rows)
        : aboutToInsert(&rows, &WatchRows::rowsAboutToBeInserted),
          inserted(&rows, &WatchRows::rowsInserted),
          aboutToRemove(&rows, &WatchRows::rowsAboutToBeRemoved),
          removed(&rows, &WatchRows::rowsRemoved),
          aboutToMove(&rows, &WatchRows::rowAboutToMove),
          moved(&rows, &WatchRows::rowMoved),
          replaced(&rows, &WatchRows::rowReplaced) {
        // The listener captures this object by reference, so the object has to stay where it is
        // and no quote may arrive after it is gone.
        rows.listenQuotes(&rows, [this](int row) { quotes.push_back(row); });
    }
    QSignalSpy aboutToInsert, inserted, aboutToRemove, removed, aboutToMove, moved, replaced;
    std::vector<int> quotes;

    // Each change was told before it was made, with the same arguments.
    void expectToldBefore() const {
        // Each spy is a list of argument lists, so one comparison covers the number of calls,
        // their order and their arguments.
        EXPECT_EQ(QList<QVariantList>(aboutToInsert), QList<QVariantList>(inserted));
        EXPECT_EQ(QList<QVariantList>(aboutToRemove), QList<QVariantList>(removed));
        EXPECT_EQ(QList<QVariantList>(aboutToMove), QList<QVariantList>(moved));
    }
};

// The rows go through A B _ C, A D B _ C, A D B C, D B C A, C D B A and finally C E B A, where _
// is a separator. One sequence is used so that each index is read against the result of the step
// before.
TEST(MarketWatchRowsTest, EveryOperationChangesBothListsAtTheSameIndexAndSaysSo) {
    WatchRows rows;
    Announcements told(rows);
    std::vector<int> sizesWhenToldAhead;
    // Notes the size at the moment of the announcement, which shows whether the lists had already
    // been changed by then.
    const auto noteSize = [&](int, int) { sizesWhenToldAhead.push_back(rows.size()); };
    QObject::connect(&rows, &WatchRows::rowsAboutToBeInserted, &rows, noteSize);
    QObject::connect(&rows, &WatchRows::rowsAboutToBeRemoved, &rows, noteSize);
    rows.insert(0, std::vector<WatchRow>{row("A"), row("B"), watchRows::blankRow(), row("C")});
    rows.insert(1, row("D"));
    rows.remove(3);
    // The second index is the row's place after the move: A goes from 0 to the very end of four
    // rows.
    rows.move(0, 3);
    rows.move(2, 0);
    rows.replace(1, row("E"));

    EXPECT_EQ(symbols(rows.arrScript()), QStringList({"C", "E", "B", "A"}));
    EXPECT_EQ(symbols(rows.arrPreviousScript()), symbols(rows.arrScript()));
    ASSERT_EQ(told.inserted.count(), 2);
    // The arguments are the first row and the number of rows, not the first and last row that Qt's
    // model signals use.
    EXPECT_EQ(told.inserted[0], QVariantList({0, 4}));
    EXPECT_EQ(told.inserted[1], QVariantList({1, 1}));
    ASSERT_EQ(told.removed.count(), 1);
    EXPECT_EQ(told.removed[0], QVariantList({3, 1}));
    ASSERT_EQ(told.moved.count(), 2);
    EXPECT_EQ(told.moved[0], QVariantList({0, 3}));
    EXPECT_EQ(told.moved[1], QVariantList({2, 0}));
    ASSERT_EQ(told.replaced.count(), 1);
    EXPECT_EQ(told.replaced[0], QVariantList({1}));

    rows.clear();
    EXPECT_TRUE(rows.arrPreviousScript().empty());
    ASSERT_EQ(told.removed.count(), 2);
    EXPECT_EQ(told.removed[1], QVariantList({0, 4})) << "emptied as a removal of every row";

    // The list is empty now, so removing, moving and clearing must all do nothing and must not
    // announce anything either.
    rows.remove(0);
    rows.move(0, 1);
    rows.clear();
    EXPECT_EQ(told.removed.count(), 2) << "nothing to change, nothing said";
    EXPECT_EQ(told.moved.count(), 2);
    told.expectToldBefore();
    // 0 before the first insertion, 4 before D goes in, 5 before the separator is removed and 4
    // before the clearing. The calls on the empty list add no entry.
    EXPECT_EQ(sizesWhenToldAhead, std::vector<int>({0, 4, 5, 4})) << "told ahead while the rows were as before";
}

// The lookup by symbol must follow every move and removal. A occurs twice, so after the first A
// moves behind the second one, the answer has to be the lowest index of either, not the place of
// the row that moved.
TEST(MarketWatchRowsTest, TheFirstRowOfASymbolIsFoundAsRowsMove) {
    WatchRows rows;
    rows.insert(0, std::vector<WatchRow>{row("A"), watchRows::blankRow(), row("B"), row("A")});
    EXPECT_EQ(rows.firstRowOf("A"), 0);
    EXPECT_EQ(rows.firstRowOf("B"), 2);
    EXPECT_EQ(rows.firstRowOf(""), -1) << "separators are not looked up";
    EXPECT_EQ(rows.firstRowOf("Z"), -1);

    rows.move(0, 3);  // the first A goes last
    EXPECT_EQ(symbols(rows.arrScript()), QStringList({"", "B", "A", "A"}));
    EXPECT_EQ(rows.firstRowOf("A"), 2);
    EXPECT_EQ(rows.firstPreviousOf("A"), 2);
    // Takes out B, which lies above both A rows, so the first of them moves from 2 to 1.
    rows.remove(1);
    EXPECT_EQ(rows.firstRowOf("B"), -1);
    EXPECT_EQ(rows.firstRowOf("A"), 1);
}

// The shown record is handed over to the previous list, not copied, and the new quote takes its
// place. The function passed in completes the quote before the listener hears of it, and none of
// the row signals is sent.
TEST(MarketWatchRowsTest, AQuoteTakesTheRowAndTheOldQuoteBecomesThePreviousOne) {
    WatchRows rows;
    rows.insert(0, std::vector<WatchRow>{row("A"), row("B")});
    const QuotePtr placed = rows.at(1);
    Announcements told(rows);

    // Starts as a copy of the old quote, so the price and the name set below are the only fields
    // that can differ.
    auto quote = std::make_shared<Quote>(*placed);
    quote->ltp = Num::integer(100);
    rows.takeQuote(1, 1, quote, [](Quote& q) { q.name = "B DEC"; });

    EXPECT_EQ(rows.at(1), quote);
    EXPECT_EQ(rows.previousAt(1), placed) << "the old quote is the previous one";
    EXPECT_EQ(quote->name, "B DEC") << "finished before it is told";
    EXPECT_EQ(told.quotes, std::vector<int>({1}));
    EXPECT_EQ(quoteFields::changed(*rows.previousAt(1), *rows.at(1)), quoteFields::Ltp | quoteFields::Name)
        << "a view tells the cells that changed from the two lists";
    EXPECT_EQ(told.inserted.count() + told.removed.count() + told.moved.count() + told.replaced.count(), 0);
}

// The result is a set of bits, one for each differing field, and 0 if nothing differs. Texts are
// compared by content, but a number also differs when only its kind does.
TEST(MarketWatchRowsTest, OnlyTheFieldsThatDifferAreChanged) {
    Quote a;
    a.symbol = "X";
    a.name = "X DEC";
    a.ltp = Num::integer(2450);
    Quote b = a;
    EXPECT_EQ(quoteFields::changed(a, b), 0u);
    // Joined at run time, so the text does not share its storage with the first quote's name.
    b.name = QString("X ") + "DEC";
    EXPECT_EQ(quoteFields::changed(a, b), 0u) << "the same text in another copy";
    b.ltp = Num::real(2450);
    EXPECT_EQ(quoteFields::changed(a, b), quoteFields::Ltp) << "2450 and 2450.0 show differently";
    b.bid = Num::real(1);
    // The default quote has a value here, so clearing it counts as a change.
    b.tbq.reset();
    b.depth = std::make_shared<getScriptFromSocket::Depth>();
    b.masterName = "X";
    EXPECT_EQ(quoteFields::changed(a, b),
              quoteFields::Ltp | quoteFields::Bid | quoteFields::Tbq | quoteFields::Depth | quoteFields::MasterName);
}

}  // namespace

}  // namespace market_watch_rows_test

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "support/Printers.h"
#include "support/Wait.h"
#include "ui/grid/GridKeyIndex.h"
#include "ui/grid/GridListController.h"
#include "ui/grid/GridPaging.h"
#include "ui/grid/GridRowModel.h"

namespace grid_model_test {

namespace {

struct Quote {
    QString symbol;
    double ltp = 0;
    double bid = 0;
    int qty = 0;
};

GridColumnSet<Quote> quoteColumns() {
    auto text = [](const QString& t) {
        return commonWidgets::gridBodyItemContainer(t, std::nullopt, Qt::black, Qt::AlignLeft);
    };
    return {
        {"SYMBOL", [text](const Quote& q) { return text(q.symbol); }},
        {"LTP", [text](const Quote& q) { return text(QString::number(q.ltp)); },
         [](const Quote& q) { return QVariant(q.ltp); }},
        {"BID", [text](const Quote& q) { return text(QString::number(q.bid)); }},
        {"QTY", [text](const Quote& q) { return text(QString::number(q.qty)); }},
    };
}

using QuoteRows = GridRowModel<Quote, QString>;

std::unique_ptr<QuoteRows> makeRows(int count) {
    auto rows =
        std::make_unique<QuoteRows>(quoteColumns(), [](const Quote& q) { return std::optional<QString>(q.symbol); });
    rows->setColumnTitles({"SYMBOL", "LTP", "BID", "QTY", "UNKNOWN"});
    std::vector<Quote> list;
    for (int i = 0; i < count; ++i) list.push_back({QStringLiteral("S%1").arg(i), 100.0 + i, 99.0 + i, i});
    rows->setRows(std::move(list));
    return rows;
}

// One dataChanged as (first row, first column, last row, last column).
using Range = std::tuple<int, int, int, int>;

std::vector<Range> ranges(const QSignalSpy& spy) {
    std::vector<Range> out;
    for (const QList<QVariant>& args : spy) {
        const auto from = args[0].value<QModelIndex>();
        const auto to = args[1].value<QModelIndex>();
        out.emplace_back(from.row(), from.column(), to.row(), to.column());
    }
    return out;
}

TEST(GridModelTest, CellsComeFromTheColumnSetByTitle) {
    auto rows = makeRows(3);
    EXPECT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->columnCount(), 5);
    EXPECT_EQ(rows->index(1, 0).data().toString(), "S1");
    EXPECT_EQ(rows->index(1, 1).data().toString(), "101");
    EXPECT_EQ(rows->index(1, 1).data(GridTableModel::SortRole), QVariant(101.0)) << "a sort value of its own";
    EXPECT_EQ(rows->index(1, 2).data(GridTableModel::SortRole), QVariant("100")) << "otherwise the text";
    EXPECT_EQ(rows->index(1, 4).data().toString(), "") << "a title the set does not know is empty";
    EXPECT_EQ(rows->index(2, 0).data(GridTableModel::KeyRole).toString(), "S2");
    EXPECT_EQ(rows->headerData(3, Qt::Horizontal).toString(), "QTY");
}

TEST(GridModelTest, UpdatesAreAnnouncedOncePerFlushForTheChangedCellsOnly) {
    auto rows = makeRows(10);
    QSignalSpy changed(rows.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(rows.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(rows.get(), &QAbstractItemModel::layoutChanged);

    struct Case {
        const char* name;
        std::vector<std::pair<QString, QStringList>> updates;  // symbol, changed titles
        std::vector<Range> expected;
    };
    const Case cases[] = {
        {"one cell", {{"S3", {"LTP"}}}, {{3, 1, 3, 1}}},
        {"two cells of a row", {{"S3", {"LTP", "QTY"}}}, {{3, 1, 3, 3}}},
        {"the same row twice", {{"S3", {"LTP"}}, {"S3", {"BID"}}}, {{3, 1, 3, 2}}},
        {"neighbours alike merge", {{"S5", {"LTP"}}, {"S4", {"LTP"}}, {"S6", {"LTP"}}}, {{4, 1, 6, 1}}},
        {"neighbours unlike stay apart", {{"S4", {"LTP"}}, {"S5", {"BID"}}}, {{4, 1, 4, 1}, {5, 2, 5, 2}}},
        {"far apart", {{"S9", {"LTP"}}, {"S0", {"LTP"}}}, {{0, 1, 0, 1}, {9, 1, 9, 1}}},
        {"no titles: the whole row", {{"S2", {}}}, {{2, 0, 2, 4}}},
        {"an unknown id changes nothing", {{"NOPE", {"LTP"}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changed.clear();
        for (const auto& [symbol, titles] : c.updates)
            rows->updateRow(
                symbol, [](Quote& q) { q.ltp += 1; }, titles);
        EXPECT_TRUE(changed.isEmpty()) << "nothing before the flush";
        rows->flushChanges();
        EXPECT_EQ(ranges(changed), c.expected);
        EXPECT_EQ(rows->pendingChangeCount(), 0);
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
}

// A live change names its columns as found once (-1 for a title the grid lacks); only a change that
// reports itself changed is announced, as the span of the columns it names.
TEST(GridModelTest, ALiveChangeAnnouncesTheSpanOfTheColumnsItNames) {
    auto rows = makeRows(6);
    QSignalSpy changed(rows.get(), &QAbstractItemModel::dataChanged);
    struct Case {
        const char* name;
        std::vector<int> columns;
        bool changes;
        std::vector<Range> expected;
    };
    const Case cases[] = {
        {"one column", {2}, true, {{4, 2, 4, 2}}},
        {"two apart: the span between", {1, 3}, true, {{4, 1, 4, 3}}},
        {"any order", {3, 1, 2}, true, {{4, 1, 4, 3}}},
        {"a missing column is skipped", {-1, 2}, true, {{4, 2, 4, 2}}},
        {"only missing columns", {-1, -1}, true, {}},
        {"no columns", {}, true, {}},
        {"unchanged", {1, 3}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changed.clear();
        const bool reported = rows->updateAt(
            4,
            [&](Quote& q) {
                q.ltp += 1;
                return c.changes;
            },
            c.columns);
        EXPECT_EQ(reported, c.changes);
        rows->flushChanges();
        EXPECT_EQ(ranges(changed), c.expected);
        EXPECT_EQ(rows->pendingChangeCount(), 0);
    }
}

TEST(GridModelTest, TheFlushRunsByItselfOnTheNextTurnOfTheEventLoop) {
    auto rows = makeRows(5);
    QSignalSpy changed(rows.get(), &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 100; ++i) rows->updateRow("S1", [](Quote& q) { q.ltp += 1; }, {"LTP"});
    EXPECT_EQ(rows->pendingChangeCount(), 1);
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rows->index(1, 1).data().toString(), "201");

    // Changed again straight after that flush (within its frame): held to the frame's end, not lost.
    rows->updateRow("S3", [](Quote& q) { q.qty = 9; }, {"QTY"});
    finishTurn();
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(ranges(changed).back(), Range(3, 3, 3, 3));
    EXPECT_EQ(rows->pendingChangeCount(), 0);
}

TEST(GridModelTest, RowsAreFoundByIdAfterInsertsRemovalsAndPages) {
    auto rows = makeRows(3);
    rows->updateRow("S2", [](Quote& q) { q.qty = 7; }, {"QTY"});
    QSignalSpy changed(rows.get(), &QAbstractItemModel::dataChanged);
    rows->insertRow(0, {"NEW", 1, 1, 1});
    EXPECT_EQ(changed.count(), 1) << "pending changes go out while their row numbers hold";
    EXPECT_EQ(ranges(changed).front(), Range(2, 3, 2, 3));
    EXPECT_EQ(rows->rowOf("NEW"), 0);
    EXPECT_EQ(rows->rowOf("S2"), 3);
    rows->appendRows({{"S3", 0, 0, 0}, {"S4", 0, 0, 0}});
    EXPECT_EQ(rows->rowOf("S4"), 5);
    EXPECT_TRUE(rows->removeRow("S0"));
    EXPECT_FALSE(rows->removeRow("S0"));
    EXPECT_EQ(rows->rowOf("S4"), 4);
    EXPECT_EQ(rows->rowOf("S0"), -1);
    EXPECT_EQ(rows->rowOfKey(QVariant("S3")), 3);
    EXPECT_EQ(rows->rowOfKey(QVariant()), -1);
}

TEST(GridModelTest, AnInsertedRowKeepsEveryIdOnItsFirstRow) {
    // Inserts at the top, in the middle and at the end, of new and of repeated ids: each id must name
    // the first row that holds it, as a list built from scratch does.
    struct Insert {
        int at;
        const char* symbol;
    };
    const std::vector<Insert> inserts{{0, "A"}, {0, "B"}, {2, "A"}, {1, "A"}, {4, "C"}, {0, "C"},
                                      {6, "B"}, {3, "D"}, {0, "D"}, {9, "E"}, {5, "B"}};
    auto rows = makeRows(0);
    for (const Insert& insert : inserts) {
        rows->insertRow(insert.at, {QString::fromLatin1(insert.symbol), 0, 0, 0});
        for (const char* symbol : {"A", "B", "C", "D", "E"}) {
            int first = -1;
            for (int r = 0; r < rows->rowCount(); ++r) {
                if (rows->rows()[static_cast<std::size_t>(r)].symbol == QLatin1String(symbol)) {
                    first = r;
                    break;
                }
            }
            EXPECT_EQ(rows->rowOf(QString::fromLatin1(symbol)), first)
                << symbol << " after inserting " << insert.symbol << " at " << insert.at;
        }
    }
}

TEST(GridModelTest, TheIdIndexFindsEveryIdWhileItGrowsStepByStep) {
    // Ids come and go while the index moves its entries to a larger table a few at a time: every id
    // held is found with its slot, every id gone is not, whichever table holds it.
    GridKeyIndex<qint64> index;
    std::map<qint64, int> held;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(index.size(), static_cast<int>(held.size()));
        for (const auto& [key, slot] : held) ASSERT_EQ(index.value(key, -1), slot) << key;
    };
    for (qint64 key = 0; key < 5000; ++key) {
        index.insert(key, static_cast<int>(key));
        held[key] = static_cast<int>(key);
        // An id far behind goes, another changes its slot, and an id gone comes back.
        if (key % 7 == 3 && held.count(key / 2)) {
            index.erase(key / 2);
            held.erase(key / 2);
        }
        if (key % 11 == 5) {
            if (int* slot = index.find(key / 3)) {
                *slot = -static_cast<int>(key);
                held[key / 3] = -static_cast<int>(key);
            }
        }
        if (key % 13 == 0 && !held.count(key / 2)) {
            index.insert(key / 2, 7);
            held[key / 2] = 7;
        }
        if (key == 1000 || key == 4095) check("while growing");
    }
    check("at the end");
    EXPECT_FALSE(index.contains(-1));
    EXPECT_EQ(index.value(-1, 42), 42);
}

// Counts the entries an index moves from one table to another, its own steps' and any regrowth of
// a table by itself, and keeps which.
struct MoveCount {
    static constexpr bool watching = true;
    std::vector<qint64> moved;
    void entryMoved(qint64 key) { moved.push_back(key); }
};

TEST(GridModelTest, TheIdIndexMovesAFewEntriesAnInsertAndFindsEveryIdAllAlong) {
    // However large the index grows, an insert moves at most two entries (a table that regrew by
    // itself would move them all), and every id put in is found with its slot whichever table holds
    // it: at each insert the id put in, the ids it moved and every 512th id in turn; every id whenever
    // the inserts start or stop moving entries (a larger table taken, an old one left empty).
    constexpr qint64 inserts = 100000;
    constexpr std::size_t share = 2;
    constexpr qint64 stride = 512;
    GridKeyIndex<qint64, MoveCount> index;
    const auto found = [&](qint64 key) { return index.value(key, -1) == static_cast<int>(key * 3); };
    // The first of the ids from `first` on, `step` apart, up to `last`, that is not found; -1 for none.
    const auto missing = [&](qint64 first, qint64 last, qint64 step) {
        for (qint64 key = first; key <= last; key += step)
            if (!found(key)) return key;
        return qint64{-1};
    };
    int growths = 0;
    std::size_t mostMoved = 0;
    std::size_t lastMoved = 0;
    for (qint64 key = 0; key < inserts; ++key) {
        index.watch().moved.clear();
        index.insert(key, static_cast<int>(key * 3));
        const std::vector<qint64>& moved = index.watch().moved;
        ASSERT_LE(moved.size(), share) << "insert " << key;
        ASSERT_EQ(index.size(), key + 1);
        ASSERT_TRUE(found(key)) << key;
        for (qint64 m : moved) ASSERT_TRUE(found(m)) << m << " moved at insert " << key;
        ASSERT_EQ(missing(key % stride, key, stride), -1) << "at insert " << key;
        if (moved.size() != lastMoved) {
            ASSERT_EQ(missing(0, key, 1), -1) << "at insert " << key;
        }
        if (lastMoved == 0 && !moved.empty()) ++growths;
        mostMoved = std::max(mostMoved, moved.size());
        lastMoved = moved.size();
    }
    EXPECT_EQ(missing(0, inserts - 1, 1), -1);
    EXPECT_EQ(mostMoved, share) << "entries did move, a few at a time";
    EXPECT_GE(growths, 5) << "a larger table was taken again and again";
    EXPECT_FALSE(index.contains(inserts));
}

// An index moved from in the middle of a growth leaves the walk over its old table with the index it
// went to: the one moved from, used again, touches nothing of the other, and the other goes on.
TEST(GridModelTest, AnIdIndexMovedInTheMiddleOfAGrowthTakesItsWalkAlong) {
    enum class How { Built, Assigned };
    for (const How how : {How::Built, How::Assigned}) {
        SCOPED_TRACE(how == How::Built ? "built by moving" : "assigned by moving");
        GridKeyIndex<qint64, MoveCount> from;
        const qint64 held = 80;
        for (qint64 key = 0; key < held; ++key) {
            from.watch().moved.clear();
            from.insert(key, static_cast<int>(key));
        }
        ASSERT_FALSE(from.watch().moved.empty()) << "in the middle of a growth";

        std::optional<GridKeyIndex<qint64, MoveCount>> to;
        if (how == How::Built) {
            to.emplace(std::move(from));
        } else {
            to.emplace();
            to->insert(-5, 5);
            *to = std::move(from);
        }
        // Moved from, it is empty, and holds what it is given after.
        EXPECT_EQ(from.size(), 0);
        for (qint64 key = 1000; key < 1100; ++key) from.insert(key, 1);
        EXPECT_EQ(from.size(), 100);
        EXPECT_FALSE(from.contains(0));
        ASSERT_EQ(to->size(), held);
        EXPECT_FALSE(to->contains(-5));
        for (qint64 key = 0; key < held; ++key) ASSERT_EQ(to->value(key, -1), key) << key;
        to->watch().moved.clear();
        to->insert(held, static_cast<int>(held));
        EXPECT_FALSE(to->watch().moved.empty()) << "its growth goes on where it stood";
        for (qint64 key = 2000; key < 2200; ++key) to->insert(key, 1);
        for (qint64 key = 0; key <= held; ++key) ASSERT_EQ(to->value(key, -1), key) << key;
    }
}

TEST(GridModelTest, TheSelectionIsARecordIdAndFollowsItsRow) {
    auto rows = makeRows(4);
    rows->select(QString("S2"));
    ASSERT_NE(rows->selectedRow(), nullptr);
    EXPECT_EQ(rows->selectedRow()->symbol, "S2");
    rows->insertRow(0, {"TOP", 0, 0, 0});
    EXPECT_EQ(rows->selectedRow()->symbol, "S2");
    rows->setRows({{"S9", 0, 0, 0}});
    EXPECT_EQ(rows->selectedRow(), nullptr) << "gone with its record";
    EXPECT_EQ(rows->selectedKey(), std::optional<QString>("S2")) << "the id is still held";
    rows->setRows({{"S2", 0, 0, 0}});
    EXPECT_EQ(rows->selectedRow()->symbol, "S2") << "and found again when it comes back";
}

TEST(GridModelTest, ColumnTitlesResetTheModelOnlyWhenTheyChange) {
    auto rows = makeRows(2);
    QSignalSpy resets(rows.get(), &QAbstractItemModel::modelReset);
    rows->setColumnTitles({"SYMBOL", "LTP", "BID", "QTY", "UNKNOWN"});
    EXPECT_EQ(resets.count(), 0);
    rows->setColumnTitles({"QTY", "SYMBOL"});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows->index(1, 0).data().toString(), "1");
    EXPECT_EQ(rows->columnOf("SYMBOL"), 1);
    EXPECT_EQ(rows->columnOf("LTP"), -1);
}

// The paging rules, step by step.
TEST(GridPagingTest, PagesFollowTheRules) {
    enum class Op { Restart, Next, Finish, FinishFailed };
    struct Step {
        Op op;
        int ticket = -1;  // for Finish: which earlier ticket (index among those given out)
        std::int64_t totalPage = 0;
        bool expectTicket = true;  // for Restart/Next
        std::int64_t page = 0;     // expected page of the ticket, or currentPage after a finish
        bool applied = true;       // for Finish: the reply counts
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one page never pages",
         {{Op::Restart, -1, 0, true, 1}, {Op::Finish, 0, 1, true, 1}, {Op::Next, -1, 0, false}}},
        {"pages up to the last and no further",
         {{Op::Restart, -1, 0, true, 1},
          {Op::Finish, 0, 3, true, 1},
          {Op::Next, -1, 0, true, 2},
          {Op::Next, -1, 0, false},  // a load runs
          {Op::Finish, 1, 3, true, 2},
          {Op::Next, -1, 0, true, 3},
          {Op::Finish, 2, 3, true, 3},
          {Op::Next, -1, 0, false}}},
        {"a failed page is asked for again",
         {{Op::Restart, -1, 0, true, 1},
          {Op::Finish, 0, 3, true, 1},
          {Op::Next, -1, 0, true, 2},
          {Op::FinishFailed, 1, 0, true, 1},
          {Op::Next, -1, 0, true, 2},
          {Op::Finish, 2, 3, true, 2}}},
        {"a reply of an older generation is ignored",
         {{Op::Restart, -1, 0, true, 1},
          {Op::Restart, -1, 0, true, 1},
          {Op::Finish, 0, 5, true, 1, false},
          {Op::Next, -1, 0, false},  // the newer load still runs
          {Op::Finish, 1, 2, true, 1},
          {Op::Next, -1, 0, true, 2}}},
        {"a reload while a page loads drops that page",
         {{Op::Restart, -1, 0, true, 1},
          {Op::Finish, 0, 4, true, 1},
          {Op::Next, -1, 0, true, 2},
          {Op::Restart, -1, 0, true, 1},
          {Op::Finish, 1, 4, true, 1, false},
          {Op::FinishFailed, 2, 0, true, 1}}},
        {"a failed reload keeps the pages shown",
         {{Op::Restart, -1, 0, true, 1},
          {Op::Finish, 0, 4, true, 1},
          {Op::Next, -1, 0, true, 2},
          {Op::Finish, 1, 4, true, 2},
          {Op::Restart, -1, 0, true, 1},
          {Op::FinishFailed, 2, 0, true, 2},
          {Op::Next, -1, 0, true, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridPaging paging;
        std::vector<GridPaging::Ticket> tickets;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            switch (s.op) {
                case Op::Restart:
                case Op::Next: {
                    const std::optional<GridPaging::Ticket> t =
                        s.op == Op::Restart ? std::optional(paging.restart()) : paging.next();
                    ASSERT_EQ(t.has_value(), s.expectTicket);
                    if (!t) break;
                    EXPECT_EQ(t->page, s.page);
                    EXPECT_TRUE(paging.isPageLoading());
                    tickets.push_back(*t);
                    break;
                }
                case Op::Finish:
                case Op::FinishFailed: {
                    const bool ok = s.op == Op::Finish;
                    EXPECT_EQ(paging.finish(tickets.at(s.ticket), ok, ok ? std::optional(s.totalPage) : std::nullopt),
                              s.applied);
                    EXPECT_EQ(paging.currentPage(), s.page);
                    break;
                }
            }
        }
    }
}

// A list screen whose pages the test hands over, with a digest that tells where it was made.
class QuoteListController : public GridListController<Quote, QString> {
public:
    QuoteListController()
        : GridListController(quoteColumns(), [](const Quote& q) { return std::optional<QString>(q.symbol); }) {}

    struct Landed {
        int firstRow = 0;
        int digestRows = -1;  // -1: no digest
        bool digestOffUiThread = false;
    };
    std::vector<PageDone> asked;
    std::vector<Landed> landed;
    static inline std::atomic<int> digestsMade{0};

protected:
    struct Seen {
        int rows;
        QThread* thread;
    };
    PageRequest listRequest() override {
        return [this](std::int64_t, PageDone done) { asked.push_back(std::move(done)); };
    }
    void pageLoaded(const GridPaging::Ticket&, int firstRow) override {
        const auto* seen = static_cast<const Seen*>(listDigest().get());
        landed.push_back({firstRow, seen ? seen->rows : -1, seen && seen->thread != QThread::currentThread()});
    }
    Digester listDigester() const override {
        return [](const std::vector<Quote>& rows) -> Digest {
            ++digestsMade;
            return std::make_shared<Seen>(Seen{static_cast<int>(rows.size()), QThread::currentThread()});
        };
    }
};

ListPage<Quote> quotePage(int count) {
    ListPage<Quote> page{{}, 1, count};
    for (int i = 0; i < count; ++i) page.rows.push_back({QStringLiteral("S%1").arg(i), 100.0 + i, 99.0 + i, i});
    // A repeated id: its first row is the one found.
    page.rows.push_back({QStringLiteral("S1"), 1, 1, 1});
    return page;
}

// A large new list is indexed, and its digest made, off the UI thread; it lands as a small one does,
// busy state and all, and is dropped like any reply when a newer load or the screen's end comes first.
TEST(GridListControllerTest, ALargeNewListIsIndexedOffTheUiThreadAndLandsAsASmallOneDoes) {
    const int large = static_cast<int>(QuoteListController::largeListRows);
    for (const int count : {10, large}) {
        SCOPED_TRACE(count);
        QuoteListController list;
        list.rows.setColumnTitles({"SYMBOL", "LTP"});
        list.reload();
        ASSERT_EQ(list.asked.size(), 1u);
        list.asked[0](quotePage(count));
        ASSERT_TRUE(waitUntil([&] { return !list.landed.empty(); }));
        EXPECT_FALSE(list.isLoading());
        ASSERT_EQ(list.rows.rowCount(), count + 1);
        EXPECT_EQ(list.rows.rowOf(QStringLiteral("S1")), 1);
        EXPECT_EQ(list.rows.rowOf(QStringLiteral("S%1").arg(count - 1)), count - 1);
        EXPECT_EQ(list.rows.find(QStringLiteral("S7"))->qty, 7);
        EXPECT_EQ(list.totalRecord(), count);
        ASSERT_EQ(list.landed.size(), 1u);
        EXPECT_EQ(list.landed[0].firstRow, 0);
        EXPECT_EQ(list.landed[0].digestRows, count + 1);
        EXPECT_EQ(list.landed[0].digestOffUiThread, count >= large);
    }

    // A reload while the large list is being indexed: it never lands, the newer one does.
    {
        QuoteListController list;
        list.reload();
        list.asked[0](quotePage(large));
        list.reload();
        QThreadPool::globalInstance()->waitForDone();
        flushEvents();
        EXPECT_TRUE(list.landed.empty());
        EXPECT_TRUE(list.isLoading()) << "the newer load still runs";
        ASSERT_EQ(list.asked.size(), 2u);
        list.asked[1](quotePage(3));
        ASSERT_EQ(list.landed.size(), 1u);
        EXPECT_EQ(list.rows.rowCount(), 4);
        EXPECT_FALSE(list.isLoading());
    }
    // The screen gone first: the indexing ends unseen (a landing on the freed screen would crash, or
    // fail under the sanitizers).
    {
        auto list = std::make_unique<QuoteListController>();
        list->reload();
        QuoteListController::digestsMade = 0;
        list->asked[0](quotePage(large));
        list.reset();
        QThreadPool::globalInstance()->waitForDone();
        flushEvents();
        EXPECT_EQ(QuoteListController::digestsMade, 1) << "the indexing ran";
    }
}

}  // namespace

}  // namespace grid_model_test

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QString>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/Wait.h"
#include "ui/grid/GridRowModel.h"
#include "ui/grid/SymbolSlots.h"

namespace grid_row_store_test {

namespace {

// A row with an id that may repeat or be missing, and a serial that tells rows apart.
struct Item {
    std::optional<int> id;
    int serial = 0;
    QString symbol;
};

using Items = GridRowModel<Item, int>;

std::unique_ptr<Items> makeItems() {
    auto items = std::make_unique<Items>(
        GridColumnSet<Item>{{"SERIAL", [](const Item& i) { return GridCell{.text = QString::number(i.serial)}; }}},
        [](const Item& i) { return i.id; });
    items->setColumnTitles({"SERIAL"});
    return items;
}

std::vector<int> serials(const Items& items) {
    std::vector<int> out;
    for (const Item& i : items.rows()) out.push_back(i.serial);
    return out;
}

// A long day: rows come in at the top (events) and at the bottom (pages) by the thousand, and no row
// already held moves for them, so the one event that outgrows the store costs no more than the others.
TEST(GridRowStoreTest, RowsPutInAtEitherEndLeaveEveryRowHeldWhereItIs) {
    GridRowStore<Item> store;
    std::vector<Item> loaded(1000);
    for (int i = 0; i < 1000; ++i) loaded[static_cast<std::size_t>(i)].serial = i;
    store.assign(std::move(loaded));
    store.pushTop(Item{.serial = -1});
    store.pushBottom(Item{.serial = 1000});
    std::vector<const Item*> held;
    for (int row = 0; row < store.size(); ++row) held.push_back(&store.at(row));

    for (int i = 0; i < 20000; ++i) {
        store.pushTop(Item{.serial = -2 - i});
        if (i % 2 == 0) store.pushBottom(Item{.serial = 1001 + i});
    }

    ASSERT_EQ(store.size(), 1002 + 20000 + 10000);
    for (std::size_t k = 0; k < held.size(); ++k) {
        const int row = 20000 + static_cast<int>(k);
        ASSERT_EQ(&store.at(row), held[k]) << "row " << row << " moved";
        EXPECT_EQ(store.at(row).serial, static_cast<int>(k) - 1);
    }
}

// The model against a plain vector through a long run of top inserts, pages, removals from anywhere
// (which leave empty places and, past half, pack the store), inserts among the rows and new lists.
TEST(GridRowStoreTest, RowsIdsAndSlotsMatchAPlainListThroughInsertsRemovalsAndPacking) {
    auto items = makeItems();
    std::vector<Item> expected;
    std::mt19937 random(7);
    int serial = 0;
    const auto make = [&] {
        Item item;
        const int pick = static_cast<int>(random() % 40);
        if (pick > 0) item.id = pick;  // 1 in 40 without an id; ids repeat
        item.serial = ++serial;
        item.symbol = QStringLiteral("S%1").arg(random() % 5);
        return item;
    };
    SymbolSlots symbols;
    ModelSymbolSlots<Items> followed(*items, items.get(), [](const Item& i) { return i.symbol; });
    QSignalSpy renumbered(items.get(), &GridTableModel::slotsRenumbered);

    for (int step = 0; step < 3000; ++step) {
        const int op = static_cast<int>(random() % 100);
        if (op < 30) {
            Item item = make();
            expected.insert(expected.begin(), item);
            items->insertRow(0, item);
        } else if (op < 38) {
            std::vector<Item> page;
            for (int n = static_cast<int>(random() % 4); n >= 0; --n) page.push_back(make());
            expected.insert(expected.end(), page.begin(), page.end());
            items->appendRows(page);
        } else if (op < 40 && !expected.empty()) {
            const int at = static_cast<int>(random() % expected.size());
            Item item = make();
            expected.insert(expected.begin() + at, item);
            items->insertRow(at, item);
        } else if (op < 80) {
            const int id = 1 + static_cast<int>(random() % 39);
            const auto first = std::find_if(expected.begin(), expected.end(), [&](const Item& i) { return i.id == id; });
            const bool held = first != expected.end();
            if (held) expected.erase(first);
            EXPECT_EQ(items->removeRow(id), held);
        } else if (op < 97) {
            const int id = 1 + static_cast<int>(random() % 39);
            const auto gone = std::erase_if(expected, [&](const Item& i) { return i.id == id; });
            EXPECT_EQ(items->removeRows(id), static_cast<int>(gone));
        } else if (op < 99) {
            const auto gone = std::erase_if(expected, [](const Item& i) { return !i.id; });
            EXPECT_EQ(items->removeRowsWithoutKey(), static_cast<int>(gone));
        } else {
            std::vector<Item> list;
            for (int n = static_cast<int>(random() % 30); n > 0; --n) list.push_back(make());
            expected = list;
            items->setRows(list);
        }

        ASSERT_EQ(items->rowCount(), static_cast<int>(expected.size())) << "step " << step;
        std::vector<int> want;
        for (const Item& i : expected) want.push_back(i.serial);
        ASSERT_EQ(serials(*items), want) << "step " << step;
        for (int row = 0; row < items->rowCount(); ++row) {
            const int slot = items->slotAt(row);
            ASSERT_EQ(items->rowOfSlot(slot), row);
            ASSERT_EQ(items->rows()[static_cast<std::size_t>(row)].serial, want[static_cast<std::size_t>(row)]);
        }
        for (int id = 1; id < 40; ++id) {
            const auto first = std::find_if(expected.begin(), expected.end(), [&](const Item& i) { return i.id == id; });
            ASSERT_EQ(items->rowOf(id), first == expected.end() ? -1 : static_cast<int>(first - expected.begin()))
                << "id " << id << " at step " << step;
        }
        std::vector<int> keyless;
        for (const int slot : items->slotsWithoutKey()) keyless.push_back(items->atSlot(slot).serial);
        std::vector<int> wantKeyless;
        for (const Item& i : expected)
            if (!i.id) wantKeyless.push_back(i.serial);
        ASSERT_EQ(keyless, wantKeyless) << "step " << step;
        // The followed symbol index names each symbol's rows top first, as one made afresh does.
        symbols.rebuild(items->rows(), [](const Item& i) { return i.symbol; });
        for (int s = 0; s < 5; ++s) {
            const QString symbol = QStringLiteral("S%1").arg(s);
            ASSERT_EQ(followed.find(symbol), symbols.find(symbol)) << symbol.toStdString() << " at step " << step;
        }
    }
    EXPECT_GT(renumbered.count(), 0) << "the run never packed the store";
}

// Where the rows of a list were freed: counted when the last row holding a witness lets it go.
struct Freed {
    QThread* caller = QThread::currentThread();
    std::atomic<int> onCaller{0};
    std::atomic<int> elsewhere{0};
};
struct Witness {
    explicit Witness(std::shared_ptr<Freed> to) : freed(std::move(to)) {}
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;
    ~Witness() { ++(QThread::currentThread() == freed->caller ? freed->onCaller : freed->elsewhere); }
    std::shared_ptr<Freed> freed;
};
struct Witnessed {
    int serial = 0;
    QString text;
    std::shared_ptr<Witness> witness;
};

// A long list loaded again: the one it replaces (its loaded rows and those put in at the top since) is
// freed off the thread that loads, and the new rows are whole and found by their ids at once.
TEST(GridRowStoreTest, AListOfThousandsReplacedIsFreedOffTheLoadingThreadAndTheNewRowsStand) {
    constexpr int loaded = 20000;
    constexpr int onTop = 500;
    GridRowModel<Witnessed, int> rows(
        GridColumnSet<Witnessed>{
            {"SERIAL", [](const Witnessed& r) { return GridCell{.text = QString::number(r.serial)}; }}},
        [](const Witnessed& r) { return std::optional<int>(r.serial); });
    rows.setColumnTitles({"SERIAL"});
    auto freed = std::make_shared<Freed>();
    const auto list = [&](int first, int count) {
        std::vector<Witnessed> out;
        for (int i = 0; i < count; ++i)
            out.push_back({first + i, QStringLiteral("row %1").arg(first + i), std::make_shared<Witness>(freed)});
        return out;
    };
    rows.setRows(list(0, loaded));
    for (int i = 0; i < onTop; ++i) rows.insertRow(0, list(-1 - i, 1).front());
    ASSERT_EQ(freed->onCaller + freed->elsewhere, 0);

    rows.setRows(list(100000, loaded));

    ASSERT_EQ(rows.rowCount(), loaded);
    for (const int row : {0, 1, loaded / 2, loaded - 1}) {
        EXPECT_EQ(rows.rowAt(row)->serial, 100000 + row);
        EXPECT_EQ(rows.rowAt(row)->text, QStringLiteral("row %1").arg(100000 + row));
        EXPECT_EQ(rows.rowOf(100000 + row), row);
    }
    EXPECT_EQ(rows.rowOf(0), -1);
    EXPECT_EQ(rows.rowOf(-1), -1);
    ASSERT_TRUE(waitUntil([&] { return freed->onCaller + freed->elsewhere == loaded + onTop; }));
    EXPECT_EQ(freed->onCaller, 0);
    EXPECT_EQ(freed->elsewhere, loaded + onTop);
}

}  // namespace

}  // namespace grid_row_store_test

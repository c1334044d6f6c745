#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/tableColumnsModelClass.h"
#include "storage/DbService.h"

// The default columns of every grid screen and their merge with the layout stored for the user.
namespace screenColumnData {

using tableColumnsModelClass::ColumnItem;

// One grid screen of the default column table.
struct ScreenEntry {
    int screenId = 0;
    QString title;
    std::vector<ColumnItem> columns;  // table order
};

// The whole default table (41 screens) for a signed-in user of `role`: columns a role does not have
// are left out, the others keep their positions and column ids. No role matches no role rule.
std::vector<ScreenEntry> getColumnNames(const std::optional<Num>& role);
// The same for the signed-in user of the running core.
std::vector<ScreenEntry> getColumnNames();

// Fills `target` with the screen's layout: its defaults first, then the stored layout in their place
// (stale stored columns deleted, missing defaults stored), sorted by position. Every statement runs
// before it returns.
void getColumnListFromDB(int screenId, std::vector<ColumnItem>& target, DbService& db, const std::optional<Num>& role);
// The same on the running core's database, for its signed-in user.
void getColumnListFromDB(int screenId, std::vector<ColumnItem>& target);

// A column as its dynamicColumn row, and back (an absent isSelected reads as shown, 1 as shown,
// anything else as hidden).
StoredColumn toStoredColumn(const ColumnItem& column);
ColumnItem fromStoredColumn(const StoredColumn& row);
std::vector<StoredColumn> toStoredColumns(const std::vector<ColumnItem>& columns);

}  // namespace screenColumnData

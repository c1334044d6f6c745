#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/announcementListModelClass.h"
#include "model/notificationListModelClass.h"
#include "ui/grid/GridRowModel.h"

// A row of the announcement and notification lists: the record and its 1-based place in the order
// the rows were loaded. The number is fixed when its page comes in, so a sort moves it with its row.
template <class Data>
struct LoadOrderedRow {
    std::int64_t index = 0;
    Data data;

    static std::optional<std::int64_t> key(const LoadOrderedRow& row) { return row.index; }

    // One page's records, numbered on from `before` rows already loaded.
    static std::vector<LoadOrderedRow> numbered(std::vector<Data> page, std::int64_t before) {
        std::vector<LoadOrderedRow> rows;
        rows.reserve(page.size());
        for (Data& record : page) rows.push_back({before + static_cast<std::int64_t>(rows.size()) + 1, std::move(record)});
        return rows;
    }
};

using AnnouncementRow = LoadOrderedRow<announcementListModelClass::AnnouncementData>;
using NotificationRow = LoadOrderedRow<notificationListModelClass::NotificationData>;

// The cells of the two lists: INDEX, (U. NAME,) MESSAGE and RECEIVED ON, black on the row's stripe.
namespace messageListCells {

// Local "dd/MM/yyyy hh:mm:ss AM|PM"; empty when the record has no date.
QString receivedOn(const std::optional<DateTime>& at);

GridColumnSet<AnnouncementRow> announcementColumns();
// "U. NAME" is always among them; the layout decides whether it shows.
GridColumnSet<NotificationRow> notificationColumns();

}  // namespace messageListCells

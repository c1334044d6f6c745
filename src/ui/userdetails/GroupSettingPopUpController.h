#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/groupSettingListModelClass.h"
#include "ui/grid/GridListController.h"

// The user window's Group Settings tab: the groups assigned to the viewed user (the first page only);
// a row's VIEW opens the Quantity Settings tab on that group.
class GroupSettingPopUpController : public GridListController<groupSettingListModelClass::GroupSettingData, qint64> {
    Q_OBJECT
public:
    using Row = groupSettingListModelClass::GroupSettingData;

    static inline const QString tabLabel = QStringLiteral("Group Settings");
    static inline const QString notFoundText = QStringLiteral("Group not found");
    static constexpr int quantityMenuIndex = 3;

    GroupSettingPopUpController();

    void onInit() override;

    Num userId = Num::integer(-1);

    // `done` runs once this load ended, whatever its outcome; the rows shown stay on a failure.
    void groupSettingList(std::function<void()> done = {});
    // VIEW on a row: the window selects Quantity Settings, which loads that group. A row without a
    // group does nothing.
    void handleImageClick(const std::optional<Num>& groupId, const QString& groupName);

    static std::optional<qint64> rowKey(const Row& row);
    static QString getDecimalText(const QString& title, const Row& row);

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    void loadEnded();
    std::vector<std::function<void()>> loadDone_;
};

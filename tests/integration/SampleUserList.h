/*
 * Gives the tests a small but complete user list: UserListController turns its search text into
 * paged calls through AllApiCallService, and UserListScreen shows the rows in a grid beside a
 * record count strip. Taps on the EDIT and USERNAME cells land in the controller's taps and
 * select-all reports in selectAllCalls, where a test reads them back. A rebuild of the screen
 * refreshes the count but keeps the widgets.
 */
#pragma once

// A list screen built from the grid parts, as a real one is: a controller (its request and row id), a
// column set, and a view that builds the grid once. The tests run it with and without the stand-in.

#include <QHBoxLayout>
#include <QPointer>
#include <optional>
#include <vector>

#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "model/NumText.h"
#include "model/myUserListModelClass.h"
#include "net/AllApiCallService.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridListController.h"
#include "ui/grid/GridStrips.h"
#include "ui/widgets/BaseView.h"

namespace sample {

using myUserListModelClass::UserData;

inline GridCell textCell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    return commonWidgets::gridBodyItemContainer(text, std::nullopt, QColor(Qt::black), alignment);
}

inline QString numberText(const std::optional<Num>& n) { return n ? numText::fixed2(*n) : QString(); }

// Taps the column set's callbacks report, for the tests to read.
struct Taps {
    std::vector<qint64> userNames;
    std::vector<qint64> edits;
};

// The cell callbacks keep the bare pointer, so the Taps must outlive the column set and the cells
// made from it. A row's id is copied into its callback when the cell is made, so a tap reports the
// row the cell was made for.
inline GridColumnSet<UserData> userColumns(Taps* taps) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // A row without a userId reports -1, so a tap on it is still recorded.
    auto id = [](const UserData& u) { return u.userId ? u.userId->toInt() : qint64(-1); };
    return {
        {QStringLiteral("EDIT"),
         [taps, id](const UserData& u) {
             return commonWidgets::gridBodyItemContainer(
                 {}, std::nullopt, QColor(Qt::black), Qt::AlignCenter,
                 {.isImage = true,
                  .onClickImage = [taps, key = id(u)] { taps->edits.push_back(key); },
                  .strImage = QStringLiteral("resources/assets/images/EditUser.png")});
         }},
        {QStringLiteral("USERNAME"),
         [taps, id](const UserData& u) {
             return commonWidgets::gridBodyItemContainer(
                 u.userName.value_or(QString()), std::nullopt, QColor(Qt::black), Qt::AlignLeft | Qt::AlignVCenter,
                 {.isUnderlined = true, .onClickValue = [taps, key = id(u)] { taps->userNames.push_back(key); }});
         }},
        {QStringLiteral("PAR. USER"), [](const UserData& u) { return textCell(u.parentUser.value_or(QString())); }},
        {QStringLiteral("TYPE"), [](const UserData& u) { return textCell(u.roleName.value_or(QString())); }},
        {QStringLiteral("NAME"), [](const UserData& u) { return textCell(u.name.value_or(QString())); }},
        {QStringLiteral("CREDIT"), [right](const UserData& u) { return textCell(numberText(u.credit), right); },
         [](const UserData& u) { return QVariant(u.credit ? u.credit->toDouble() : 0.0); }},
    };
}

class UserListController : public GridListController<UserData, qint64> {
public:
    static inline const QString pleaseSelect = QStringLiteral("Please select user");

    // The base is constructed before the taps member, so only the member's address may be used
    // here; the callbacks write through it later. A user without an id gives nullopt as row id,
    // not the -1 of the taps.
    UserListController()
        : GridListController(userColumns(&taps), [](const UserData& u) -> std::optional<qint64> {
              if (!u.userId) return std::nullopt;
              return u.userId->toInt();
          }) {}

    void onInit() override { screenColumnData::getColumnListFromDB(ScreenIds::userList, columnList); }
    bool isHiddenTitle(const QString& title) override { return hiddenTitles.contains(title); }
    void isAllSelectedUpdate(bool selected) override { selectAllCalls.push_back(selected); }

    Taps taps;
    QStringList hiddenTitles;
    std::vector<bool> selectAllCalls;
    QString search;
    AllApiCallService service;

protected:
    // The search text is copied when the request is made, so the pages fetched through one request
    // share the same search even if the member changes meanwhile.
    PageRequest listRequest() override {
        return [this, search = search](std::int64_t page, PageDone done) {
            service.getChildUserListCall(QString(), page, QString(), QString(), search, this,
                                         [done](std::optional<AllApiCallService::UserListModel> reply) {
                                             done(listPages::fromReply(std::move(reply)));
                                         });
        };
    }
};

class UserListScreen : public BaseView<UserListController> {
public:
    // vBuilder is virtual: called while BaseView was still being constructed, it would not reach
    // the override below.
    explicit UserListScreen(QWidget* parent = nullptr) : BaseView(parent) { build(); }

    QPointer<GridFrame> grid;
    QPointer<RecordCountStrip> strip;

protected:
    void vBuilder() override {
        UserListController* c = controller();
        // A second layout cannot be set on the same widget, so later builds skip this block and
        // only update the count.
        if (!grid) {
            auto* row = new QHBoxLayout(this);
            row->setContentsMargins(0, 0, 0, 0);
            strip = commonWidgets::filterPanel(std::nullopt, true, 0);
            grid = commonWidgets::customGridTable(*c, c->rows, {.isSortingAvailable = true});
            row->addWidget(strip);
            row->addWidget(grid, 1);
        }
        strip->setTotalRecord(c->totalRecord());
    }
};

}  // namespace sample

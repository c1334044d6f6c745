/*
 * Checks the shared base of the screen controllers against a real core and a real user database in
 * a temporary folder. The fixture sets an own profile, opens that user's database and only then
 * puts a GridController in the core's registry, which owns it, while the tests work through a raw
 * pointer. The layout tests load columns through screenColumnData, change the list, call
 * refreshView and read the stored rows back. Others follow the grid columns, the toggles and a
 * view that finds its controller through the registry. The last two need no controller: they check
 * how the database gets its name and when it opens.
 */
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/AppCore.h"
#include "core/BaseController.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/UserDatabase.h"
#include "model/myUserListModelClass.h"
#include "support/Printers.h"
#include "support/TestSettings.h"
#include "ui/widgets/BaseView.h"

namespace base_controller_test {

namespace {

using tableColumnsModelClass::ColumnItem;

// Stands in for a real screen: the titles to hide are set by the test, and each select-all report
// is kept in the order it came, so both the values and the number of calls can be checked.
class GridController : public BaseController {
public:
    bool isHiddenTitle(const QString& title) override { return hidden.contains(title); }
    void isAllSelectedUpdate(bool selected) override { selectAllCalls.push_back(selected); }

    QStringList hidden;
    std::vector<bool> selectAllCalls;
};

// The width is a plain double, so a column made here always has one; a test that needs a column
// without a width resets the field afterwards. The updated width may be left out with
// std::nullopt.
ColumnItem item(const QString& title, double width, std::optional<double> updatedWidth) {
    ColumnItem c;
    c.title = title;
    c.width = width;
    c.updatedWidth = updatedWidth;
    return c;
}

class BaseControllerTest : public testing::Test {
protected:
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userId = Num::integer(42);
        profile->role = Num::integer(1);
        core->state().ownProfile = profile;
        // The profile has to be in the state by now: the database is named after its user id, here
        // "42", and stays closed without one.
        initUserDatabase(*core, 5);
        // Ownership passes to the registry, so the raw pointer holds only until the GridController
        // is removed or the core goes.
        controller = core->registry().put(std::make_unique<GridController>());
    }

    // Reads the rows back from the database, not from the controller's list, and sorts them by
    // position so that the order in which they are read does not matter. Each becomes
    // "TITLE@position", which lets one comparison check both; a row without a title shows as "?",
    // and each row must have a position.
    QStringList storedOrder(int screenId) {
        std::vector<StoredColumn> rows = core->db().readColumns(screenId);
        std::sort(rows.begin(), rows.end(),
                  [](const StoredColumn& a, const StoredColumn& b) { return a.position < b.position; });
        QStringList titles;
        for (const StoredColumn& row : rows) titles << row.title.value_or("?") + "@" + QString::number(*row.position);
        return titles;
    }

    // Declared before the core, so it is destroyed after it: the folder is still there while the
    // core shuts its database.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    GridController* controller = nullptr;
};

TEST_F(BaseControllerTest, StartsWithTheFilterPanelOpenAndNothingSelected) {
    EXPECT_TRUE(controller->isFilterOpen());
    EXPECT_FALSE(controller->isAllSelected());
    EXPECT_FALSE(controller->isLoading());
    EXPECT_TRUE(controller->columnList.empty());
    EXPECT_TRUE(controller->gridColumns.empty());
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(controller->arrSymbol);
    EXPECT_TRUE(controller->arrSymbol->empty());
    EXPECT_TRUE(controller->columnTitleFlag());
    EXPECT_EQ(controller->userSearchController, nullptr);
}

TEST_F(BaseControllerTest, TheColumnTitleFlagTellsItsListenersOfAChange) {
    std::vector<bool> heard;
    controller->columnTitleFlag.listen(controller, [&](bool shown) { heard.push_back(shown); });
    // The flag starts as true, so this set changes nothing and is not heard. Of the four sets only
    // the second (to false) and the last (back to true) are changes.
    controller->columnTitleFlag.set(true);
    controller->columnTitleFlag.set(false);
    controller->columnTitleFlag.set(false);
    controller->columnTitleFlag.set(true);
    EXPECT_EQ(heard, std::vector<bool>({false, true}));
}

TEST_F(BaseControllerTest, RefreshViewRenumbersStoresTheLayoutAndRebuilds) {
    screenColumnData::getColumnListFromDB(ScreenIds::settlement, controller->columnList);
    ASSERT_TRUE(core->db().isOpen());
    controller->setIsAllSelected(true);
    // Made after setIsAllSelected, so the count holds only what refreshView asks for.
    QSignalSpy rebuilds(controller, &BaseController::rebuildRequested);

    // "TOTAL" dragged from the last place to the first.
    auto& list = controller->columnList;
    // Moves the last element to the front and the others one place down: U. NAME, P/L, BRK, TOTAL
    // becomes TOTAL, U. NAME, P/L, BRK. The position fields move with their columns and are out of
    // order until refreshView renumbers them from 0.
    std::rotate(list.begin(), list.end() - 1, list.end());
    controller->refreshView();

    EXPECT_FALSE(controller->isAllSelected());
    EXPECT_EQ(rebuilds.count(), 1);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].position, std::optional<std::int64_t>(i));
    EXPECT_EQ(storedOrder(ScreenIds::settlement), (QStringList{"TOTAL@0", "U. NAME@1", "P/L@2", "BRK@3"}));

    // The next opening of the screen shows the stored order.
    std::vector<ColumnItem> reopened;
    screenColumnData::getColumnListFromDB(ScreenIds::settlement, reopened);
    ASSERT_EQ(reopened.size(), 4u);
    EXPECT_EQ(reopened.front().title, std::optional<QString>("TOTAL"));
}

TEST_F(BaseControllerTest, RefreshViewGivesColumnsOfOneTitleDistinctPlaces) {
    auto& list = controller->columnList;
    screenColumnData::getColumnListFromDB(ScreenIds::symbolWisePL, list);
    ColumnItem twin = list.front();
    // The twin differs from the first column in its id alone. If places were looked up by title,
    // both would get the same one; the expected rows have SYMBOL at 0 and again at 5.
    twin.columnId = "41-77";
    list.push_back(twin);  // the same title under a second column id, as a merge can leave it
    controller->refreshView();
    EXPECT_EQ(storedOrder(ScreenIds::symbolWisePL),
              (QStringList{"SYMBOL@0", "RELEASE PL@1", "M2M@2", "BRK@3", "NET PL@4", "SYMBOL@5"}));
}

TEST_F(BaseControllerTest, UpdatetitlesBuildsTheGridColumns) {
    // Nine columns go in and seven come out: HIDDEN is dropped by its title and NO WIDTH for lack
    // of a width. A fixed width is given only where the updated width differs from the width: P/L
    // has 100 and 180, so it gets 180 with a minimum of 100, while SYMBOL with 140 and 140 gets a
    // minimum only, as does LUT with no updated width.
    controller->columnList = {item("SYMBOL", 140, 140), item("P/L", 100, 180),    item("Edit", 65, 65),
                              item("ACTION", 65, 65),   item("view", 65, 65),     item("checkBox", 65, 65),
                              item("HIDDEN", 100, 100), item("NO WIDTH", 0, 100), item("LUT", 210, std::nullopt)};
    controller->columnList[7].width.reset();
    controller->hidden = {"HIDDEN"};

    const std::vector<GridColumn>& grid = controller->updatetitles();
    // ASSERT, because the loop below indexes the grid by the expected rows.
    ASSERT_EQ(grid.size(), 7u);
    // The result is a reference to the controller's own list, so the next call changes what a
    // caller still holds.
    EXPECT_EQ(&grid, &controller->gridColumns);

    struct Expect {
        QString name;
        std::optional<double> width;
        double minimum;
        bool sortable;
        bool image;
    };
    const std::vector<Expect> expected{{"SYMBOL", std::nullopt, 140, true, false},
                                       {"P/L", 180, 100, true, false},
                                       {"Edit", std::nullopt, 65, false, false},
                                       {"ACTION", std::nullopt, 65, false, false},
                                       {"view", std::nullopt, 65, false, false},
                                       {"checkBox", std::nullopt, 65, false, true},
                                       {"LUT", std::nullopt, 210, true, false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(grid[i].name, expected[i].name);
        EXPECT_EQ(grid[i].width, expected[i].width);
        EXPECT_EQ(grid[i].minimumWidth, expected[i].minimum);
        EXPECT_EQ(grid[i].allowSorting, expected[i].sortable);
        EXPECT_EQ(grid[i].headerImage.has_value(), expected[i].image);
        EXPECT_EQ(grid[i].autoFitPadding, 5);
    }

    controller->updatetitles();
    EXPECT_EQ(controller->gridColumns.size(), 7u);  // built anew, not appended
}

TEST_F(BaseControllerTest, TheSelectAllBoxFlipsRebuildsAndReports) {
    controller->columnList = {item("checkBox", 65, 65)};
    QSignalSpy rebuilds(controller, &BaseController::rebuildRequested);

    // Copied, not referenced: the next updatetitles builds the columns anew. The image shows the
    // selection as it was when the column was built, so it is fetched again after each tap.
    HeaderImage box = *controller->updatetitles().front().headerImage;
    EXPECT_EQ(box.assetPath, "resources/assets/images/checkBox.png");
    box.onTap();
    EXPECT_TRUE(controller->isAllSelected());

    box = *controller->updatetitles().front().headerImage;
    EXPECT_EQ(box.assetPath, "resources/assets/images/checkBoxSelected.png");
    box.onTap();
    EXPECT_FALSE(controller->isAllSelected());
    EXPECT_EQ(controller->updatetitles().front().headerImage->assetPath, "resources/assets/images/checkBox.png");

    EXPECT_EQ(controller->selectAllCalls, (std::vector<bool>{true, false}));
    // One rebuild for each tap; the three updatetitles calls ask for none.
    EXPECT_EQ(rebuilds.count(), 2);
}

TEST_F(BaseControllerTest, TheFilterButtonFlipsThePanelAndRebuilds) {
    QSignalSpy rebuilds(controller, &BaseController::rebuildRequested);
    controller->onCLickFilter();
    EXPECT_FALSE(controller->isFilterOpen());
    controller->onCLickFilter();
    EXPECT_TRUE(controller->isFilterOpen());
    EXPECT_EQ(rebuilds.count(), 2);
}

TEST_F(BaseControllerTest, ClosingAScreenEmptiesTheSharedDropDownSearches) {
    DropdownSearchFields& search = core->state().dropdownSearch;
    search.userEditingController.set("alice");
    search.exchangeEditingController.set("MCX");
    search.scriptEditingController.set("GOLD");
    int notified = 0;
    // Listening starts after the text was set, so the one notification counted is the clearing.
    search.userEditingController.listen(nullptr, [&](const QString&) { ++notified; });

    // The fixture's controller pointer must not be used after this. The search fields belong to
    // the core's state and outlive the controller.
    core->registry().remove<GridController>();
    EXPECT_EQ(search.userEditingController(), "");
    EXPECT_EQ(search.exchangeEditingController(), "");
    EXPECT_EQ(search.scriptEditingController(), "");
    EXPECT_EQ(notified, 1);
}

class GridView : public BaseView<GridController> {
public:
    int builds = 0;

protected:
    void vBuilder() override { ++builds; }
};

TEST_F(BaseControllerTest, AViewBuildsFromTheRegisteredControllerWhenItAsks) {
    GridView view;
    EXPECT_EQ(view.controller(), controller);
    view.build();
    EXPECT_EQ(view.builds, 1);
    controller->update();
    controller->onCLickFilter();
    // One build by hand, one for update and one for the filter toggle, which asks for a rebuild
    // itself.
    EXPECT_EQ(view.builds, 3);

    core->registry().remove<GridController>();
    EXPECT_EQ(view.controller(), nullptr);
    view.build();
    // Without a controller a build does not reach vBuilder, so the count stays at 3.
    EXPECT_EQ(view.builds, 3);

    // A new controller of the type is found by the next build and drives the view from then on.
    auto* next = core->registry().put(std::make_unique<GridController>());
    view.build();
    next->update();
    EXPECT_EQ(view.builds, 5);
}

TEST(UserDatabaseName, IsTheOwnProfilesUserIdInDigits) {
    struct Case {
        std::optional<Num> userId;
        bool hasProfile;
        std::optional<QString> name;
    };
    // A whole number gives plain digits even when held as a real (42.0 gives "42"), so both forms
    // of one id lead to the same file. A missing id and a missing profile both give no name.
    for (const Case& c : std::vector<Case>{{Num::integer(42), true, QString("42")},
                                           {Num::real(42.0), true, QString("42")},
                                           {Num::real(42.5), true, QString("42.5")},
                                           {std::nullopt, true, std::nullopt},
                                           {std::nullopt, false, std::nullopt}}) {
        MainState state;
        if (c.hasProfile) {
            state.ownProfile = std::make_shared<myUserListModelClass::UserData>();
            state.ownProfile->userId = c.userId;
        }
        EXPECT_EQ(userDatabaseName(state), c.name);
    }
}

TEST(UserDatabase, OpensTheSignedInUsersFileInTheCoresFolder) {
    QTemporaryDir dir;
    AppCore core(testSettings(dir));
    initUserDatabase(core, 3);
    EXPECT_FALSE(core.db().isOpen());  // no own profile yet

    core.state().ownProfile = std::make_shared<myUserListModelClass::UserData>();
    core.state().ownProfile->userId = Num::integer(7);
    // The same call as before now opens the database, so a call made too early does not stop a
    // later one.
    initUserDatabase(core, 3);
    EXPECT_TRUE(core.db().isOpen());
    EXPECT_EQ(core.db().fileName(), "7");
    EXPECT_TRUE(QFile::exists(dir.filePath("databases/7")));
}

}  // namespace

}  // namespace base_controller_test

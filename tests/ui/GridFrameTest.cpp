/*
 * Drives the user list's grid with clicks, wheel turns, scroll-bar moves and header moves, then
 * checks that the view, the controller's column layout and row store, and the database agree. A
 * fixture puts 60 rows behind a real screen, and its helpers turn a column title into a model
 * column and a view row into a point to click. View rows and model rows match until a header tap
 * sorts the grid; after that the tests map between them through viewRow and sourceRow. The last
 * two tests work without that fixture: one checks the cell and strip builders by their results,
 * the other the region a record strip repaints.
 */
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>

#include "core/TextStyles.h"
#include "core/UserDatabase.h"
#include "integration/SampleUserList.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridSortModel.h"

namespace grid_frame_test {

namespace {

using sample::UserData;
using tableColumnsModelClass::ColumnItem;

// The name is the user name in capitals, so the USERNAME and NAME columns show different texts for
// the same record and a test can tell which cell it read.
UserData user(qint64 id, const QString& name, double credit) {
    UserData u;
    u.userId = Num::integer(id);
    u.userName = name;
    u.name = name.toUpper();
    u.credit = Num::real(credit);
    return u;
}

// Row i gets id 100 + i, which lets a test derive the expected key from an unsorted view row: row
// 3 is id 103. Since 37 and 101 share no factor, the credits of up to 101 rows are all different,
// so a sort by credit has exactly one right order. Rows 0 to 3 get 0, 37, 74 and 10.
std::vector<UserData> users(int count) {
    std::vector<UserData> list;
    // Credits out of id order, so a sort by credit reorders the rows.
    for (int i = 0; i < count; ++i) list.push_back(user(100 + i, QStringLiteral("user%1").arg(i), (i * 37) % 101));
    return list;
}

class GridFrameTest : public UiFixture {
protected:
    // The order matters: the base fixture comes first because the profile, the database and the
    // screen all use what it sets up, and the controller is registered before the screen is
    // created. The rows go in once the screen is in the window, so the tests start from a grid
    // that was filled while attached.
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<UserData>();
        profile->userId = Num::integer(42);
        profile->role = Num::integer(1);
        state().ownProfile = profile;
        initUserDatabase(*core, 5);
        // The registry takes the unique_ptr, so this pointer is borrowed: it must not be deleted
        // here, nor used after the core lets go of it.
        controller = core->registry().put(std::make_unique<sample::UserListController>());
        screen = new sample::UserListScreen;
        window->setScreen(screen);
        controller->rows.setRows(users(60));
        // Clicks are aimed at positions taken from the laid-out view, so the tests need a visible
        // view with room for several rows. If this wait fails, the fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(waitUntil([&] { return grid()->view()->isVisible() && grid()->view()->height() > 100; }));
    }

    GridFrame* grid() { return screen->grid; }
    GridHeaderView* header() { return grid()->header(); }
    QTableView* view() { return grid()->view(); }

    // A column without a title gives "?" rather than being skipped, so list positions still line
    // up with columnList and a missing title shows up as a mismatch.
    QStringList layoutOrder() const {
        QStringList titles;
        for (const ColumnItem& item : controller->columnList) titles << item.title.value_or("?");
        return titles;
    }

    // The stored layout of the user list, in stored position order.
    QStringList storedOrder() {
        std::vector<StoredColumn> rows = core->db().readColumns(ScreenIds::userList);
        // The rows are sorted here by their position field, so the result doesn't depend on the
        // order in which the database returns them. What is compared is the stored position, not
        // the insertion order.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        QStringList titles;
        for (const StoredColumn& row : rows) titles << row.title.value_or("?");
        return titles;
    }

    // An empty result has two meanings: no stored column has this title, or the column is stored
    // without a width of its own. Callers compare with a definite width, so both cases fail the
    // check.
    std::optional<double> storedUpdatedWidth(const QString& title) {
        for (const StoredColumn& row : core->db().readColumns(ScreenIds::userList))
            if (row.title == title) return row.updatedWidth;
        return std::nullopt;
    }

    // Gives the model's column, which stays the same when the header is rearranged;
    // header()->visualIndex() turns it into the place on screen. Tests that could meet an absent
    // title assert that the result is not negative before they use it.
    int logicalOf(const QString& title) { return controller->rows.columnOf(title); }

    // Takes the row as the view shows it, after any sort, and gives viewport coordinates, so
    // clicks at this point have to be sent to view()->viewport() and not to the view itself.
    QPoint cellCentre(int viewRow, const QString& title) {
        return view()->visualRect(view()->model()->index(viewRow, logicalOf(title))).center();
    }

    sample::UserListController* controller = nullptr;
    sample::UserListScreen* screen = nullptr;
};

TEST_F(GridFrameTest, ShowsTheLayoutInItsOrderWithItsWidthsAndHeaderCells) {
    EXPECT_EQ(grid()->shownTitles(), layoutOrder());
    EXPECT_EQ(view()->verticalHeader()->defaultSectionSize(), GridFrame::rowHeight);
    EXPECT_EQ(header()->height(), GridFrame::headerHeight);
    struct Case {
        const char* title;
        int defaultWidth;
        bool sortable;
    };
    // Sized to fit the title (and the sort mark), never below the default width.
    const QFontMetricsF titles(poppinsSemiBold(13));
    for (const Case& c : {Case{"EDIT", 65, false}, Case{"ACTION", 65, false}, Case{"USERNAME", 100, true},
                          Case{"CREATED DATE", 180, true}, Case{"TY. OFF DEVICE", 250, true}}) {
        SCOPED_TRACE(c.title);
        const int logical = logicalOf(c.title);
        ASSERT_GE(logical, 0);
        // The advance is rounded up so that a fraction of a pixel doesn't cut the last letter,
        // then 10 is added, and for a sortable column the mark with 4 more. A title 60.2 wide that
        // doesn't sort needs 61 + 10 = 71, which beats a default of 65.
        const int fit = static_cast<int>(std::ceil(titles.horizontalAdvance(c.title))) + 10 +
                        (c.sortable ? GridHeaderView::sortIconSize + 4 : 0);
        EXPECT_EQ(header()->sectionSize(logical), std::max(fit, c.defaultWidth));
        ASSERT_NE(header()->sectionAt(logical), nullptr);
        EXPECT_EQ(header()->sectionAt(logical)->sortable, c.sortable);
        EXPECT_EQ(header()->sectionAt(logical)->cell.text, c.title);
    }
    EXPECT_EQ(header()->sectionSize(logicalOf("TY. OFF DEVICE")), 250) << "a short title keeps the default width";

    // A width of its own is shown as it is.
    for (auto& item : controller->columnList)
        if (item.title == QString("USERNAME")) item.updatedWidth = 222;
    // The width was written straight into the layout list, so update() is what brings it to the
    // header. The cell check after it shows that the rows came through the rebuild: the unsorted
    // first row is still user0.
    controller->update();
    EXPECT_EQ(header()->sectionSize(logicalOf("USERNAME")), 222);
    EXPECT_EQ(view()->model()->index(0, logicalOf("USERNAME")).data().toString(), "user0");
}

TEST_F(GridFrameTest, ADroppedColumnMovesInTheLayoutAndTheLayoutIsStored) {
    struct Case {
        const char* dragged;
        int to;
        QStringList firstFive;
    };
    // The cases build on each other, because the layout is not reset between them. After the
    // first, EDIT stands at place 1; moving it to 4 shifts ACTION, PAR. USER and TYPE one to the
    // left, which leaves TYPE at 3 for the last case. Reordering the cases would change the
    // expected lists.
    const Case cases[] = {
        {"USERNAME", 0, {"USERNAME", "EDIT", "ACTION", "PAR. USER", "TYPE"}},
        {"EDIT", 4, {"USERNAME", "ACTION", "PAR. USER", "TYPE", "EDIT"}},
        {"TYPE", 3, {"USERNAME", "ACTION", "PAR. USER", "TYPE", "EDIT"}},  // dropped where it was: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged);
        // Set again for each case, since an earlier move has cleared it; otherwise the check below
        // could not tell a move that clears the box from one that leaves it alone.
        controller->setIsAllSelected(true);
        // moveSection takes places on screen, not model columns, and the place has to be read
        // before the move because the move changes it. It is also what later tells whether the
        // case moved anything.
        const int from = header()->visualIndex(logicalOf(c.dragged));
        header()->moveSection(from, c.to);
        EXPECT_EQ(layoutOrder().mid(0, 5), c.firstFive);
        EXPECT_EQ(grid()->shownTitles(), layoutOrder());
        EXPECT_EQ(storedOrder(), layoutOrder());
        EXPECT_EQ(controller->isAllSelected(), from == c.to) << "a move clears the select-all box";
        // Positions are renumbered without gaps after a move, so each item's position equals its
        // index in the list, including those of columns that were not dragged.
        for (std::size_t i = 0; i < controller->columnList.size(); ++i)
            EXPECT_EQ(controller->columnList[i].position, std::optional<std::int64_t>(i));
    }
}

TEST_F(GridFrameTest, AMoveBesideAHiddenColumnMovesTheColumnTheUserDragged) {
    controller->hiddenTitles = {"ACTION"};
    controller->update();
    // A hidden section still has a place in the header, so places in the header and places among
    // the shown columns differ from here on. The test depends on that difference, hence the fatal
    // checks before the move.
    ASSERT_TRUE(header()->isSectionHidden(logicalOf("ACTION")));
    ASSERT_EQ(grid()->shownTitles().mid(0, 3), (QStringList{"EDIT", "USERNAME", "PAR. USER"}));

    // USERNAME is second among the shown columns; dropped first, it alone moves.
    header()->moveSection(header()->visualIndex(logicalOf("USERNAME")), 0);
    // The hidden column keeps its place behind EDIT in both the layout and the database, although
    // the grid doesn't show it. Writing back just the shown titles would lose it or push it to the
    // end.
    EXPECT_EQ(layoutOrder().mid(0, 4), (QStringList{"USERNAME", "EDIT", "ACTION", "PAR. USER"}));
    EXPECT_EQ(grid()->shownTitles().mid(0, 3), (QStringList{"USERNAME", "EDIT", "PAR. USER"}));
    EXPECT_EQ(storedOrder().mid(0, 4), (QStringList{"USERNAME", "EDIT", "ACTION", "PAR. USER"}));
}

TEST_F(GridFrameTest, EachResizeStepIsStoredAndWindowsHoldStillMeanwhile) {
    const int logical = logicalOf("USERNAME");
    QWidget* surface = header()->viewport();
    // The last pixel that belongs to the section, where the header offers its resize handle. The
    // check on handleAt makes sure that the press below grabs this column and not its neighbour.
    const int edge = header()->sectionViewportPosition(logical) + header()->sectionSize(logical) - 1;
    const int y = header()->height() / 2;
    ASSERT_EQ(header()->handleAt(edge), logical);

    const int start = header()->sectionSize(logical);
    // The press alone already blocks window dragging, before the mouse has moved. Without that,
    // the same drag could move the dialog under the cursor while the column is being resized.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(edge, y));
    EXPECT_FALSE(state().isAllowDialogDragEvents());
    struct Step {
        int dx;
        int expected;
    };
    // The last step pulls below the default width (100), which is the least a column keeps.
    for (const Step& s : {Step{10, start + 10}, Step{30, start + 30}, Step{100 - start - 20, 100}}) {
        // Each dx counts from the point of the press, not from the previous step, so the second
        // step gives start + 30 and not start + 40. The last one asks for start + (100 - start -
        // 20) = 80 and is held at 100.
        SCOPED_TRACE(s.dx);
        // The event is built by hand so that it names the left button as held down while no button
        // causes the event itself, which is how a move during a drag looks.
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + s.dx, y), surface->mapToGlobal(QPointF(edge + s.dx, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        EXPECT_EQ(header()->sectionSize(logical), s.expected);
        const auto& item = *std::find_if(controller->columnList.begin(), controller->columnList.end(),
                                         [](const ColumnItem& c) { return c.title == QString("USERNAME"); });
        // Both the controller's item and the database are checked inside the loop, so the width
        // has to be stored at each step and not just on release. The value stored is the clamped
        // 100, not the 80 that the drag asked for.
        EXPECT_EQ(item.updatedWidth, std::optional<double>(s.expected));
        EXPECT_EQ(storedUpdatedWidth("USERNAME"), std::optional<double>(s.expected));
        EXPECT_FALSE(state().isAllowDialogDragEvents());
    }
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(edge - 60, y));
    EXPECT_EQ(header()->sectionSize(logical), 100);
    EXPECT_TRUE(state().isAllowDialogDragEvents());
}

TEST_F(GridFrameTest, TheSelectAllBoxInTheHeaderFlipsTheControllersFlag) {
    ColumnItem box;
    box.title = QStringLiteral("checkBox");
    box.width = 40;
    box.updatedWidth = 40;
    box.screenId = ScreenIds::userList;
    box.columnId = QStringLiteral("6-99");
    // The list is changed directly, so update() must follow before the header has a section for
    // the new column. The model column is looked up after that, because the insertion can shift
    // the columns behind it.
    controller->columnList.insert(controller->columnList.begin(), box);
    controller->update();
    const int logical = logicalOf("checkBox");
    ASSERT_GE(logical, 0);
    ASSERT_TRUE(header()->sectionAt(logical)->cell.image.has_value());
    EXPECT_FALSE(header()->sectionAt(logical)->sortable);
    EXPECT_EQ(header()->sectionAt(logical)->cell.image->assetPath, BaseController::checkBoxAsset);

    // A point in the middle of the section stays clear of the resize handle at its edge, so the
    // click counts as a tap on the box. The point remains valid for the second click because the
    // tap changes the image and not the width.
    const QPoint centre(header()->sectionViewportPosition(logical) + header()->sectionSize(logical) / 2, 17);
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(controller->isAllSelected());
    EXPECT_EQ(header()->sectionAt(logical)->cell.image->assetPath, BaseController::checkBoxSelectedAsset);
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(controller->isAllSelected());
    // The controller was called once per click and with the new state each time, so a click that
    // reported twice or sent the old state would show here even when the flag ended up right.
    EXPECT_EQ(controller->selectAllCalls, (std::vector<bool>{true, false}));
}

TEST_F(GridFrameTest, AHeaderTapSortsAscendingThenDescendingAndSelectionsMapThroughTheSort) {
    QSortFilterProxyModel* sorted = grid()->sortModel();
    ASSERT_NE(sorted, nullptr);
    // Ten pixels in from the left keeps the click off the resize handles at both edges of the
    // section. The position is worked out anew at each tap, so it holds for whichever column is
    // named.
    auto tapHeader = [&](const QString& title) {
        const int logical = logicalOf(title);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {},
                          QPoint(header()->sectionViewportPosition(logical) + 10, 17));
    };
    // Reads the sort role rather than the displayed text, so the comparison is between numbers: as
    // text, "100" would stand before "37".
    auto creditAt = [&](int viewRow) {
        return sorted->index(viewRow, logicalOf("CREDIT")).data(GridTableModel::SortRole).toDouble();
    };

    tapHeader("CREDIT");
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::AscendingOrder);
    for (int row = 1; row < 60; ++row) ASSERT_LE(creditAt(row - 1), creditAt(row));
    tapHeader("CREDIT");
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::DescendingOrder);
    for (int row = 1; row < 60; ++row) ASSERT_GE(creditAt(row - 1), creditAt(row));
    tapHeader("CREDIT");
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::AscendingOrder) << "no third, unsorted state";
    // The fourth tap brings the descending order back, which the row check below relies on: it
    // needs a first view row that is not the first model row.
    tapHeader("CREDIT");

    // The first row shown is the largest credit, wherever it is in the model.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(0, "NAME"));
    const UserData* chosen = controller->rows.selectedRow();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->credit->toDouble(), creditAt(0));
    // The largest credit belongs to row 30 of the model, as 30 * 37 = 1110 leaves 100 when divided
    // by 101. A click that took the view row for the model row would select row 0, whose credit is
    // 0.
    EXPECT_NE(controller->rows.rowOf(*controller->rows.selectedKey()), 0);
    EXPECT_EQ(grid()->viewRow(controller->rows.rowOf(*controller->rows.selectedKey())), 0);

    // Tapping a column that does not sort changes nothing.
    tapHeader("EDIT");
    EXPECT_EQ(header()->sortIndicatorSection(), logicalOf("CREDIT"));
}

TEST_F(GridFrameTest, ASortedGridMovesARowOnlyWhenALiveChangePutsItOutOfOrder) {
    GridSortModel* sorted = grid()->sortModel();
    const int credit = logicalOf("CREDIT");
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {},
                      QPoint(header()->sectionViewportPosition(credit) + 10, 17));
    ASSERT_EQ(sorted->sortColumn(), credit);
    // A reordering by the sort model is announced through layoutChanged, so the number of signals
    // tells how often rows moved. The spy starts after the header tap, which keeps the first sort
    // out of the count.
    QSignalSpy moves(sorted, &QAbstractItemModel::layoutChanged);
    auto creditAt = [&](int viewRow) {
        return sorted->index(viewRow, credit).data(GridTableModel::SortRole).toDouble();
    };
    // The change is flushed at once, so the checks that follow see it without waiting. The column
    // name passed along tells the row store which column the change touches.
    auto setCredit = [&](qint64 id, double value) {
        controller->rows.updateRow(id, [value](UserData& u) { u.credit = Num::real(value); }, {"CREDIT"});
        controller->rows.flushChanges();
    };
    const qint64 smallest = controller->rows.keyAt(grid()->sourceRow(0)).toLongLong();
    // The smallest credit is 0, from user0, and the next is 2, from row 41 (41 * 37 = 1517 = 15 *
    // 101 + 2). The first case therefore sets 1.5, a real change that still leaves the row in
    // front.
    const double second = creditAt(1);

    struct Case {
        const char* name;
        double value;
        int viewRow;  // where the row stands afterwards
        int moves;
    };
    const Case cases[] = {
        {"still the smallest: nothing moves", second - 0.5, 0, 0},
        {"now the largest: it goes last", 1000, 59, 1},
        {"the smallest again: it comes back", -1, 0, 1},
    };
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(0, "NAME"));
    ASSERT_EQ(controller->rows.selectedKey(), std::optional<qint64>(smallest));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count covers this change alone. The cases run in order on
        // the same record: it stays first, goes to view row 59, the last of 60, and returns to 0.
        moves.clear();
        setCredit(smallest, c.value);
        EXPECT_EQ(moves.count(), c.moves);
        EXPECT_EQ(grid()->viewRow(controller->rows.rowOf(smallest)), c.viewRow);
        for (int row = 1; row < 60; ++row) ASSERT_LE(creditAt(row - 1), creditAt(row));
        // The view's own selection is compared by view row, since the store's selected key would
        // stay right even if the highlight were left behind on the old row.
        const QModelIndexList selected = view()->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().row(), c.viewRow) << "the selection goes with its record";
    }
}

TEST_F(GridFrameTest, UnderlinedTextsAndImagesTakeTapsAndPlainTextsSelectTheRow) {
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(2, "NAME"));
    // Tap callbacks may arrive after the click has returned. Letting the pending events run first
    // gives a wrong callback the chance to show up before the list is found empty.
    flushEvents();
    EXPECT_TRUE(controller->taps.userNames.empty());
    EXPECT_EQ(controller->rows.selectedKey(), std::optional<qint64>(102));

    // The click goes 8 pixels in from the left edge, onto the text itself, because the cell is
    // wider than the name. The image in EDIT is hit at the centre of its cell instead.
    const QRect name = view()->visualRect(view()->model()->index(3, logicalOf("USERNAME")));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(name.left() + 8, name.center().y()));
    ASSERT_TRUE(waitUntil([&] { return !controller->taps.userNames.empty(); }));
    EXPECT_EQ(controller->taps.userNames, (std::vector<qint64>{103}));

    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(4, "EDIT"));
    ASSERT_TRUE(waitUntil([&] { return !controller->taps.edits.empty(); }));
    EXPECT_EQ(controller->taps.edits, (std::vector<qint64>{104}));
}

TEST_F(GridFrameTest, TheSelectedRowIsPaintedInTheBlueAtThirtyPercentOverItsStripe) {
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(2, "NAME"));
    flushEvents();
    ASSERT_EQ(controller->rows.selectedKey(), std::optional<qint64>(102));
    const QImage drawn = view()->viewport()->grab().toImage();
    // Mixes each channel by weight and rounds it. Over a white stripe the red channel would be 255
    // * 0.7 + 33 * 0.3 = 188.4, so 188.
    const auto blend = [](QColor under, QColor over, double opacity) {
        return QColor(qRound(under.red() * (1 - opacity) + over.red() * opacity),
                      qRound(under.green() * (1 - opacity) + over.green() * opacity),
                      qRound(under.blue() * (1 - opacity) + over.blue() * opacity));
    };
    // Rows 2 and 3 show both stripes; row 2 is the selected one.
    for (const int row : {2, 3}) {
        SCOPED_TRACE(row);
        const QRect cell = view()->visualRect(view()->model()->index(row, logicalOf("EDIT")));
        // Three pixels in from the corner lies on plain background, away from the image in the
        // middle of the cell. The grabbed picture is in device pixels, hence the factor: on a
        // display with ratio 2 the same point is twice as far from the origin.
        const QPoint corner = (cell.topLeft() + QPoint(3, 3)) * drawn.devicePixelRatio();
        const QColor expected =
            row == 2 ? blend(GridCellDelegate::stripe(row), QColor(0xFF2173FD), 0.3) : GridCellDelegate::stripe(row);
        const QColor seen = drawn.pixelColor(corner);
        // A difference of 2 per channel is allowed, because painting may round the blend
        // differently from the formula above.
        EXPECT_NEAR(seen.red(), expected.red(), 2)
            << seen.name().toStdString() << " for " << expected.name().toStdString();
        EXPECT_NEAR(seen.green(), expected.green(), 2) << seen.name().toStdString();
        EXPECT_NEAR(seen.blue(), expected.blue(), 2) << seen.name().toStdString();
    }
}

TEST_F(GridFrameTest, TheEndOfTheRowsAsksForMoreWithTheStripShownUntilTheStepEnds) {
    int asked = 0;
    std::function<void()> finish;
    // The handler keeps the callback instead of calling it, so the load stays in progress until
    // the test calls finish(). That makes the state in between, with the strip showing, something
    // the test can look at.
    controller->rows.setLoadMoreHandler([&](std::function<void()> finished) {
        ++asked;
        finish = std::move(finished);
    });
    QScrollBar* bar = view()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum() / 2);
    EXPECT_EQ(asked, 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(grid()->progressStrip()->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so a strip that touches the grid's
    // lower edge ends at height - 1.
    EXPECT_EQ(grid()->progressStrip()->geometry().bottom(), grid()->height() - 1);

    // While it runs, reaching the end again starts nothing.
    bar->setValue(bar->maximum() - 5);
    bar->setValue(bar->maximum());
    EXPECT_EQ(asked, 1);
    finish();
    EXPECT_FALSE(grid()->progressStrip()->isVisible());

    // At the end, a further scroll down asks again (after a failed page, say); a scroll up does not.
    auto wheel = [&](int dy) {
        QWheelEvent event(QPointF(50, 50), view()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view()->viewport(), &event);
    };
    // The bar already stands at its maximum, so a wheel turn down changes no value and the bar
    // signals nothing. The request has to come from the wheel event itself, which is why it is
    // sent to the viewport here instead of setting the bar.
    ASSERT_EQ(bar->value(), bar->maximum());
    wheel(-120);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(grid()->progressStrip()->isVisible());
    finish();
    wheel(120);
    EXPECT_EQ(asked, 2);
}

TEST_F(GridFrameTest, AScrollControllerFollowsTheGridSidewaysBothWays) {
    QScrollBar follower(Qt::Horizontal);
    auto* second = commonWidgets::customGridTable(*controller, controller->rows, {.scrollController = &follower});
    second->setParent(screen);
    // At 600 pixels the columns don't all fit, which gives the grid a sideways range; with a range
    // of zero neither bar could be moved.
    second->setGeometry(0, 0, 600, 300);
    second->show();
    QScrollBar* own = second->view()->horizontalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return own->maximum() > 0; }));
    EXPECT_EQ(follower.maximum(), own->maximum());
    own->setValue(120);
    EXPECT_EQ(follower.value(), 120);
    follower.setValue(40);
    EXPECT_EQ(own->value(), 40);
    // The grid holds a pointer to the follower, which is a local of this test. Deleting the grid
    // first keeps it from outliving the bar it is tied to.
    delete second;
}

TEST(GridCellsTest, HeaderAndBodyCellsAndTheRecordStrip) {
    EXPECT_EQ(commonWidgets::gridHeaderTitleContainer("arrow").text, "");
    EXPECT_EQ(commonWidgets::gridHeaderTitleContainer("ARROW").text, "ARROW");
    EXPECT_EQ(commonWidgets::gridHeaderTitleContainer("P/L").text, "P/L");

    // Stays false to the end: the cell has no underline, so it neither takes taps nor keeps the
    // callback it was given.
    bool tapped = false;
    const GridCell plain = commonWidgets::gridBodyItemContainer("x", std::nullopt, Qt::black, Qt::AlignLeft,
                                                                {.onClickValue = [&] { tapped = true; }});
    EXPECT_FALSE(plain.takesTaps());
    EXPECT_FALSE(plain.onClickValue) << "a plain text never calls it";

    struct Names {
        std::vector<const char*> users;
        const char* text;
    };
    // Each name is followed by a space and the names are joined by a bare comma, so three names
    // give "a " + "," + "b " + "," + "c ". The space at the end is part of the expected text.
    for (const Names& c : {Names{{}, ""}, Names{{"a"}, "a "}, Names{{"a", "b", "c"}, "a ,b ,c "}}) {
        std::vector<loginModelClass::SignInData> list;
        for (const char* name : c.users) {
            loginModelClass::SignInData u;
            u.userName = QString(name);
            list.push_back(u);
        }
        EXPECT_EQ(commonWidgets::gridBodyUserNameRow(list, std::nullopt, Qt::AlignLeft, false, {}).text, c.text);
        EXPECT_FALSE(commonWidgets::gridBodyUserNameRow(list, std::nullopt, Qt::AlignLeft, false, {}).takesTaps());
    }

    struct Strip {
        bool display;
        std::int64_t total;
        const char* text;
    };
    // A total of 0 is still shown as a count, while switching the display off gives an empty text
    // but keeps the strip's width, so the layout beside it doesn't shift.
    for (const Strip& c : {Strip{true, 0, "Record : 0"}, Strip{true, 57, "Record : 57"}, Strip{false, 57, ""}}) {
        std::unique_ptr<RecordCountStrip> strip(commonWidgets::filterPanel(std::nullopt, c.display, c.total));
        EXPECT_EQ(strip->text(), c.text);
        EXPECT_EQ(strip->width(), RecordCountStrip::stripWidth);
    }
    std::unique_ptr<RecordCountStrip> margin(commonWidgets::filterPanel(12.0));
    EXPECT_EQ(margin->bottomMargin(), 12);
    std::unique_ptr<ProgressStrip> progress(commonWidgets::buildProgressIndicator());
    EXPECT_EQ(progress->height(), ProgressStrip::stripHeight);
    EXPECT_FALSE(tapped);
}

// The strip stands at a window's rounded corner: repainting its foot would repaint every window and
// the main window beneath that corner. A new count repaints the count's lines alone.
TEST(RecordStripPaintTest, ANewCountRepaintsTheCountsLinesAndNotTheFoot) {
    QWidget window;
    window.resize(RecordCountStrip::stripWidth, 400);
    RecordCountStrip* strip = commonWidgets::filterPanel(20.0, true, 5);
    strip->setParent(&window);
    strip->setGeometry(0, 0, RecordCountStrip::stripWidth, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first full paint has to be over before the filter goes in, or its region would be
    // counted and the strip would seem to repaint entirely.
    finishTurn();

    // Collects the regions of all paint events into one, as a change may be painted in several
    // parts. Returning false lets the event go on to the strip, which still paints itself.
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    strip->installEventFilter(&painted);
    strip->setTotalRecord(1234567);
    ASSERT_TRUE(waitUntil([&] { return !painted.region.isEmpty(); }));
    finishTurn();

    // With a height of 400 and a margin of 20 the box ends at 379. The two points tested below are
    // then at 367, near the start of the text, and at 309, which the longer count reaches.
    const int boxBottom = strip->height() - strip->bottomMargin() - 1;
    const QRect shown = painted.region.boundingRect();
    EXPECT_LE(shown.bottom(), boxBottom) << "nothing of the margin below the box";
    EXPECT_GT(shown.top(), 0) << "not the whole strip";
    // The text runs upwards from 10 above the box's foot, "Record : 1234567" well over 60 pixels long.
    EXPECT_TRUE(painted.region.contains(QPoint(strip->width() / 2, boxBottom - 12)));
    EXPECT_TRUE(painted.region.contains(QPoint(strip->width() / 2, boxBottom - 70)));
    EXPECT_EQ(shown.width(), strip->width());
}

}  // namespace

}  // namespace grid_frame_test

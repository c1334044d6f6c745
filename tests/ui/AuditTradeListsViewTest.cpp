/*
 * Opens the audit windows by name through windowEntries, as the menu does, and checks their filter
 * panel, title buttons, body states and date boxes. A test first sets the signed-in role, then
 * opens a window, reads its content widget out of the main window's tree and drives it through its
 * controller from the registry. Tests that open several windows in turn close one and wait until
 * its content is gone before the next, because the lookups search the whole main window and could
 * otherwise find widgets of the previous one.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/AuditTradeListScreen.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/CustomButton.h"

namespace audit_trade_lists_view_test {

using rejectLogLisTModelClass::RejectLogData;

namespace {

// The content class carries no meta-object of its own, so it is found by its C++ type.
AuditTradeListContent* atvContent(QWidget* root) {
    // Takes the first match in the tree, so at most one audit window should exist when this is
    // called. With none left it gives null, which the tests also use to tell that a closed window
    // is really gone.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<AuditTradeListContent*>(w)) return found;
    return nullptr;
}

// Reads labels until labelAt gives null for the index past the last one. Comparing the whole list
// therefore checks the order and the number of rows, not just their presence.
QStringList atvLabels(ReportFilterPanel* panel) {
    QStringList labels;
    for (int i = 0; panel->labelAt(i); ++i) labels.push_back(panel->labelAt(i)->text());
    return labels;
}

}  // namespace

class AuditTradeListsViewTest : public UiFixture {
protected:
    void SetUp() override {
        // The base class sets up first; the windows are then registered, since open() looks them
        // up by name.
        UiFixture::SetUp();
        registerAuditTradeWindows();
    }
    // Replaces the whole profile with one that has only a role. It has to run before open(),
    // because the filter rows are expected to suit the role at the time the window opens.
    void signInAs(int role) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        state().ownProfile = profile;
    }
    // Opens the window as the View menu does, with its own tools flag.
    AuditTradeListContent* open(const QString& name, bool tools) {
        const windowEntries::Entry* entry = windowEntries::find(name);
        EXPECT_NE(entry, nullptr);
        if (!entry) return nullptr;
        entry->open(name, tools);
        return atvContent(window.get());
    }
    // The name gives the controller's type and the registry the instance of that type, which is
    // returned as the class the audit controllers share. The result is null when the name has no
    // type or no such controller is registered.
    AuditTradeListController* controllerOf(const QString& name) {
        const auto type = windowEntries::controllerFor(name);
        return type ? dynamic_cast<AuditTradeListController*>(core->registry().findType(*type)) : nullptr;
    }
};

// The panel opens at start, at the window's width, with the rows a role may use; the title bar has
// the window's buttons.
TEST_F(AuditTradeListsViewTest, FilterPanelPerWindowAndRole) {
    struct Case {
        const char* name;
        bool menuTools;
        int role;
        int width;
        QStringList labels;
        bool titleButtons;
    };
    const QStringList all{"From:", "To:", "Username:", "Exchange:", "Symbols:"};
    // Role 4 loses two rows in the Rejection Log: role 1 has "Username:" and "Status:" there,
    // while role 4 keeps the two dates, the exchange and the symbols. Deleted Trades has no
    // "Status:" row and no title buttons. The Rejection Log's panel is 250 wide, the others 270.
    const Case cases[] = {
        {"Manual Trades", true, 1, 270, all + QStringList{"Status:"}, true},
        {"Deleted Trades", false, 2, 270, all, false},
        {"Rejection Log", true, 1, 250, all + QStringList{"Status:"}, true},
        {"Rejection Log", true, 4, 250, {"From:", "To:", "Exchange:", "Symbols:"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " role " + std::to_string(c.role));
        signInAs(c.role);
        AuditTradeListContent* content = open(c.name, c.menuTools);
        ASSERT_NE(content, nullptr);
        ReportFilterPanel* panel = content->body()->filterPanel();
        EXPECT_TRUE(panel->isOpen());
        EXPECT_EQ(panel->maximumWidth(), c.width);
        EXPECT_EQ(atvLabels(panel), c.labels);
        EXPECT_EQ(window->findChild<QToolButton*>("filterButton") != nullptr, c.titleButtons);
        EXPECT_EQ(window->findChild<QToolButton*>("pdfButton") != nullptr, c.titleButtons);
        stack().closeAll();
        // The content can outlive closeAll() for a while. Without this wait the button lookups of
        // the next case could find this window's buttons, and Deleted Trades, which must have
        // none, would fail.
        ASSERT_TRUE(waitUntil([&] { return atvContent(window.get()) == nullptr; }));
    }
}

// Without title-bar buttons, a closed Deleted Trades panel has no way back, even when an opener asks
// for the buttons.
TEST_F(AuditTradeListsViewTest, TheDeletedTradesPanelStaysClosed) {
    signInAs(1);
    AuditTradeListContent* content = open("Deleted Trades", true);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(window->findChild<QToolButton*>("filterButton"), nullptr);
    QTest::mouseClick(content->body()->filterPanel()->closeIcon(), Qt::LeftButton);
    AuditTradeListController* c = controllerOf("Deleted Trades");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isFilterOpen());
    EXPECT_FALSE(content->body()->filterPanel()->isOpen());

    // The Manual Trades window's filter button brings its panel back.
    stack().closeAll();
    ASSERT_TRUE(waitUntil([&] { return atvContent(window.get()) == nullptr; }));
    AuditTradeListContent* manual = open("Manual Trades", true);
    ASSERT_NE(manual, nullptr);
    AuditTradeListController* m = controllerOf("Manual Trades");
    // Closes the panel from the controller rather than by its icon: the flag is set first, then
    // update() tells the view to follow it.
    m->setIsFilterOpen(false);
    m->update();
    QToolButton* filter = nullptr;
    // More than one button in the main window may carry this name, so the click goes to one that
    // is visible.
    for (QToolButton* b : window->findChildren<QToolButton*>("filterButton"))
        if (b->isVisible()) filter = b;
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_TRUE(manual->body()->filterPanel()->isOpen());
}

// Loading view first, then the window's empty-list text, or the grid once rows are there; the
// record strip counts only in the Rejection Log.
TEST_F(AuditTradeListsViewTest, LoadingViewEmptyTextsAndRecordStrip) {
    struct Case {
        const char* name;
        const char* empty;
        const char* strip;
    };
    const Case cases[] = {
        {"Manual Trades", "Manual Trades not found", ""},
        {"Deleted Trades", "Deleted Trades not found", ""},
        {"Rejection Log", "Rejection log not found", "Record : 0"},
    };
    signInAs(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuditTradeListContent* content = open(c.name, true);
        ASSERT_NE(content, nullptr);
        AuditTradeListController* list = controllerOf(c.name);
        ASSERT_NE(list, nullptr);
        // Checked before the first wait, while the opening load is still marked as running.
        EXPECT_TRUE(content->body()->isBusyShown());
        ASSERT_TRUE(waitUntil([&] { return !list->isViewLoading(); }));
        EXPECT_TRUE(content->body()->isNotFoundShown());
        EXPECT_EQ(content->body()->notFound()->text(), c.empty);
        EXPECT_EQ(content->body()->recordStrip()->text(), c.strip);

        // The rows are put straight into the controller without a request, and update() announces
        // them; the body then has to change from the empty text to the grid.
        list->rows.setRows({RejectLogData{.tradeId = Num::integer(1)}, RejectLogData{.tradeId = Num::integer(2)}});
        list->update();
        EXPECT_TRUE(content->body()->isGridShown());
        stack().closeAll();
        ASSERT_TRUE(waitUntil([&] { return atvContent(window.get()) == nullptr; }));
    }
}

TEST_F(AuditTradeListsViewTest, DateBoxesShowTheirPromptsUntilPickedAndAfterClear) {
    signInAs(1);
    AuditTradeListContent* content = open("Rejection Log", true);
    ASSERT_NE(content, nullptr);
    AuditTradeListController* list = controllerOf("Rejection Log");
    ASSERT_TRUE(waitUntil([&] { return !list->isViewLoading(); }));
    EXPECT_EQ(content->fromBox()->text(), "Start Date");
    EXPECT_EQ(content->toBox()->text(), "End Date");
    EXPECT_EQ(content->fromBox()->size(), QSize(150, 48));
    // Each box shows its calendar beside the date.
    for (QPushButton* box : {content->fromBox(), content->toBox()}) {
        EXPECT_FALSE(box->icon().isNull());
        // An icon that is not null can still draw nothing, so the picture is also made at the size
        // the box uses.
        EXPECT_FALSE(box->icon().pixmap(box->iconSize()).isNull());
    }
    // Only the date part is shown, with the day padded to two digits: year 2026, month 12, day 3
    // reads "2026-12-03".
    list->onStartDatePicked(DateTime::fromFields(2026, 12, 3, 0, 0, 0, 0, 0, false));
    EXPECT_EQ(content->fromBox()->text(), "2026-12-03");
    list->onClear();
    // The boxes go back to their prompts at once, while the button keeps its loading state until
    // the clearing has ended, so the texts are checked before the wait.
    EXPECT_TRUE(content->clearButton()->isLoading());
    EXPECT_EQ(content->fromBox()->text(), "Start Date");
    EXPECT_EQ(content->toBox()->text(), "End Date");
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    EXPECT_FALSE(content->clearButton()->isLoading());
}

}  // namespace audit_trade_lists_view_test

/*
 * Drives several kinds of drop-down through real menus opened in the fixture's window. A test
 * typically seeds the shared lists, builds a drop-down on an observable selection, opens its menu,
 * picks a row, then reads back the selection, the shown text and the shared state. Exchange
 * drop-downs work on one shared list and one shared search text, so what the first does shows up
 * in the next; some tests build two for that reason.
 */
#include <QListWidget>
#include <QToolButton>

#include "net/DropdownFunctions.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/PeriodSelection.h"

namespace drop_downs_test {

namespace {

using namespace dropdownFunctions;

ExchangeData exchange(qint64 id, const QString& name) {
    ExchangeData e;
    e.exchangeId = Num::integer(id);
    e.name = name;
    return e;
}

// An id of "" counts as present though empty, unlike std::nullopt; the test of key fields depends
// on that difference.
Type type(const QString& name, std::optional<QString> id) { return Type{name, std::move(id)}; }
AddMaster master(const QString& name, std::optional<std::int64_t> id) { return AddMaster{name, id}; }

class DropDownsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        host = new QWidget;
        window->setScreen(host);
    }

    // Shows `widget` in the window, where its menu opens as a pop-up.
    template <class W>
    W* place(W* widget) {
        widget->setParent(host);
        // The counter steps each widget 60 px down, to y = 20, 80, 140 and so on, so that widgets
        // up to that height do not cover each other.
        widget->move(20, 20 + 60 * placed++);
        widget->show();
        return widget;
    }

    // A reference, so tests can seed the lists and also see what the drop-downs write back into
    // them.
    SharedLists& lists() { return state().dropdownLists; }

    QWidget* host = nullptr;
    int placed = 0;
};

TEST_F(DropDownsTest, AnExchangeDropDownPutsAllBackIntoTheSharedListForLaterBuilds) {
    lists().arrExchange = {exchange(1, "MCX"), exchange(2, "NSE")};  // as Pending Orders leaves it
    Observable<ExchangeData> selection;
    DropDownButton* first = place(exchangeTypeDropDown(selection, 150));
    first->openMenu();
    // The menu offers two names although the shared list holds three by now: ALL is put into the
    // shared list but not into the options of the drop-down that put it there.
    EXPECT_EQ(first->listedOptions(), (QStringList{"MCX", "NSE"}));
    ASSERT_EQ(lists().arrExchange.size(), 3u);
    EXPECT_EQ(lists().arrExchange.front().name, QString("ALL"));
    EXPECT_EQ(lists().arrExchange.front().exchangeId, Num::integer(-1));
    first->closeMenu();

    DropDownButton* second = place(exchangeTypeDropDown(selection, 150));
    second->openMenu();
    EXPECT_EQ(second->listedOptions(), (QStringList{"ALL", "MCX", "NSE"}));
    EXPECT_EQ(lists().arrExchange.size(), 3u) << "one ALL only";
    second->closeMenu();

    // With ALL as the sole entry, hiding it leaves an empty menu, and the shared list must still
    // keep its entry.
    lists().arrExchange = {dropdownFunctions::allExchange()};
    DropDownButton* hidden = place(exchangeTypeDropDown(selection, 150, {.isHideAll = true}));
    hidden->openMenu();
    EXPECT_TRUE(hidden->listedOptions().isEmpty());
    EXPECT_EQ(lists().arrExchange.size(), 1u);
}

TEST_F(DropDownsTest, TheSharedSearchKeepsNamesBeginningWithItInEitherCaseUntilCleared) {
    // "XMCX" contains the search text without beginning with it, and "mcxsx" differs in case, so
    // the two together pin down the matching rule.
    lists().arrExchange = {dropdownFunctions::allExchange(), exchange(1, "MCX"), exchange(2, "mcxsx"),
                           exchange(3, "NSE"), exchange(4, "XMCX")};
    Observable<ExchangeData> selection;
    DropDownButton* first = place(exchangeTypeDropDown(selection, 150));
    first->openMenu();
    ASSERT_NE(first->searchField(), nullptr);
    QTest::keyClicks(first->searchField()->lineEdit(), "mC");
    EXPECT_EQ(state().dropdownSearch.exchangeEditingController(), "mC");
    EXPECT_EQ(first->listedOptions(), (QStringList{"MCX", "mcxsx"}));
    // The index counts the filtered rows: row 1 is "mcxsx" here, whereas entry 1 of the full list
    // is "MCX".
    first->pickListed(1);
    EXPECT_EQ(selection().name, QString("mcxsx"));
    EXPECT_FALSE(first->isMenuOpen());

    // Another exchange drop-down opens with the search still in force.
    DropDownButton* second = place(exchangeTypeDropDown(selection, 150));
    second->openMenu();
    EXPECT_EQ(second->listedOptions(), (QStringList{"MCX", "mcxsx"}));
    auto* clear = second->menu()->findChild<QToolButton*>("searchClearButton");
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_EQ(state().dropdownSearch.exchangeEditingController(), "");
    // All five entries return in the menu that is already open, without reopening it.
    EXPECT_EQ(second->listedOptions().size(), 5);
    second->closeMenu();

    // The symbol drop-downs have a search text of their own.
    lists().arrAllScript = {dropdownFunctions::allSymbol()};
    Observable<GlobalSymbolData> symbol;
    DropDownButton* symbols = place(allScriptListDropDown(symbol));
    // No symbol begins with "zz", so ALL would vanish from the symbol menu if it listened to the
    // exchange search.
    state().dropdownSearch.exchangeEditingController.set("zz");
    symbols->openMenu();
    EXPECT_EQ(symbols->listedOptions(), (QStringList{"ALL"}));
}

TEST_F(DropDownsTest, APickSetsTheSelectionBeforeTheChangeCallbackRuns) {
    lists().arrExchange = {dropdownFunctions::allExchange(), exchange(1, "MCX")};
    Observable<ExchangeData> selection;
    std::vector<QString> seen;
    // The callback reads the selection at the moment it runs. Were it called before the pick was
    // stored, it would record "?" instead of "MCX".
    DropDownButton* button = place(
        exchangeTypeDropDown(selection, 150, {.onChange = [&] { seen.push_back(selection().name.value_or("?")); }}));
    EXPECT_TRUE(button->showsHint());
    EXPECT_EQ(button->shownText(), "");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isMenuOpen());
    QListWidget* list = button->list();
    // visualItemRect() is in viewport coordinates, so the click has to go to the viewport rather
    // than to the list itself. Item 1 is MCX, below ALL.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(seen, (std::vector<QString>{"MCX"}));
    EXPECT_EQ(button->shownText(), "MCX");
    EXPECT_FALSE(button->isMenuOpen());
    EXPECT_EQ(stack().count(), 0);
}

// The column of the leftmost dark pixel in `image`, or -1 when nothing dark is drawn.
int leftmostInk(const QImage& image) {
    // Columns form the outer loop, so the first dark pixel met is the leftmost one; going row by
    // row could stop at a pixel further right.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 160) return x;
        }
    }
    // A row drawn without any text therefore fails the check for at least 6 px, instead of passing
    // unnoticed.
    return -1;
}

// The menu with every entry, with one left by the search, and with none: the whole outlined search box
// shows above the list, and each listed entry's text starts at least 6 px from the list's left.
TEST_F(DropDownsTest, TheExchangeMenuShowsItsWholeSearchBoxAndPadsItsEntries) {
    lists().arrExchange = {dropdownFunctions::allExchange(), exchange(1, "MCX"), exchange(2, "NSE")};
    // The empty text leaves three rows and "m" leaves MCX. "zz" leaves none, so the row loop below
    // is skipped and the box position alone is checked.
    for (const QString& searched : {QString(), QStringLiteral("m"), QStringLiteral("zz")}) {
        SCOPED_TRACE(searched.toStdString());
        state().dropdownSearch.exchangeEditingController.set(searched);
        Observable<ExchangeData> selection;
        DropDownButton* button = place(exchangeTypeDropDown(selection, 150));
        button->openMenu();
        ASSERT_TRUE(button->isMenuOpen());
        QWidget* menu = button->menu();
        QListWidget* list = button->list();
        ASSERT_NE(button->searchField(), nullptr);
        auto* box = button->searchField()->findChild<QWidget*>(QStringLiteral("textFieldBox"));
        ASSERT_NE(box, nullptr);
        // The box is nested inside the search field, so its corner is mapped into the menu's
        // coordinates before it is compared with the menu and the list.
        const QRect boxInMenu(box->mapTo(menu, QPoint(0, 0)), box->size());
        EXPECT_TRUE(menu->rect().contains(boxInMenu))
            << "box bottom " << boxInMenu.bottom() << ", menu " << menu->height() << " high";
        // QRect::bottom() is the last row of pixels inside the box, so a list that starts on the
        // very next row passes.
        EXPECT_GT(list->geometry().top(), boxInMenu.bottom())
            << "the list from " << list->geometry().top() << " covers the box down to " << boxInMenu.bottom();
        for (int row = 0; row < list->count(); ++row) {
            // The grab covers just this row, so column 0 of the image is the row's own left edge.
            const QImage drawn = list->viewport()->grab(list->visualItemRect(list->item(row))).toImage();
            EXPECT_GE(leftmostInk(drawn), 6) << list->item(row)->text().toStdString();
        }
        button->closeMenu();
    }
}

TEST_F(DropDownsTest, ASymbolDropDownShowsAPickOnlyWhenItHasAnExchange) {
    GlobalSymbolData gold;
    gold.symbolId = Num::integer(1101);
    gold.symbolTitle = QStringLiteral("GOLD DEC");
    gold.exchangeId = Num::integer(1);
    lists().arrAllScript = {dropdownFunctions::allSymbol(), gold};
    // The drop-down keeps hold of this list through the shared pointer, so the test can refill it
    // later without building the widget again.
    auto screenList = std::make_shared<std::vector<GlobalSymbolData>>();
    Observable<GlobalSymbolData> selection;
    DropDownButton* button = place(allScriptListDropDown(selection, {.arrSymbol = screenList, .width = 150}));
    EXPECT_EQ(button->width(), 150);
    button->openMenu();
    EXPECT_EQ(button->listedOptions(), (QStringList{"ALL", "GOLD DEC"})) << "an empty screen list offers all symbols";
    button->pickListed(1);
    EXPECT_EQ(button->shownText(), "GOLD DEC");
    button->openMenu();
    button->pickListed(0);
    // The pick is stored even though the button goes back to its hint: what is selected and what
    // is shown follow separate rules.
    EXPECT_EQ(selection().symbolId, Num::integer(-1));
    EXPECT_TRUE(button->showsHint()) << "ALL has no exchange";

    *screenList = {dropdownFunctions::allSymbol()};
    button->openMenu();
    EXPECT_EQ(button->listedOptions(), (QStringList{"ALL"})) << "the screen's own list, read at opening";
}

TEST_F(DropDownsTest, PlainDropDownsShowAPickWhenTheirKeyFieldIsPresent) {
    auto constants = std::make_shared<constantModelClass::ConstantData>();
    constants->orderTypeFilter = {type("ALL", ""), type("Market", "1")};
    constants->rejectedTradeStatusFilter = {type("ALL", ""), type("Rejected", "r")};
    constants->tradeTypeFilter = {type("ALL", ""), type("Buy", "b")};
    state().constants = constants;
    lists().arrStatuslist = {master("ALL", std::nullopt), master("Active", 1)};

    int changes = 0;
    Observable<Type> orderType;
    Observable<Type> rejected;
    Observable<Type> tradeType;
    Observable<AddMaster> status;
    struct Case {
        const char* name;
        DropDownButton* button;
        int pick;
        bool shown;
        const char* text;
    };
    // The buttons are built while this array is filled, so all of them exist before the first menu
    // opens. Rows for the same kind share one selection: the order type goes from ALL to Market,
    // and the status from ALL, which shows nothing, to Active.
    const Case cases[] = {
        {"order type ALL: its id is the empty text", place(orderTypeDropDown(orderType, [&] { ++changes; })), 0, true,
         "ALL"},
        {"order type", place(orderTypeDropDown(orderType, [&] { ++changes; })), 1, true, "Market"},
        {"rejected status ALL", place(rejectedstatusListDropDown(rejected)), 0, true, "ALL"},
        {"status ALL has no id", place(statusListDropDown(status)), 0, false, ""},
        {"status", place(statusListDropDown(status)), 1, true, "Active"},
        {"trade type by name", place(tradeTypeListDropDown(tradeType)), 0, true, "ALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.button->openMenu();
        c.button->pickListed(c.pick);
        EXPECT_EQ(!c.button->showsHint(), c.shown);
        EXPECT_EQ(c.button->shownText(), c.text);
    }
    // Both order type buttons raise the same counter, once for each pick; the other kinds are
    // built without a callback.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(cases[0].button->height(), 48) << "the order type stands in a box 48 high";
}

TEST_F(DropDownsTest, TheGroupCheckListStaysOpenWhileRowsAreTicked) {
    using groupListModelClass::groupListModelData;
    auto group = [](qint64 id, const QString& name) {
        groupListModelData g;
        g.groupId = Num::integer(id);
        g.name = name;
        return g;
    };
    const std::vector<groupListModelData> groups = {groupListModelData::placeholder("Select Group"), group(1, "G1"),
                                                    group(2, "G2"), group(3, "G3")};
    std::vector<groupListModelData> ticked;
    int changes = 0;
    // The first function returns a reference, so ticking a row edits the test's own vector. The
    // second returns the groups on offer, placeholder included, and the third runs on each change.
    CheckListDropDown* list = place(groupCheckListDropDown([&]() -> std::vector<groupListModelData>& { return ticked; },
                                                           [&] { return groups; }, [&] { ++changes; }));
    EXPECT_EQ(list->shownText(), "Select Group");
    list->openMenu();
    ASSERT_TRUE(list->isMenuOpen());
    EXPECT_TRUE(list->list()->item(0)->isHidden()) << "the placeholder is a row of no height";

    struct Step {
        int row;
        const char* closed;
    };
    // The closed text follows the order of ticking, not of the list: rows 2 then 1 give "G2, G1".
    // Row 2 again unticks G2 and leaves "G1", and row 0, the placeholder, changes nothing.
    for (const Step& s : {Step{2, "G2"}, Step{1, "G2, G1"}, Step{2, "G1"}, Step{0, "G1"}}) {
        SCOPED_TRACE(s.row);
        QListWidget* rows = list->list();
        ASSERT_NE(rows, nullptr);
        // A hidden row has no area to click, so the placeholder is toggled by a direct call.
        if (!rows->item(s.row)->isHidden()) {
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(s.row)).center());
        } else {
            list->toggleRow(s.row);
        }
        EXPECT_TRUE(list->isMenuOpen());
        EXPECT_EQ(list->shownText(), s.closed);
    }
    // Four steps but three changes, since toggling the placeholder does not run the callback.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(list->items()[1].checked);
    EXPECT_FALSE(list->items()[2].checked);

    // Every group of a name goes at once.
    ticked = {group(1, "G1"), group(9, "G1")};
    list->toggleRow(1);
    EXPECT_TRUE(ticked.empty());
    EXPECT_EQ(list->shownText(), "Select Group");
}

TEST_F(DropDownsTest, ThePeriodDropDownOffersThisMomentsThreeTexts) {
    Observable<QString> period;
    int changes = 0;
    // Passing a fixed moment keeps the expected dates independent of the day the test runs.
    const DateTime wednesday = DateTime::fromFields(2026, 6, 10, 6, 30, 0, 0, 0, true);
    DropDownButton* first = place(timePeriodSelectionDropDown(
        period, [&] { ++changes; }, wednesday));
    DropDownButton* second = place(timePeriodSelectionDropDown(
        period, [&] { ++changes; }, wednesday));
    EXPECT_EQ(lists().arrCustomDateSelection.size(), 3) << "built twice, still three";
    EXPECT_TRUE(second->showsHint());
    EXPECT_EQ(second->shownText(), "Select Period");

    first->openMenu();
    // Weeks run from Monday to Sunday: Wednesday 10 June falls in 8 to 14 June, and the week
    // before it is 1 to 7 June.
    EXPECT_EQ(first->listedOptions(), (QStringList{"This Week \n2026-06-08 to 2026-06-14",
                                                   "Previous Week \n2026-06-01 to 2026-06-07", "Custom Period"}));
    first->pickListed(2);
    EXPECT_EQ(period(), "Custom Period");
    EXPECT_EQ(second->shownText(), "Custom Period") << "every drop-down of the selection follows it";
    first->openMenu();
    first->pickListed(0);
    // The selection holds the entire entry, line break and dates included, not just the name of
    // the period.
    EXPECT_EQ(period(), "This Week \n2026-06-08 to 2026-06-14");
    // Both drop-downs raise this counter, so two picks giving 2 shows that the one merely
    // following the selection does not run its callback.
    EXPECT_EQ(changes, 2);
}

}  // namespace

}  // namespace drop_downs_test

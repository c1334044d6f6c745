/*
 * Drives the market watch's picker row through its drop-downs and checks what they list, show and
 * keep open. The fixture puts the exchanges into the shared state, registers the controller and
 * builds the row on it. Choosing an exchange starts a load of scripts and may swap the kind of
 * symbol drop-down, so tests wait for that load, write the controller's lists themselves and then
 * fetch the drop-down from the row again. The market picture's drop-downs come from the same
 * controller but have a script list of their own.
 */
#include <QListWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>

#include "net/DropdownFunctions.h"
#include "support/FakeTimeSource.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchPickerRow.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/DropDownButton.h"

namespace symbol_picker_view_test {

namespace {

using ExchangeData = MarketWatchController::ExchangeData;
using GlobalSymbolData = MarketWatchController::GlobalSymbolData;
using StrikePriceData = MarketWatchController::StrikePriceData;

// The isCallPut flag marks an options exchange, for which the row shows expiry, call/put and
// strike.
ExchangeData viewExchange(qint64 id, const QString& name, bool isCallPut) {
    ExchangeData e;
    e.exchangeId = Num::integer(id);
    e.name = name;
    e.isCallPut = isCallPut;
    return e;
}

// Every symbol gets exchange 1, including the ones the tests list under CE/PE, whose id is 3.
GlobalSymbolData viewSymbol(qint64 id, const QString& title) {
    GlobalSymbolData s;
    s.symbolId = Num::integer(id);
    s.symbolTitle = title;
    s.exchangeId = Num::integer(1);
    return s;
}

// The price keeps its number kind, which shows in the menu text: integer 24000 is listed as
// "24000" and real 52000.0 as "52000.0".
StrikePriceData viewStrike(qint64 id, Num price) {
    StrikePriceData s;
    s.symbolId = Num::integer(id);
    s.strikePrice = price;
    return s;
}

// The picker row over a registered watch whose start never runs (its clock stands still) and whose
// server calls go nowhere, so each add or remove ends without a reply.
class SymbolPickerViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        state().dropdownLists.arrExchange = {dropdownFunctions::allExchange(), viewExchange(1, "MCX", false),
                                             viewExchange(3, "CE/PE", true)};
        // The registry takes ownership, so watch is a borrowed pointer that is valid until
        // TearDown clears the registry.
        watch = core->registry().put(std::make_unique<MarketWatchController>(clock));
        watch->selectedTab = MarketWatchController::TabData{Num::integer(801), QString("Bullion"), 1};
        host = new QWidget;
        window->setScreen(host);
        row = new WatchPickerRow(*watch, host);
        row->move(10, 10);
        row->show();
    }
    void TearDown() override {
        // The row belongs to its parent widget, so the pointer is just dropped here and not
        // deleted.
        row = nullptr;
        core->registry().clear();
        UiFixture::TearDown();
    }

    // Picks an exchange by its text, as a user would. The menu is opened first because pickListed
    // takes a position among the options listed at that moment. An unknown name gives index -1 and
    // stops the helper there.
    void choose(const QString& exchange) {
        DropDownButton* button = row->exchangeDropDown();
        button->openMenu();
        const int index = static_cast<int>(button->listedOptions().indexOf(exchange));
        ASSERT_GE(index, 0);
        button->pickListed(index);
        // The list's load ends without a reply before the test fills the lists itself.
        ASSERT_TRUE(waitUntil([&] { return !watch->isScriptListLoading; }));
        // Runs what the change has queued, so the row is up to date before the test looks at it.
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    MarketWatchController* watch = nullptr;
    QWidget* host = nullptr;
    WatchPickerRow* row = nullptr;
};

TEST_F(SymbolPickerViewTest, TheOptionDropDownsFollowTheChosenExchange) {
    DropDownButton* exchange = row->exchangeDropDown();
    EXPECT_EQ(exchange->shownText(), "Exchange");
    exchange->openMenu();
    EXPECT_EQ(exchange->listedOptions(), (QStringList{"ALL", "MCX", "CE/PE"}));
    EXPECT_EQ(exchange->searchField(), nullptr) << "the exchange menu has no search box";
    exchange->closeMenu();

    struct Case {
        const char* exchange;
        bool options;
    };
    // The order goes into the options layout and out of it twice, so the second CE/PE proves that
    // the three extra drop-downs come back after being hidden. ALL behaves like an ordinary
    // exchange.
    for (const Case c : {Case{"CE/PE", true}, Case{"MCX", false}, Case{"CE/PE", true}, Case{"ALL", false}}) {
        SCOPED_TRACE(c.exchange);
        choose(c.exchange);
        EXPECT_EQ(row->exchangeDropDown()->shownText(), c.exchange);
        EXPECT_EQ(row->expiryDropDown()->isVisible(), c.options);
        EXPECT_EQ(row->callPutDropDown()->isVisible(), c.options);
        EXPECT_EQ(row->strikeDropDown()->isVisible(), c.options);
        // The symbol drop-down changes its type with the exchange: a checklist for ordinary ones,
        // a single-choice button for options. Exactly one of the two casts succeeds.
        EXPECT_EQ(qobject_cast<CheckListDropDown*>(row->symbolDropDown()) != nullptr, !c.options);
        EXPECT_EQ(qobject_cast<DropDownButton*>(row->symbolDropDown()) != nullptr, c.options);
        EXPECT_TRUE(row->symbolDropDown()->isVisible());
    }
    EXPECT_EQ(row->expiryDropDown()->shownText(), "Expiry");
    EXPECT_EQ(row->callPutDropDown()->shownText(), "CE/PE");
    EXPECT_EQ(row->strikeDropDown()->shownText(), "Price");
    // No expiry dates were filled in, so the menu has nothing to list and must stay closed.
    row->expiryDropDown()->openMenu();
    EXPECT_FALSE(row->expiryDropDown()->isMenuOpen()) << "an empty list opens nothing";
}

TEST_F(SymbolPickerViewTest, TheChecklistStaysOpenWhileTickingAndShowsOnlyItsHint) {
    *watch->arrScriptList = {viewSymbol(1101, "GOLD DEC"), viewSymbol(1104, "SILVER DEC")};
    // The tab holds symbol 1101 under a name that differs from the list's "GOLD DEC", so the tick
    // on the first row has to come from the matching id and not from the text.
    MarketWatchController::SymbolData held;
    held.symbolId = Num::integer(1101);
    held.userTabSymbolId = Num::integer(9);
    held.symbol = QStringLiteral("GOLD26DECFUT");
    watch->setTabSymbols({held});
    watch->update();

    auto* checklist = qobject_cast<CheckListDropDown*>(row->symbolDropDown());
    ASSERT_NE(checklist, nullptr);
    EXPECT_EQ(checklist->shownText(), "") << "the closed button shows the hint alone";
    checklist->openMenu();
    ASSERT_TRUE(checklist->isMenuOpen());
    ASSERT_EQ(checklist->items().size(), 2u);
    EXPECT_TRUE(checklist->items()[0].checked);
    EXPECT_FALSE(checklist->items()[1].checked);
    ASSERT_NE(checklist->searchField(), nullptr);
    EXPECT_EQ(checklist->searchField()->lineEdit()->hint(), "Search Script");

    QListWidget* list = checklist->list();
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(checklist->isMenuOpen());
    EXPECT_TRUE(checklist->items()[1].busy) << "a spinner while the add is on its way";
    EXPECT_TRUE((*watch->arrScriptList)[1].isUpdating);
    ASSERT_TRUE(waitUntil([&] { return !(*watch->arrScriptList)[1].isUpdating; }));
    EXPECT_TRUE(checklist->isMenuOpen()) << "the reply's rebuild leaves the menu open";
    // The same pointer shows that the rebuild refreshed the checklist in place. A new widget would
    // have closed the menu under the user's mouse.
    EXPECT_EQ(row->symbolDropDown(), checklist);
    EXPECT_FALSE(checklist->items()[1].busy);
    EXPECT_FALSE(checklist->items()[1].checked) << "the add failed: the box follows the tab";
    EXPECT_EQ(checklist->shownText(), "");
    checklist->closeMenu();
}

// The searchable drop-downs of the picker row and of the market picture, one typed in and closed,
// then each opened: every one opens with an empty search and lists all its options, the one typed in
// too. A text filters only the menu it is typed in (the strike menus never list a script's name).
TEST_F(SymbolPickerViewTest, EachSearchableDropDownOpensWithAnEmptySearch) {
    choose("CE/PE");
    const QStringList scripts{"NIFTY", "BANKNIFTY", "FINNIFTY"};
    *watch->arrScriptList = {viewSymbol(3101, "NIFTY"), viewSymbol(3102, "BANKNIFTY"), viewSymbol(3117, "FINNIFTY")};
    *watch->arrScriptListForF5 = *watch->arrScriptList;
    // Integer and real strikes are mixed on purpose of the listing: the search below runs on their
    // texts, so "24" has to find both 24000 and 24500.5.
    watch->arrStrikePrice = {viewStrike(1, Num::integer(24000)), viewStrike(2, Num::real(24500.5)),
                             viewStrike(3, Num::real(52000.0))};
    const QStringList strikes{"24000", "24500.5", "52000.0"};
    // The market picture's two, beside the row.
    auto* picture = new QWidget(host);
    picture->setGeometry(10, 200, 600, 60);
    DropDownButton* pictureScript = watch->allScriptListDropDownForF5();
    DropDownButton* pictureStrike = watch->strikePriceTypeDropDownForF5();
    // The two are given their parent before it is shown, so they become visible together with it.
    // A child added afterwards would need its own show().
    pictureScript->setParent(picture);
    pictureStrike->setParent(picture);
    pictureStrike->move(300, 0);
    picture->show();

    // The button is held as a function and looked up at each use, because the row's symbol
    // drop-down is reached through a cast that gives null while a checklist stands in its place.
    struct Menu {
        const char* name;
        std::function<DropDownButton*()> button;
        QStringList all;
        const char* typed;
        QStringList left;  // what the typed text leaves listed
    };
    const auto rowScript = [this] { return qobject_cast<DropDownButton*>(row->symbolDropDown()); };
    // The typed texts match anywhere in an option and ignore case: "bAnK" leaves BANKNIFTY alone,
    // and "24" drops 52000.0 from the strikes.
    const Menu menus[] = {
        {"row script", rowScript, scripts, "bAnK", {"BANKNIFTY"}},
        {"row strike", [this] { return row->strikeDropDown(); }, strikes, "24", {"24000", "24500.5"}},
        {"picture script", [&] { return pictureScript; }, scripts, "FIN", {"FINNIFTY"}},
        {"picture strike", [&] { return pictureStrike; }, strikes, "52", {"52000.0"}},
    };
    // All 16 pairs are tried, including a menu followed by itself. Each pair closes its second
    // menu with text still typed in, so the next pair also starts after a used search.
    for (const Menu& typedIn : menus) {
        for (const Menu& opened : menus) {
            SCOPED_TRACE(std::string("typed in the ") + typedIn.name + ", then opened the " + opened.name);
            DropDownButton* first = typedIn.button();
            ASSERT_NE(first, nullptr);
            first->openMenu();
            ASSERT_TRUE(first->isMenuOpen());
            ASSERT_NE(first->searchField(), nullptr);
            QTest::keyClicks(first->searchField()->lineEdit(), typedIn.typed);
            EXPECT_EQ(first->listedOptions(), typedIn.left);
            first->closeMenu();
            ASSERT_FALSE(first->isMenuOpen());

            DropDownButton* next = opened.button();
            ASSERT_NE(next, nullptr);
            next->openMenu();
            ASSERT_TRUE(next->isMenuOpen());
            ASSERT_NE(next->searchField(), nullptr);
            EXPECT_EQ(next->searchField()->lineEdit()->text(), "");
            EXPECT_EQ(next->listedOptions(), opened.all);
            // Its own search still filters it.
            QTest::keyClicks(next->searchField()->lineEdit(), opened.typed);
            EXPECT_EQ(next->listedOptions(), opened.left);
            next->closeMenu();
        }
    }

    // The checklist of an ordinary exchange: its search hides what the text leaves out, and starts
    // empty again, before or after a search in the market picture's.
    choose("MCX");
    *watch->arrScriptList = {viewSymbol(1101, "GOLD DEC"), viewSymbol(1103, "GOLDM DEC"), viewSymbol(1104, "SILVER")};
    const QStringList all{"GOLD DEC", "GOLDM DEC", "SILVER"};
    auto* checklist = qobject_cast<CheckListDropDown*>(row->symbolDropDown());
    ASSERT_NE(checklist, nullptr);
    // In round 0 the checklist has not been searched yet. In round 1 it was closed with "goldm"
    // typed in and the market picture's menu with "NIF", and both must open with an empty search.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        checklist->openMenu();
        ASSERT_TRUE(checklist->isMenuOpen());
        ASSERT_NE(checklist->searchField(), nullptr);
        EXPECT_EQ(checklist->searchField()->lineEdit()->text(), "");
        EXPECT_EQ(checklist->listedTexts(), all);
        QTest::keyClicks(checklist->searchField()->lineEdit(), "goldm");
        EXPECT_EQ(checklist->listedTexts(), (QStringList{"GOLDM DEC"}));
        checklist->closeMenu();

        pictureScript->openMenu();
        ASSERT_TRUE(pictureScript->isMenuOpen());
        EXPECT_EQ(pictureScript->searchField()->lineEdit()->text(), "");
        // The full NIFTY list is still there although the row has moved to MCX, because the market
        // picture reads arrScriptListForF5 and the row reads arrScriptList.
        EXPECT_EQ(pictureScript->listedOptions(), scripts);
        QTest::keyClicks(pictureScript->searchField()->lineEdit(), "NIF");
        pictureScript->closeMenu();
    }
}

}  // namespace

}  // namespace symbol_picker_view_test

/*
 * Drives the manual order form through its widgets and its controller, and checks that the two
 * stay in step with the window stack and the recorded toasts. The fixture seeds the profile,
 * constants and exchange list first; open() then opens the window by its registered title and
 * fills the frame and controller pointers that the test bodies share. Tests act either with real
 * mouse and key events or by setting controller values directly, then read the result from the
 * other side. The menu test is the exception: it asks the menu builder directly and opens no
 * window.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest/QTest>
#include <iterator>
#include <vector>

#include "model/DateFormats.h"
#include "support/RecordingToasts.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/orders/ManualOrderScreen.h"
#include "ui/orders/manualOrderController.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/StepField.h"
#include "ui/widgets/UserTypeAhead.h"

namespace manual_order_view_test {

using ExchangeData = manualOrderController::ExchangeData;
using GlobalSymbolData = manualOrderController::GlobalSymbolData;
using Type = manualOrderController::Type;

namespace {

// findChild looks at descendants and not at the object itself, so the root is tested first. An
// empty name accepts any object of type T, and a null root gives null, which lets a failed open()
// end in the caller's null check instead of a crash.
template <class T>
T* movFind(QWidget* root, const QString& name = QString()) {
    if (!root) return nullptr;
    if (auto* self = qobject_cast<T*>(root); self && (name.isEmpty() || root->objectName() == name)) return self;
    return root->findChild<T*>(name);
}

// Builds a symbol on exchange 1, the id the fixture gives MCX. Callers vary the lot size because
// the quantity checks depend on it; the odd-lot flag stays 0, and under it the typed quantity test
// expects 75 to be refused for a lot of 50.
GlobalSymbolData movSymbol(std::int64_t id, const QString& title, std::int64_t lotSize) {
    GlobalSymbolData s;
    s.symbolId = Num::integer(id);
    s.exchangeId = Num::integer(1);
    s.symbolTitle = title;
    s.lotSize = Num::integer(lotSize);
    s.oddLotTrade = Num::integer(0);
    s.ask = Num::real(10.5);
    s.bid = Num::real(10.0);
    return s;
}

}  // namespace

class ManualOrderViewTest : public UiFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because the lines below write into the state it shares with
        // the tests.
        UiFixture::SetUp();
        registerManualOrderWindow();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(1);
        state().ownProfile = profile;
        auto constants = std::make_shared<constantModelClass::ConstantData>();
        // The first entry matters: the form test expects "Super Admin" in the trade display
        // drop-down without picking anything.
        constants->manuallyTradeAddedFor = {Type{.name = QString("Super Admin"), .id = QString("superAdmin")},
                                            Type{.name = QString("Admin"), .id = QString("admin")}};
        state().constants = constants;
        // "ALL" is seeded so that the form test can show it being left out of the drop-down. Two
        // names start with "NS" and one does not, so a search for "ns" has something to keep and
        // something to drop.
        state().dropdownLists.arrExchange = {ExchangeData{.exchangeId = Num::integer(-1), .name = QString("ALL")},
                                             ExchangeData{.exchangeId = Num::integer(1), .name = QString("MCX")},
                                             ExchangeData{.exchangeId = Num::integer(2), .name = QString("NSE")},
                                             ExchangeData{.exchangeId = Num::integer(3), .name = QString("NSEFO")}};
        toasts = std::make_unique<RecordingToasts>();
    }
    void TearDown() override {
        // Released before the base teardown, the reverse of the order in SetUp.
        toasts.reset();
        UiFixture::TearDown();
    }

    // Opens the window as the View menu does.
    ManualOrderScreen* open() {
        const windowEntries::Entry* entry = windowEntries::find(ManualOrderScreen::title);
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a pointer. The failure is recorded here, and the next line leaves with null for the
        // caller to assert on.
        EXPECT_NE(entry, nullptr);
        if (!entry) return nullptr;
        entry->open(ManualOrderScreen::title, false);
        frame = stack().topMost();
        // The registry lookup has to follow the opening of the window. If it finds nothing, the
        // condition below stays false until the wait runs out, and the expectation fails rather
        // than reading through null.
        c = core->registry().find<manualOrderController>();
        // The symbol list has no server to answer; its load ends without a reply.
        EXPECT_TRUE(waitUntil([&] { return c && !c->isScriptListLoading(); }, 8000));
        return movFind<ManualOrderScreen>(frame);
    }

    std::unique_ptr<RecordingToasts> toasts;
    // Both pointers are null until open() runs and are borrowed, not owned. Closing the window
    // unregisters the controller, so c must not be used after that.
    QWidget* frame = nullptr;
    manualOrderController* c = nullptr;
};

TEST_F(ManualOrderViewTest, OpensInTheReportFrameWithoutToolsAndClosingRemovesTheController) {
    ManualOrderScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(windowEntries::controllerFor(ManualOrderScreen::title), std::type_index(typeid(manualOrderController)));
    bool titled = false;
    for (QLabel* label : frame->findChildren<QLabel*>()) titled = titled || label->text() == "Manual Order";
    EXPECT_TRUE(titled);
    EXPECT_EQ(frame->findChild<QWidget*>("pdfButton"), nullptr);
    EXPECT_EQ(frame->findChild<QWidget*>("excelButton"), nullptr);
    // A tap outside leaves it; Esc closes it and takes the controller.
    QTest::mouseClick(frame->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(stack().isOpen(frame));
    EXPECT_TRUE(stack().closeTopOnEscape());
    // Waited for rather than checked at once, so the removal may happen on a later turn of the
    // event loop.
    EXPECT_TRUE(waitUntil([&] { return !core->registry().isRegistered<manualOrderController>(); }));
}

TEST_F(ManualOrderViewTest, TheFormsRowsAndDropDowns) {
    ManualOrderScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    QStringList labels;
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        // Row captions are told apart from the form's other labels by their 16 pixel font. The
        // whole list is compared, so a missing, extra or reordered row fails, and so does a
        // caption whose font size changes.
        if (label->font().pixelSize() == 16) labels << label->text();
    }
    EXPECT_EQ(labels, (QStringList{"User : ", "Exchange : ", "Script : ", "Qty : ", "Rate : ", "Lot : ",
                                   "Execution Time :", "Is Brokerage Calculated Or Not : ", "Trade display for : ",
                                   "Device ID : ", "Device : ", "IP Address : "}));
    EXPECT_EQ(screen->userField()->field()->lineEdit()->hint(), "Search User");
    EXPECT_EQ(screen->rateField()->lineEdit()->hint(), "00.00");
    EXPECT_EQ(screen->deviceIdField()->lineEdit()->hint(), "Enter Device ID");
    EXPECT_EQ(screen->deviceField()->lineEdit()->hint(), "Enter Device");
    EXPECT_EQ(screen->ipAddressField()->lineEdit()->hint(), "Enter IP Address");
    EXPECT_EQ(screen->quantityField()->maxLength(), 10);
    EXPECT_EQ(screen->rateField()->maxLength(), 10);
    EXPECT_EQ(screen->deviceIdField()->maxLength(), 50);
    EXPECT_EQ(screen->deviceField()->maxLength(), 50);
    EXPECT_EQ(screen->ipAddressField()->maxLength(), 15);
    EXPECT_EQ(screen->lotStepper()->text(), "1");
    EXPECT_EQ(screen->displayForDropDown()->shownText(), "Super Admin");
    // The opening time differs from run to run, so the box is compared with the controller's own
    // value put through the formatter.
    EXPECT_EQ(screen->executionTimeBox()->text(), utilities::shortFullDateTime(c->executionTime()));
    // Integer arithmetic from left to right gives 38400 / 100 = 384; dividing 30 by 100 first
    // would give 0.
    EXPECT_EQ(screen->findChild<QWidget*>("manualOrderColumn")->width(), 1280 * 30 / 100);

    // Exchanges without "ALL"; the search keeps the names starting with its text, in any case.
    DropDownButton* exchange = screen->exchangeDropDown();
    EXPECT_EQ(exchange->shownText(), "Select Exchange");
    exchange->openMenu();
    EXPECT_EQ(exchange->listedOptions(), (QStringList{"MCX", "NSE", "NSEFO"}));
    ASSERT_NE(exchange->searchField(), nullptr);
    EXPECT_EQ(exchange->searchField()->lineEdit()->hint(), "Search Exchange");
    QTest::keyClicks(exchange->searchField()->lineEdit(), "ns");
    EXPECT_EQ(exchange->listedOptions(), (QStringList{"NSE", "NSEFO"}));
    // The index counts within the filtered list: 0 is NSE here, while in the full list it would be
    // MCX.
    exchange->pickListed(0);
    EXPECT_EQ(c->selectedExchange().name, QString("NSE"));
    EXPECT_EQ(exchange->shownText(), "NSE");

    // The script list and its own search box; a pick writes lots x lot size and empties the search.
    c->arrScriptList.set({movSymbol(11, "GOLD", 100), movSymbol(12, "GOLDM", 10), movSymbol(13, "SILVER", 30)});
    // The lot count is set before the pick because the pick computes the quantity. GOLDM has a lot
    // size of 10, so 3 lots give the 30 expected below; GOLD would have given 300.
    c->lotController.set(QStringLiteral("3"));
    DropDownButton* script = screen->scriptDropDown();
    script->openMenu();
    ASSERT_NE(script->searchField(), nullptr);
    EXPECT_EQ(script->searchField()->lineEdit()->hint(), "Search Script");
    QTest::keyClicks(script->searchField()->lineEdit(), "GoL");
    EXPECT_EQ(script->listedOptions(), (QStringList{"GOLD", "GOLDM"}));
    script->pickListed(1);
    EXPECT_EQ(script->shownText(), "GOLDM");
    EXPECT_EQ(screen->quantityField()->text(), "30");
    EXPECT_TRUE(c->scriptSearchController().isEmpty());
}

TEST_F(ManualOrderViewTest, TypedQuantityBrokerageChoicesAndClear) {
    ManualOrderScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    c->onSymbolPicked(movSymbol(11, "GOLD", 50));
    QLineEdit* quantity = screen->quantityField()->lineEdit();
    // With everything selected, the typed keys replace the text already in the box instead of
    // being added to it.
    quantity->selectAll();
    quantity->setFocus();
    QTest::keyClicks(quantity, "75");
    // 75 is one and a half lots of 50, so it is refused. 100 is two whole lots, which clears the
    // message and moves the stepper to 2.
    EXPECT_EQ(screen->invalidQuantityLine()->text(), "Invalid Quantity");
    quantity->selectAll();
    QTest::keyClicks(quantity, "100");
    EXPECT_TRUE(screen->invalidQuantityLine()->text().isEmpty());
    EXPECT_EQ(screen->lotStepper()->text(), "2");
    // The quantity box takes digits only.
    QTest::keyClicks(quantity, "a.");
    EXPECT_EQ(quantity->text(), "100");
    // A step from a valid quantity rewrites it, once the quantity box has let the focus go.
    screen->lotStepper()->increment();
    // The box still has the focus, so the step from 2 to 3 lots leaves the typed 100 alone.
    EXPECT_EQ(screen->quantityField()->text(), "100");
    screen->rateField()->lineEdit()->setFocus();
    // The steps below rewrite the quantity only when the controller has seen the focus leave, so
    // the test stops here if it has not.
    ASSERT_FALSE(c->qtyFocus());
    screen->lotStepper()->increment();
    // The stepper reads 4 because the earlier step was counted even though the quantity did not
    // follow it. 4 lots of 50 make 200, and one step down makes 150.
    EXPECT_EQ(screen->lotStepper()->text(), "4");
    EXPECT_EQ(screen->quantityField()->text(), "200");
    screen->lotStepper()->decrement();
    EXPECT_EQ(screen->quantityField()->text(), "150");

    QTest::mouseClick(screen->yesChoice(), Qt::LeftButton);
    EXPECT_TRUE(screen->yesChoice()->property("chosen").toBool());
    QTest::mouseClick(screen->noChoice(), Qt::LeftButton);
    EXPECT_FALSE(screen->yesChoice()->property("chosen").toBool());
    EXPECT_TRUE(screen->noChoice()->property("chosen").toBool());
    // A second tap on the chosen word withdraws the choice, which brings the option back to 0,
    // meaning neither.
    QTest::mouseClick(screen->noChoice(), Qt::LeftButton);
    EXPECT_FALSE(screen->noChoice()->property("chosen").toBool());
    EXPECT_EQ(c->brokerageCalculatedOption(), 0);

    // Clear empties the user's name in its type-ahead too.
    screen->userField()->text().set(QStringLiteral("cl"));
    myUserListModelClass::UserData user;
    user.userId = Num::integer(8);
    user.userName = QStringLiteral("client1");
    // The selected user and the text typed in the type-ahead are set separately, so both are
    // filled before Clear is pressed.
    c->selectedUser.set(user);
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->userField()->field()->text().isEmpty());
    EXPECT_TRUE(screen->quantityField()->text().isEmpty());
    EXPECT_EQ(screen->scriptDropDown()->shownText(), "");
}

TEST_F(ManualOrderViewTest, TheExecutionTimePickers) {
    ManualOrderScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // Taken before any picker opens, as the value that both cancelled attempts must leave in
    // place.
    const DateTime opened = c->executionTime();
    // Opens the date picker by clicking the time box and returns the window now on top. It is
    // called anew for each attempt, since Cancel and the step to the time picker both close the
    // previous one.
    const auto datePicker = [&] {
        QTest::mouseClick(screen->executionTimeBox(), Qt::LeftButton);
        QWidget* top = stack().topMost();
        EXPECT_NE(movFind<QCalendarWidget>(top, "manualDateCalendar"), nullptr);
        return top;
    };

    // The date picker: its days, a tap outside leaves it, Cancel changes nothing.
    QWidget* date = datePicker();
    auto* calendar = movFind<QCalendarWidget>(date, "manualDateCalendar");
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(3000, 1, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    QTest::mouseClick(date->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    // Asserted, because the Cancel click that follows needs the picker still open.
    ASSERT_TRUE(stack().isOpen(date));
    QTest::mouseClick(movFind<QPushButton>(date, "dateCancel"), Qt::LeftButton);
    EXPECT_FALSE(stack().isOpen(date));
    EXPECT_EQ(c->executionTime(), opened);

    // A date, then the time picker's Cancel: nothing changes.
    date = datePicker();
    movFind<QCalendarWidget>(date, "manualDateCalendar")->setSelectedDate(QDate(2027, 3, 4));
    QTest::mouseClick(movFind<QPushButton>(date, "selectTime"), Qt::LeftButton);
    // The button closes the date picker and puts the time picker on top, so the top window has to
    // be read again.
    QWidget* time = stack().topMost();
    ASSERT_NE(movFind<QTimeEdit>(time, "manualTimeEdit"), nullptr);
    EXPECT_FALSE(stack().isOpen(date));
    QTest::mouseClick(movFind<QPushButton>(time, "timeCancel"), Qt::LeftButton);
    EXPECT_FALSE(stack().isOpen(time));
    // The date picked a moment ago must not have reached the controller: date and time take effect
    // together, when the time is confirmed.
    EXPECT_EQ(c->executionTime(), opened);

    // A date and 14:05: that moment, seconds 0, shown in the box.
    date = datePicker();
    movFind<QCalendarWidget>(date, "manualDateCalendar")->setSelectedDate(QDate(2027, 3, 4));
    QTest::mouseClick(movFind<QPushButton>(date, "selectTime"), Qt::LeftButton);
    time = stack().topMost();
    // The 37 seconds are there to be dropped: 14:05:37 must be stored as 14:05:00.
    movFind<QTimeEdit>(time, "manualTimeEdit")->setTime(QTime(14, 5, 37));
    QTest::mouseClick(movFind<QPushButton>(time, "timeOk"), Qt::LeftButton);
    EXPECT_FALSE(stack().isOpen(time));
    EXPECT_EQ(utilities::serverFormatDateTime(c->executionTime()), "2027-03-04 14:05:00");
    // The box shows the day before the month and a 12-hour clock, so 4 March at 14:05 reads
    // 04/03/2027 02:05:00 PM.
    EXPECT_EQ(screen->executionTimeBox()->text(), "04/03/2027 02:05:00 PM");
}

TEST_F(ManualOrderViewTest, ABusyBuyIgnoresTapsWhileSellWorks) {
    ManualOrderScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // Setting the flag by hand stands in for a request under way; update() then lets the buttons
    // pick it up.
    c->isBuyLoading.set(true);
    c->update();
    EXPECT_TRUE(screen->buyButton()->isLoading());
    EXPECT_FALSE(screen->sellButton()->isLoading());
    QTest::mouseClick(screen->buyButton(), Qt::LeftButton);
    // The form is empty, so a tap that was handled would raise the user name toast, as Sell does
    // next. No toast therefore means that the Buy tap was ignored.
    EXPECT_TRUE(toasts->shown.empty());
    QTest::mouseClick(screen->sellButton(), Qt::LeftButton);
    ASSERT_EQ(toasts->shown.size(), 1u);
    EXPECT_EQ(toasts->shown[0].message, "Please Enter User Name.");
    EXPECT_FALSE(c->isBuy());
    // The loading state ends with the request.
    c->isBuyLoading.set(false);
    c->update();
    EXPECT_FALSE(screen->buyButton()->isLoading());
}

TEST_F(ManualOrderViewTest, ACompleteFormAsksFirstAndNoSendsNothing) {
    ManualOrderScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // Everything the form asks for is filled in below, so that the tap on Buy gets past the checks
    // that answer with a toast and reaches the confirmation.
    myUserListModelClass::UserData user;
    user.userId = Num::integer(8);
    user.userName = QStringLiteral("client1");
    c->selectedUser.set(user);
    c->selectedExchange.set(ExchangeData{.exchangeId = Num::integer(1), .name = QString("MCX")});
    c->onSymbolPicked(movSymbol(11, "GOLD", 50));
    c->priceController.set(QStringLiteral("10.5"));
    c->onBrokerageTapped(1);
    c->deviceIdController.set(QStringLiteral("d"));
    c->deviceController.set(QStringLiteral("pc"));
    c->ipAddressController.set(QStringLiteral("1.1.1.1"));
    // Counted relative to this point because the order window itself is already on the stack.
    const int before = stack().count();
    QTest::mouseClick(screen->buyButton(), Qt::LeftButton);
    ASSERT_EQ(stack().count(), before + 1);
    QWidget* dialog = stack().topMost();
    bool asked = false;
    for (QLabel* label : dialog->findChildren<QLabel*>()) asked = asked || label->text() == c->confirmationText();
    EXPECT_TRUE(asked);
    QPushButton* no = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        // The button is found by its caption, so a change to the word "No" in the dialog has to be
        // made here too.
        if (b->text() == "No") no = b;
    }
    ASSERT_NE(no, nullptr);
    QTest::mouseClick(no, Qt::LeftButton);
    EXPECT_EQ(stack().count(), before);
    // That nothing was sent is judged by its traces: the dialog is gone, Buy is not loading and no
    // toast appeared.
    EXPECT_FALSE(c->isBuyLoading());
    EXPECT_TRUE(toasts->shown.empty());
}

TEST_F(ManualOrderViewTest, TheViewMenuOffersItToTheSuperAdminAndPermittedAdmins) {
    struct Case {
        std::int64_t role;
        bool manualOrder;
        bool offered;
    };
    // Role 1 is offered the entry even without the permission flag, and role 2 only with it. Roles
    // 3 to 5 are given the flag to show that it does not help them.
    const Case cases[] = {{1, false, true}, {2, true, true},  {2, false, false},
                          {3, true, false}, {4, true, false}, {5, true, false}};
    for (const Case& k : cases) {
        bool offered = false;
        for (const MenuEntry& top : MyMenuBar::menusFor(nullptr, k.role, k.manualOrder)) {
            if (top.label != "View") continue;
            // Only direct children of the View menu count; the same label under another menu would
            // not satisfy the test.
            for (const MenuEntry& child : top.children) offered = offered || child.label == "Manual Order";
        }
        EXPECT_EQ(offered, k.offered) << "role " << k.role << " manualOrder " << k.manualOrder;
    }
}

// Each brokerage word stands beside its radio mark, and the chosen one's mark changes; the date box
// shows its calendar.
TEST_F(ManualOrderViewTest, TheBrokerageChoicesDrawTheirRadioMarksAndTheTimeBoxItsCalendar) {
    ManualOrderScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->executionTimeBox()->icon().isNull());
    // The pictures taken below serve as the unchosen state, so neither option may be chosen yet.
    ASSERT_EQ(c->brokerageCalculatedOption(), 0);
    const struct {
        const char* what;
        QPushButton* choice;
        std::int64_t option;
    } cases[] = {{"Yes", screen->yesChoice(), 1}, {"No", screen->noChoice(), 2}};
    std::vector<QImage> unchosen;
    for (const auto& k : cases) {
        EXPECT_FALSE(k.choice->icon().isNull()) << k.what;
        // Both pictures are taken before the first tap; the loop below compares against them.
        unchosen.push_back(k.choice->grab().toImage());
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& k = cases[i];
        c->onBrokerageTapped(k.option);
        // The picture is worth comparing only once the button has taken on the chosen state, so
        // the test stops if that does not happen.
        ASSERT_TRUE(waitUntil([&] { return k.choice->property("chosen").toBool(); })) << k.what;
        EXPECT_NE(k.choice->grab().toImage(), unchosen[i]) << k.what << " shows no mark of its choice";
        // The other word's mark is the empty ring again.
        const std::size_t other = 1 - i;
        EXPECT_EQ(cases[other].choice->grab().toImage(), unchosen[other]) << k.what;
    }
}

}  // namespace manual_order_view_test

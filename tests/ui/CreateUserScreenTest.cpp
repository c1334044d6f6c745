/*
 * Drives the create and edit user form with simulated clicks and keys, then checks both the
 * widgets shown and the controller state behind them. The fixture seeds a signed-in profile,
 * leverage choices and two exchanges before it builds the screen, and each test picks a role
 * before it looks at the form, since the role decides which sections appear. Where a test writes
 * plain controller data directly, it calls update() so the widgets follow, and an event pass lets
 * queued work finish before they are read. The later tests resize the window and measure geometry
 * and scrolling instead of values.
 */
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/users/CreateUserScreen.h"
#include "ui/widgets/CheckListDropDown.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"

namespace create_user_screen_test {

namespace {

using createUserRules::Field;
using Group = groupListModelClass::groupListModelData;

// The tests use id 2 for Admin, 3 for Master and 4 for Client, so the id and name passed here must
// keep that pairing.
userRoleListModelClass::userRoleListData formRole(std::int64_t id, const char* name) {
    userRoleListModelClass::userRoleListData r;
    r.roleId = Num::integer(id);
    r.name = QString::fromLatin1(name);
    return r;
}

Group formGroup(std::int64_t id, const char* name) {
    Group g;
    g.groupId = Num::integer(id);
    g.name = QString::fromLatin1(name);
    g.exchangeId = Num::integer(2);
    return g;
}

// The form in the main window over a loaded controller: signed in as an admin, two exchanges.
class CreateUserScreenTest : public UiFixture {
protected:
    // The order matters: the profile and dropdown lists are in the shared state before the
    // controller is made, and the exchanges are in place before isDataLoaded turns true and the
    // screen is built. The base SetUp comes first because the steps below use what the base
    // fixture provides.
    void SetUp() override {
        UiFixture::SetUp();
        auto own = std::make_shared<myUserListModelClass::UserData>();
        own->userId = Num::integer(2);
        own->role = Num::integer(2);
        // This 80 is the upper bound the partnership test relies on: typing 81 there must give a
        // downline of 80 - 81 = -1 and the "between 0 to 80" message.
        own->profitAndLossSharingDownLine = Num::integer(80);
        own->brkSharingDownLine = Num::integer(20);
        state().ownProfile = own;
        state().dropdownLists.arrLeverageList = {{QString("1:1"), 1}, {QString("1:5"), 3}};
        // The unique_ptr is moved into the registry, so form is only a borrowed pointer and must
        // not be deleted by a test.
        form = core->registry().put(std::make_unique<CreateUserController>());
        form->userTypeList = {formRole(2, "Admin"), formRole(3, "Master"), formRole(4, "Client")};
        form->hooks.backToMarketWatch = [this] { ++marketWatch; };
        exchange(1, "NSE", "turnoverwise");
        exchange(2, "MCX", "turnoverwise");
        form->isDataLoaded.set(true);
        screen = new CreateUserScreen;
        window->setScreen(screen);
        screen->build();
        flushEvents();
    }
    // Group ids derive from the exchange id, so they differ between exchanges: exchange 2 gets 21
    // for "A" and 22 for "B". The placeholder sits at index 0, which makes a list index equal to
    // the last digit of the group id. Call order fixes the position in exchangeList: NSE is 0 and
    // MCX is 1.
    void exchange(std::int64_t id, const char* name, const char* type) {
        CreateUserController::ExchangeData e;
        e.exchangeId = Num::integer(id);
        e.name = QString::fromLatin1(name);
        e.brokarageType = QString::fromLatin1(type);
        e.exchangeGroups = {Group::placeholder("Select Group"), formGroup(id * 10 + 1, "A"),
                            formGroup(id * 10 + 2, "B")};
        form->exchangeList.push_back(std::move(e));
    }
    // Sets the role on the controller and runs the reset itself, without going through the role
    // drop-down. The reset changes form data, for example a master's drops the group placeholder,
    // so a test puts its own data in after this call. An id other than 3 or 4 gets the name
    // "Admin".
    void chooseRole(std::int64_t id) {
        form->selectedUserType.set(formRole(id, id == 3 ? "Master" : id == 4 ? "Client" : "Admin"));
        form->resetByUserTypeDropDown();
        QCoreApplication::processEvents();
    }
    // Null when no widget of the application has the focus, which makes a comparison with an
    // editor fail rather than pass by chance.
    QWidget* focused() { return QApplication::focusWidget(); }
    QWidget* editorOf(Field f) { return screen->field(f)->editor(); }
    // The key goes straight to the editor, whatever has the focus. Focusing it first gives a known
    // start, so focused() afterwards tells a move to the next field from no move at all.
    void enter(Field f) {
        editorOf(f)->setFocus();
        QTest::keyClick(editorOf(f), Qt::Key_Return);
    }
    // Finds hidden widgets too, so a non-null result proves that the widget exists, not that it is
    // shown. It is null when nothing bears the name.
    QWidget* child(const QString& name) { return screen->findChild<QWidget*>(name); }

    CreateUserController* form = nullptr;
    CreateUserScreen* screen = nullptr;
    // Counts calls of the backToMarketWatch hook, so a test can tell one return from none or
    // several.
    int marketWatch = 0;
};

// The client comes first and the master second on the same screen, so the second half also proves
// that the client's own parts go away when the role changes.
TEST_F(CreateUserScreenTest, ClientAndMasterShowTheirSections) {
    const QStringList clientOnly{"exchangeFunctionClient", "Cut Off(%)", "Auto Square Off"};
    const QStringList masterOnly{"exchangeFunctionMaster", "masterPartnershipDetailsView", "Add Master", "Is Rent",
                                 "Market Order",           "Allow chat with super admin"};
    const QStringList both{"Credit*",
                           "Remark",
                           "Leverage",
                           "Exchange",
                           "highLowBetWeenTradeView",
                           "Symbol wise SL/Limit(%)",
                           "Fresh Limit SL",
                           "Fifteen Days",
                           "Change Password on First Login"};
    chooseRole(4);
    for (const QString& name : clientOnly + both)
        EXPECT_TRUE(screen->isPartShown(name)) << "client " << name.toStdString();
    for (const QString& name : masterOnly) EXPECT_FALSE(screen->isPartShown(name)) << "client " << name.toStdString();
    EXPECT_FALSE(screen->isPartShown("adminTopView"));
    EXPECT_EQ(screen->titleLabel()->text(), "Create User");
    EXPECT_EQ(screen->saveButton()->text(), "Save");
    ASSERT_NE(child("clientRow:MCX"), nullptr);

    chooseRole(3);
    for (const QString& name : masterOnly + both)
        EXPECT_TRUE(screen->isPartShown(name)) << "master " << name.toStdString();
    for (const QString& name : clientOnly) EXPECT_FALSE(screen->isPartShown(name)) << "master " << name.toStdString();
    ASSERT_NE(child("masterRow:MCX"), nullptr);
    // The maximum fields follow "Is Rent" and "Add Master".
    EXPECT_FALSE(screen->isPartShown("Maximum Allowed Clients"));
    // A click without a position lands at the widget's centre. This one hits the label inside the
    // switch, so it also checks that the label toggles it, while "Add Master" is clicked on the
    // part as a whole.
    QTest::mouseClick(static_cast<QWidget*>(screen->part("Is Rent")->findChild<QLabel*>("switchLabel")),
                      Qt::LeftButton);
    EXPECT_TRUE(screen->isPartShown("Maximum Allowed Clients"));
    // Only "Is Rent" is on at this point, so this shows that each switch governs its own maximum
    // field.
    EXPECT_FALSE(screen->isPartShown("Maximum Allowed Masters"));
    QTest::mouseClick(screen->part("Add Master"), Qt::LeftButton);
    EXPECT_TRUE(screen->isPartShown("Maximum Allowed Masters"));
}

TEST_F(CreateUserScreenTest, PartnershipLineFollowsTheTyping) {
    chooseRole(3);
    // Collects the labels that share the field's parent, which is where the sharing line and the
    // error text are looked for. The search includes hidden labels, hence the visibility filter
    // below.
    const auto lineUnder = [this](Field f) { return screen->field(f)->parentWidget()->findChildren<QLabel*>(); };
    QTest::keyClicks(editorOf(Field::profitAndLossSharing), "81");
    QStringList texts;
    for (QLabel* l : lineUnder(Field::profitAndLossSharing))
        if (l->isVisibleTo(screen)) texts << l->text();
    EXPECT_TRUE(texts.contains("Our: 81 | Downline: -1")) << texts.join('/').toStdString();
    EXPECT_TRUE(texts.contains("Profit and Loss should be between 0 to 80")) << texts.join('/').toStdString();
    // Typing "2" first allows two digits only.
    QTest::keyClicks(editorOf(Field::brkSharing), "253");
    // Three keys are sent and the last is refused while typing, so "253" leaves "25" in the
    // controller.
    EXPECT_EQ(form->brkSharingController(), "25");
}

TEST_F(CreateUserScreenTest, LoadingLayerTakesAllInput) {
    chooseRole(4);
    form->isDataLoaded.set(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->loadingLayer()->isVisible());
    EXPECT_EQ(screen->loadingLayer()->geometry(), screen->loadingLayer()->parentWidget()->rect());
    // The point is mapped into the layer's parent because childAt() expects that widget's
    // coordinates. childAt() returns the topmost visible child there, so getting the layer back
    // proves it covers the name editor.
    const QPoint at = editorOf(Field::name)->mapTo(screen->loadingLayer()->parentWidget(), QPoint(5, 5));
    EXPECT_EQ(screen->loadingLayer()->parentWidget()->childAt(at), screen->loadingLayer());
    // Simulated keys are delivered directly to the editor, so a layer that merely lies on top
    // would not stop them. The empty controller value shows that keyboard input is held back as
    // well as the mouse.
    QTest::keyClicks(editorOf(Field::name), "Ravi");
    EXPECT_EQ(form->nameController(), "");

    form->isDataLoaded.set(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->loadingLayer()->isVisible());
    QTest::keyClicks(editorOf(Field::name), "Ravi");
    EXPECT_EQ(form->nameController(), "Ravi");
}

TEST_F(CreateUserScreenTest, EnterWalksTheFocusChainOfAClient) {
    chooseRole(4);
    // Each pair is checked on its own, because enter() focuses the starting field again. One
    // broken link therefore does not make the later ones fail.
    const std::pair<Field, Field> steps[] = {
        {Field::name, Field::userName}, {Field::userName, Field::password}, {Field::password, Field::retype},
        {Field::retype, Field::mobile}, {Field::mobile, Field::cutOff},     {Field::cutOff, Field::credit},
        {Field::credit, Field::remark},
    };
    for (const auto& [from, to] : steps) {
        enter(from);
        EXPECT_EQ(focused(), editorOf(to)) << static_cast<int>(from);
    }
    // A client's remark has no Done action.
    enter(Field::remark);
    EXPECT_EQ(focused(), editorOf(Field::remark));
    EXPECT_FALSE(screen->leverageDropDown()->isMenuOpen());
}

TEST_F(CreateUserScreenTest, RemarkEnterOpensTheLeverageListForAMaster) {
    chooseRole(3);
    // A master has no "Cut Off(%)" field, so Enter goes from mobile straight to credit, where a
    // client stops at the cut-off first.
    enter(Field::mobile);
    EXPECT_EQ(focused(), editorOf(Field::credit));
    enter(Field::remark);
    ASSERT_TRUE(screen->leverageDropDown()->isMenuOpen());
    EXPECT_EQ(screen->leverageDropDown()->listedOptions(), QStringList({"1:1", "1:5"}));
    screen->leverageDropDown()->closeMenu();
}

TEST_F(CreateUserScreenTest, MasterGroupListStaysOpenWhileRowsAreTicked) {
    chooseRole(3);
    // A list that still holds the placeholder (a master's reset removes it).
    auto& groupList = form->exchangeList[1].exchangeGroups;
    // Inserting at the front gives placeholder 0, "A" 1 and "B" 2, the indexes used below. The
    // vector is changed behind the form's back, so update() must follow before the row is looked
    // up.
    groupList.insert(groupList.begin(), Group::placeholder("Select Group"));
    form->update();
    QCoreApplication::processEvents();
    QWidget* row = child("masterRow:MCX");
    ASSERT_NE(row, nullptr);
    auto* groups = row->findChild<CheckListDropDown*>("groupMultiSelect");
    EXPECT_FALSE(groups->isEnabled());  // not before the row is ticked
    QTest::mouseClick(row->findChild<QCheckBox*>("rowBox"), Qt::LeftButton);
    ASSERT_TRUE(form->exchangeList[1].isExchangeSelected);
    ASSERT_TRUE(groups->isEnabled());
    EXPECT_EQ(groups->shownText(), "Select Group");
    QTest::mouseClick(groups, Qt::LeftButton);
    ASSERT_TRUE(groups->isMenuOpen());
    // The placeholder row takes no height.
    ASSERT_EQ(groups->items().size(), 3u);
    EXPECT_TRUE(groups->items().front().hidden);
    EXPECT_TRUE(groups->list()->isRowHidden(0));
    for (int index : {1, 2}) {
        QListWidgetItem* item = groups->list()->item(index);
        // The clicks go to the viewport because that is the widget which receives a list's mouse
        // events, and visualItemRect() is given in viewport coordinates.
        QTest::mouseClick(groups->list()->viewport(), Qt::LeftButton, {},
                          groups->list()->visualItemRect(item).center());
    }
    EXPECT_TRUE(groups->isMenuOpen());
    EXPECT_EQ(groups->shownText(), "A, B");
    // Row 1 is "A", already ticked by the loop, so toggling it unticks it and leaves only "B" in
    // the text.
    groups->toggleRow(1);
    EXPECT_EQ(groups->shownText(), "B");
    EXPECT_TRUE(groups->isMenuOpen());
    groups->closeMenu();
}

TEST_F(CreateUserScreenTest, ClientGroupDropDownShowsTheSelectGroupPlaceholder) {
    chooseRole(4);
    flushEvents();  // the placeholder pass shows the drop-down from the next rebuild
    auto* drop = child("clientRow:MCX")->findChild<DropDownButton*>("groupDropDown");
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->isVisibleTo(screen));
    EXPECT_EQ(drop->shownText(), "Select Group");
    EXPECT_FALSE(drop->isEnabled());
    QTest::mouseClick(child("clientRow:MCX")->findChild<QCheckBox*>("rowBox"), Qt::LeftButton);
    // The flag is optional, and value_or(false) makes an unset one fail the check instead of
    // throwing.
    EXPECT_TRUE(form->exchangeList[1].isSymbolSelected.value_or(false));  // "MCX" is symbol-wise
    EXPECT_TRUE(drop->isEnabled());
    drop->openMenu();
    // Index 2 counts the placeholder: 0 is "Select Group", 1 is "A" and 2 is "B", whose id is 2 *
    // 10 + 2 = 22.
    drop->pickListed(2);
    EXPECT_EQ(form->exchangeList[1].selectedGroup.value().groupId, Num::integer(22));
    EXPECT_EQ(drop->shownText(), "B");
}

// The choice has three states: Yes stores true, No stores false, and a second tap on the chosen
// one empties the optional. An empty optional equals neither true nor false, so "not chosen" stays
// distinct from "No".
TEST_F(CreateUserScreenTest, PermissionChoiceClearsWhenTappedAgain) {
    chooseRole(2);
    ASSERT_TRUE(screen->isPartShown("adminTopView"));
    QWidget* yes = screen->part("CMP Order:Yes");
    QWidget* no = screen->part("CMP Order:No");
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_EQ(form->isCmpOrder, true);
    QTest::mouseClick(no, Qt::LeftButton);
    EXPECT_EQ(form->isCmpOrder, false);
    QTest::mouseClick(no, Qt::LeftButton);
    EXPECT_EQ(form->isCmpOrder, std::nullopt);
}

TEST_F(CreateUserScreenTest, CutOffLocksTheAutoSquareOffSwitch) {
    chooseRole(4);
    // The letter is dropped and "7" stays. A filled cut-off is expected to turn the switch on by
    // itself, and the click below must not turn it off.
    QTest::keyClicks(editorOf(Field::cutOff), "7a");
    EXPECT_EQ(form->cutOffController(), "7");
    EXPECT_TRUE(form->isAutoSquareOffOrAddMaster);
    QTest::mouseClick(screen->part("Auto Square Off")->findChild<QLabel*>("switchLabel"), Qt::LeftButton);
    EXPECT_TRUE(form->isAutoSquareOffOrAddMaster);
    // Removing the only digit empties the field, which turns the switch off and unlocks it, so the
    // next click can set it by hand.
    QTest::keyClick(editorOf(Field::cutOff), Qt::Key_Backspace);
    EXPECT_FALSE(form->isAutoSquareOffOrAddMaster);
    QTest::mouseClick(screen->part("Auto Square Off"), Qt::LeftButton);
    EXPECT_TRUE(form->isAutoSquareOffOrAddMaster);
}

TEST_F(CreateUserScreenTest, EditModeLocksRoleAndUserNameAndCancelReturnsInCreateMode) {
    chooseRole(4);
    // A value in selectedUserData is what puts the form in edit mode; the title, the button text
    // and the locks below follow from it after update().
    form->selectedUserData.emplace();
    form->selectedUserData->userId = Num::integer(9);
    form->selectedUserData->role = Num::integer(4);
    form->userNameController.set("client1");
    form->update();
    EXPECT_EQ(screen->titleLabel()->text(), "Edit User");
    EXPECT_EQ(screen->saveButton()->text(), "Update");
    QTest::mouseClick(screen->roleDropDown(), Qt::LeftButton);
    EXPECT_FALSE(screen->roleDropDown()->isMenuOpen());
    QTest::keyClicks(editorOf(Field::userName), "x");
    EXPECT_EQ(form->userNameController(), "client1");
    EXPECT_FALSE(screen->isPartShown("Credit*"));

    // Cancel has to undo all of edit mode at once: the selected user and the typed name are
    // cleared, the hook fires exactly once, and the texts return to those for creating.
    QTest::mouseClick(screen->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(form->selectedUserData.has_value());
    EXPECT_EQ(form->userNameController(), "");
    EXPECT_EQ(marketWatch, 1);
    EXPECT_EQ(screen->titleLabel()->text(), "Create User");
    EXPECT_EQ(screen->saveButton()->text(), "Save");
}

TEST_F(CreateUserScreenTest, SaveIsBusyWhileARequestRuns) {
    chooseRole(4);
    // Serves as a marker: a save that runs empties this list even when its checks then refuse the
    // form. "kept" surviving the first click thus proves that the busy button started nothing.
    form->highLowBetweenTradeLimitList = {"kept"};
    form->isLoading.set(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->saveButton()->isLoading());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_EQ(form->highLowBetweenTradeLimitList, QStringList{"kept"});  // no save started
    form->isLoading.set(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->saveButton()->isLoading());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(form->highLowBetweenTradeLimitList.isEmpty());  // the save ran (and its checks refused)
}

TEST_F(CreateUserScreenTest, EveryRoleFitsThePanelWithoutScrollingSidewaysAndFieldsKeepTheirHeight) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        window->resize(size);
        for (const std::int64_t role : {2, 3, 4}) {
            SCOPED_TRACE(std::to_string(size.width()) + " role " + std::to_string(role));
            chooseRole(role);
            QCoreApplication::processEvents();
            QScrollArea* scroll = screen->scrollArea();
            QWidget* body = scroll->widget();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            EXPECT_LE(body->width(), scroll->viewport()->width());
            // Every single-line field at its one height, however long the form.
            for (CustomTextField* field : body->findChildren<CustomTextField*>()) {
                // Hidden fields are skipped because the layout need not have given them a current
                // size, and multi-line ones because the single height does not apply to them.
                if (!field->isVisibleTo(body) || field->isMultiLine()) continue;
                EXPECT_EQ(field->height(), field->sizeHint().height()) << field->objectName().toStdString();
            }
            // Every shown widget of the form stands inside the panel's width.
            for (QWidget* w : body->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(body) || w->width() == 0) continue;
                // Positions are taken relative to the body, so nested widgets are measured on the
                // same scale as the panel: left edge at 0 or more, right edge within the viewport
                // width.
                const int left = w->mapTo(body, QPoint(0, 0)).x();
                EXPECT_GE(left, 0) << w->objectName().toStdString();
                EXPECT_LE(left + w->width(), scroll->viewport()->width())
                    << w->metaObject()->className() << " " << w->objectName().toStdString();
            }
        }
    }
    // Typing does not make a field taller.
    chooseRole(4);
    CustomTextField* name = screen->field(Field::name);
    // The window still has the loop's last size, 1920 x 1080, so the heights before and after
    // typing are compared at one size.
    const int before = name->height();
    editorOf(Field::name)->setFocus();
    QTest::keyClicks(editorOf(Field::name), "Ravi Kumar");
    QCoreApplication::processEvents();
    EXPECT_EQ(name->height(), before);
}

// Save/Update and Cancel show whole at either screen size, however long the form of the role: a
// master's Edit User at 1920 x 1080 hid half of them until scrolled.
TEST_F(CreateUserScreenTest, SaveAndCancelShowWholeWithoutScrollingForEveryRole) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        window->resize(size);
        for (const bool editing : {false, true}) {
            for (const std::int64_t role : {2, 3, 4}) {
                SCOPED_TRACE(std::to_string(size.width()) + (editing ? " editing" : " creating") + " role " +
                             std::to_string(role));
                chooseRole(role);
                // Clears the user left by the previous pass. The first size ends while editing a
                // client, and without this the second size would start its creating passes in edit
                // mode.
                form->selectedUserData.reset();
                if (editing) {
                    form->selectedUserData.emplace();
                    form->selectedUserData->userId = Num::integer(9);
                    form->selectedUserData->role = Num::integer(role);
                }
                form->update();
                // Starting from the top means a button cannot count as visible merely because an
                // earlier pass left the form scrolled down.
                screen->scrollArea()->verticalScrollBar()->setValue(0);
                flushEvents();
                QWidget* panel = screen->scrollArea()->parentWidget();
                // The viewport is expressed in panel coordinates so that it can be compared with
                // the button rectangles, which are mapped to the panel as well.
                const QRect viewport(screen->scrollArea()->viewport()->mapTo(panel, QPoint(0, 0)),
                                     screen->scrollArea()->viewport()->size());
                for (QWidget* button :
                     {static_cast<QWidget*>(screen->saveButton()), static_cast<QWidget*>(screen->cancelButton())}) {
                    ASSERT_TRUE(button->isVisibleTo(panel));
                    const QRect at(button->mapTo(panel, QPoint(0, 0)), button->size());
                    EXPECT_TRUE(panel->rect().contains(at)) << at.y() << " " << panel->height();
                    // Inside the form's scrolling part it must lie within what the part shows.
                    if (screen->scrollArea()->widget()->isAncestorOf(button)) {
                        EXPECT_TRUE(viewport.contains(at));
                    }
                }
            }
        }
    }
}

// The form scrolls only when the panel has no room left for it: a form that scrolls leaves no more room
// under its buttons than the longest form does. The admin's six choices wrap at 1366 x 768, and the
// scrolling part, sized to the form's unwrapped height, scrolled with a strip of the panel left empty.
TEST_F(CreateUserScreenTest, AFormScrollsOnlyWhenThePanelIsFull) {
    // Returns the free pixels between the bottom of the save button and the bottom of the panel.
    // With a panel 700 high and the button ending at 680, the result is 20.
    const auto show = [this](std::int64_t role) {
        chooseRole(role);
        form->update();
        flushEvents();
        QWidget* panel = screen->scrollArea()->parentWidget();
        QWidget* save = screen->saveButton();
        return panel->height() - save->mapTo(panel, QPoint(0, save->height())).y();
    };
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        window->resize(size);
        // The master's form is the yardstick and is measured afresh at each size. The assertion
        // below confirms that it really scrolls, since otherwise its leftover room would say
        // nothing about a full panel.
        const int fullRoom = show(3);
        ASSERT_GT(screen->scrollArea()->verticalScrollBar()->maximum(), 0) << "a master's form fills the panel";
        for (const std::int64_t role : {2, 4}) {
            SCOPED_TRACE(std::to_string(size.width()) + " role " + std::to_string(role));
            const int room = show(role);
            // A form that does not scroll may leave any amount of room. Only a scrolling one is
            // held to the master's figure, because more room than that means it scrolled with
            // space still unused.
            if (screen->scrollArea()->verticalScrollBar()->maximum() > 0) {
                EXPECT_LE(room, fullRoom);
            }
        }
    }
}

// Each Edit and each Create User opens at the top of the form, with the role and the user's details
// in sight, wherever the trader left the form before: at 1366 x 768 a form left scrolled down hid them.
TEST_F(CreateUserScreenTest, EveryEditAndCreateUserOpensAtTheTop) {
    window->resize(1366, 768);
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    // An Edit's opening starts a use of the form before its user is loaded; Create User clears the form.
    const Case cases[] = {{"an Edit", [this] { form->startUse(); }},
                          {"Create User", [this] { form->createUserEntry(); }}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Chosen again for each case so that both start from the long master form, whatever the
        // previous opening did to it.
        chooseRole(3);
        flushEvents();
        QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "a master's form scrolls";
        bar->setValue(bar->maximum());
        // Guards the final check: if the bar had never left 0, finding it at 0 after opening would
        // prove nothing.
        ASSERT_GT(bar->value(), 0);
        k.open();
        flushEvents();
        EXPECT_EQ(bar->value(), 0);
    }
}

}  // namespace

}  // namespace create_user_screen_test

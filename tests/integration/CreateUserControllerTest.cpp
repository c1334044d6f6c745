#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/MissingIds.h"
#include "core/OpeningSteps.h"
#include "model/NumText.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "support/SessionTest.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/CreateUserFormRules.h"

namespace create_user_controller_test {

namespace {

using Group = groupListModelClass::groupListModelData;

// The create/edit form against the stand-in, with the windows around it recorded.
class CreateUserControllerTest : public SessionTest {
protected:
    // The form is destroyed first, while the session and core it works on still exist.
    void TearDown() override {
        form.reset();
        SessionTest::TearDown();
    }
    // The form as the main window leaves it once the signed-in user opened Create User.
    // `recordDelays` false keeps the form's own delayed steps.
    void openForm(const QString& userName, bool recordDelays = true) {
        makeForm(userName, recordDelays);
        bool done = false;
        // init reports through its callback once it is through. The tests tick exchange rows, so
        // they must not start before the rows are loaded.
        form->init([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(form->isDataLoaded());
        ASSERT_FALSE(form->exchangeList.empty());
        // The steps of opening are not what a test looks at, so it begins with an empty list. Work
        // already held in `delayed` stays there, even when a test opens a second form.
        steps.clear();
    }
    // The form of a new session of that user, before its first Create User.
    void makeForm(const QString& userName, bool recordDelays = true) {
        signIn(userName);
        // The leverages are put into the app state before the form exists. Ids do not follow the
        // position in the list (1:20 is third and has id 5), so a choice made by position would
        // show.
        core->state().dropdownLists.arrLeverageList = {
            {QString("1:1"), 1}, {QString("1:5"), 3}, {QString("1:20"), 5}, {QString("1:50"), 6}};
        form = std::make_unique<CreateUserController>();
        form->onInit();
        // The hooks are set after onInit and capture the fixture, which outlives the form. Each of
        // them stands for an effect outside the form, such as leaving it, reloading a list or
        // opening a window.
        CreateUserController::Hooks& h = form->hooks;
        h.navigateBack = [this] { steps << "back"; };
        h.closeShownToast = [this] { steps << "toast closed"; };
        // With recording on, the step is stored and not run: the test reads the delay from `steps`
        // and calls the function itself. With it off, the form keeps its own hook and the real
        // delay passes.
        if (recordDelays) {
            h.later = [this](int ms, std::function<void()> step) {
                steps << QString("later %1").arg(ms);
                delayed.push_back(std::move(step));
            };
        }
        h.refreshSharedUserList = [this] { steps << "user list refresh"; };
        // Hands back an empty UserWindow, which the form can pass on to selectUserDetailsTab.
        // Opening the window and choosing its tab are thus seen as two steps: "user window" with
        // id and name, then "tab 4".
        h.showUserDetails = [this](const Num& id, const QString& name) {
            steps << QString("user window %1 %2").arg(id.toInt()).arg(name);
            return popUpFunctions::UserWindow();
        };
        h.selectUserDetailsTab = [this](const popUpFunctions::UserWindow&, int tab) {
            steps << QString("tab %1").arg(tab);
        };
        h.reloadUserList = [this] { steps << "User List reload"; };
        h.openUserList = [this] { steps << "User List window"; };
        h.backToMarketWatch = [this] { steps << "market watch"; };
    }
    // Does what a choice in the role drop-down does: sets the role, then runs the reset for it.
    // The record has an id and no name, so all that follows rests on roleId: 2 for an admin, 3 for
    // a master, 4 for a client.
    void chooseRole(std::int64_t role) {
        userRoleListModelClass::userRoleListData r;
        r.roleId = Num::integer(role);
        form->selectedUserType.set(r);
        form->resetByUserTypeDropDown();
    }
    // The name has a blank on either side on purpose. The bodies expect "New User", so the tests
    // that compare whole bodies check the trimming too.
    void typeUser(const QString& userName) {
        form->nameController.set(" New User ");
        form->userNameController.set(userName);
        form->passwordController.set("Secret@1");
        form->retypePasswordController.set("Secret@1");
        form->mobileNumberController.set("9800000001");
        form->allowedDevicesController.set("2");
    }
    // Looks the row up by exchange id, since its place depends on the server's list. The reference
    // points into exchangeList and ends with the next load of that list, so ask again afterwards.
    // An unknown id fails the test and yields the first row, which needs a list that is not empty;
    // openForm checks that.
    CreateUserController::ExchangeData& row(std::int64_t exchangeId) {
        for (auto& r : form->exchangeList)
            if (r.exchangeId && r.exchangeId->toInt() == exchangeId) return r;
        ADD_FAILURE() << "no exchange " << exchangeId;
        return form->exchangeList.front();
    }
    // Saves and returns the body the stand-in received for `path`, once the request ended.
    std::string save(const QString& path) {
        // The log is cleared first, so the body returned belongs to this save and not to an
        // earlier one on the same path.
        server().clearRequests();
        form->onSavePressed();
        // The end of loading alone does not show that anything was sent, as a save stopped by a
        // check is not loading either. Such a save would fail here, so the tests that expect no
        // request call onSavePressed themselves.
        EXPECT_TRUE(waitUntil([&] { return !form->isLoading() && !server().requests(path).empty(); }));
        EXPECT_TRUE(waitUntil([&] { return !form->isLoading(); }));
        const auto log = server().requests(path);
        // The text exactly as it was received, order of keys included. Empty when no request came.
        return log.empty() ? std::string() : log.back().value("body", "");
    }
    std::optional<myUserListModelClass::UserData> profileOf(std::int64_t userId) {
        const auto reply = await<AllApiCallService::ViewProfileModel>(
            [&](auto done) { calls.profileInfoByUserIdCall(Num::integer(userId), &context, done); });
        if (!reply || !reply->data) return std::nullopt;
        return std::move(reply->data);
    }
    void fill(std::int64_t userId, std::optional<Num> parent = std::nullopt, bool fromShift = false) {
        // Set before the fill, since this record is what the form is filled from and what marks it
        // as an edit.
        form->selectedUserData = profileOf(userId);
        ASSERT_TRUE(form->selectedUserData);
        bool done = false;
        form->fillUserDataForEdit(parent, fromShift, [&] { done = true; });
        // Checked before any reply can be handled. A form that still called itself loaded could be
        // saved with rows that belong to an earlier user.
        EXPECT_FALSE(form->isDataLoaded());
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_TRUE(form->isDataLoaded());
    }
    QStringList toastTexts() const {
        QStringList out;
        for (const auto& t : toasts.shown) out << t.message;
        return out;
    }

    // Users > Create User, to its end.
    void createUser() {
        bool done = false;
        form->createUserEntry([&] { done = true; });
        // The callback alone is not enough: a reply that lands later could still change the form
        // while formState records it.
        ASSERT_TRUE(waitUntil([&] { return done && ApiService::shared().inFlight() == 0; }, 8000));
    }
    // The roles the form's drop-down offers.
    QStringList offeredRoles() const {
        QStringList out;
        for (const auto& role : form->userTypeList) out << role.name.value_or("");
        return out;
    }
    // Everything the form holds that a trader sees or sends: every field, switch, choice and list.
    nlohmann::ordered_json formState() const {
        using J = nlohmann::ordered_json;
        // An unset choice becomes null, which keeps it apart from false in the comparison.
        const auto choice = [](const std::optional<bool>& b) { return b ? J(*b) : J(nullptr); };
        const auto records = [](const auto& list) {
            J out = J::array();
            for (const auto& r : list) out.push_back(r.toJson());
            return out;
        };
        const CreateUserController& f = *form;
        // The state is gathered key by key, so a field added to the form takes part in the
        // comparisons only once it is added here.
        J out;
        out["offered roles"] = records(f.userTypeList);
        out["role"] = f.selectedUserType().toJson();
        out["leverage"] = f.selectedLeverage().toJson();
        out["auto square off locked"] = f.isAutoSquareOffLocked();
        const std::pair<const char*, const Observable<QString>*> texts[] = {
            {"name", &f.nameController},
            {"user name", &f.userNameController},
            {"password", &f.passwordController},
            {"retype", &f.retypePasswordController},
            {"mobile", &f.mobileNumberController},
            {"cut off", &f.cutOffController},
            {"credit", &f.creditController},
            {"remark", &f.remarkController},
            {"devices", &f.allowedDevicesController},
            {"maximum masters", &f.maximumAllowedMastersController},
            {"maximum clients", &f.maximumAllowedClientsController},
            {"brk down line", &f.brkSharingDownLineController},
            {"p&l sharing", &f.profitAndLossSharingController},
            {"brk sharing", &f.brkSharingController}};
        for (const auto& [key, text] : texts) out[key] = (*text)().toStdString();
        J rows = J::array();
        for (const auto& r : f.exchangeList) {
            // The row's own toJson is the base. The ticks and the chosen groups are written on top
            // of it, because a leftover tick is just what the comparison has to find.
            J row = r.toJson();
            row["high low"] = choice(r.isHighLowTradeSelected);
            row["turnover"] = choice(r.isTurnOverSelected);
            row["symbol"] = choice(r.isSymbolSelected);
            row["ticked"] = r.isExchangeSelected;
            row["groups ticked"] = records(r.selectedGroupList);
            row["group"] = r.selectedGroup.value().toJson();
            row["group ids"] = r.selectedGroupIds;
            row["groups"] = records(r.exchangeGroups);
            rows.push_back(row);
        }
        out["exchanges"] = rows;
        out["master allow"] = records(f.masterExchangeAllowList);
        out["client allow"] = records(f.clientExchangeAllowList);
        out["high low list"] = f.highLowBetweenTradeLimitList.join(",").toStdString();
        out["auto square off / add master"] = f.isAutoSquareOffOrAddMaster;
        out["modify order"] = f.isModifyOrder;
        out["close only / market order"] = f.isCloseOnlyOrMarketOrder;
        out["symbol wise SL"] = f.isHighLowSLLimitPercentage;
        out["chat with super admin"] = f.isAllowChatWithSuperAdmin;
        out["cmp order"] = choice(f.isCmpOrder);
        out["manual order"] = choice(f.isManualOrder);
        out["delete trade"] = choice(f.isDeleteTrade);
        out["cancel trade"] = choice(f.isCancelTrade);
        out["execute pending"] = choice(f.isExecutePendingOrder);
        out["only view"] = choice(f.isOnlyView);
        out["first login"] = f.isChangePasswordOnFirstLogin;
        out["select all"] = f.isSelectAllExchange();
        out["fresh limit SL"] = f.isFreshLimitSL();
        out["fifteen days"] = f.isFifteenDays();
        out["password hidden"] = f.isPasswordObscure;
        out["retype hidden"] = f.isRetypePasswordObscure;
        // Null means that no record is under edit, which is create mode.
        out["user under edit"] = f.selectedUserData ? J(f.selectedUserData->userName.value_or("").toStdString()) : J();
        out["from shift"] = f.isFromShift;
        out["loaded"] = f.isDataLoaded();
        out["initialized"] = f.isInitialized;
        out["rent"] = f.isRent();
        return out;
    }

    std::unique_ptr<CreateUserController> form;
    // What the hooks recorded, in the order in which the form called them.
    QStringList steps;
    // Functions handed to the `later` hook while delays are recorded. They run only when a test
    // calls them.
    std::vector<std::function<void()>> delayed;
};

// The new master gets part of the signed-in user's 80 and the remainder is left for the down line:
// 80 - 30 = 50 for profit and loss, 80 - 25 = 55 for brokerage. Both numbers of each pair are in
// the body.
TEST_F(CreateUserControllerTest, NewMasterSendsItsShareAndTheDownLineLeft) {
    openForm("admin1");  // P/L and brokerage down-line 80
    chooseRole(3);
    typeUser("newmaster1");
    form->creditController.set("100000");
    form->profitAndLossSharingController.set("30");
    form->brkSharingController.set("25");
    // One switch serves two roles: for a master it goes out as marketOrder 1, while a client's
    // body has closeOnly in its place.
    form->isCloseOnlyOrMarketOrder = true;
    row(1).isExchangeSelected = true;
    row(1).selectedGroupList = {row(1).exchangeGroups.at(0)};
    row(2).isExchangeSelected = true;  // no group: null
    // This tick is separate from the one for the exchange. It puts the id into
    // highLowBetweenTradeLimit, as the string "2".
    row(2).isHighLowTradeSelected = true;
    const std::string body = save("/api/v1/user/create");
    // Read after the save: the reset that follows a success unticks the rows but leaves their
    // groups in place.
    const std::string group = std::to_string(row(1).exchangeGroups.at(0).groupId->toInt());
    // The whole body is compared as text, so the order of the keys counts, and so does whether a
    // value goes out as a number or a string.
    EXPECT_EQ(body,
              "{\"name\":\"New User\",\"userName\":\"newmaster1\",\"password\":\"Secret@1\",\"phone\":\"9800000001\","
              "\"profitAndLossSharing\":30,\"brkSharing\":25,\"profitAndLossSharingDownLine\":50,"
              "\"brkSharingDownLine\":55,\"changePasswordOnFirstLogin\":false,\"manualOrder\":1,\"addMaster\":0,"
              "\"modifyOrder\":0,\"leverage\":1,\"credit\":100000,\"role\":3,\"remark\":\"\",\"marketOrder\":1,"
              "\"exchangeAllow\":[{\"exchangeId\":1,\"groupId\":[" +
                  group +
                  "]},{\"exchangeId\":2,\"groupId\":null}],"
                  "\"highLowBetweenTradeLimit\":[\"2\"],\"highLowSLLimitPercentage\":false,\"allowedDevices\":2,"
                  "\"allowChatWithSuperAdmin\":false,\"maximumAllowedMasters\":0,\"maximumAllowedClients\":0,"
                  "\"isRent\":false,\"fifteenDays\":false,\"freshLimitSL\":false}");
    ASSERT_GE(steps.size(), 3);
    EXPECT_EQ(steps.at(0), "back");
    EXPECT_TRUE(steps.at(1).startsWith("user window ")) << steps.join(" | ").toStdString();
    EXPECT_TRUE(steps.at(1).endsWith(" newmaster1"));
    // A new user's window is asked for "Brk" at once.
    EXPECT_EQ(steps.at(2), "tab 4");
    EXPECT_TRUE(delayed.empty());
    EXPECT_TRUE(toastTexts().contains("User created successfully"));
    EXPECT_TRUE(form->nameController().isEmpty());  // after-success reset
    EXPECT_FALSE(row(1).isExchangeSelected);
}

// An admin's body has a shape of its own: the role is the string "2", the permissions are 0 or 1,
// the unset onlyView is an empty string, and there is no leverage, credit or exchange list.
// cancelTrade is 1 although the test sets no permission.
TEST_F(CreateUserControllerTest, AdminWithoutPermissionsAndTheStepsAfter) {
    openForm("superadmin");
    chooseRole(2);
    typeUser("newadmin1");
    const std::string body = save("/api/v1/user/create");
    EXPECT_EQ(body,
              "{\"name\":\"New User\",\"userName\":\"newadmin1\",\"password\":\"Secret@1\",\"phone\":\"9800000001\","
              "\"role\":\"2\",\"cancelTrade\":1,\"cmpOrder\":0,\"manualOrder\":0,\"deleteTrade\":0,"
              "\"executePendingOrder\":0,\"allowedDevices\":\"2\",\"onlyView\":\"\"}");
    // The full list of steps: a new admin gets neither a user window nor a tab, just the way back
    // and a reload of the User List.
    EXPECT_EQ(steps, QStringList({"back", "User List reload"}));
}

// A client's exchange goes out with its id as a string and two flags for the brokerage mode, where
// a master's has a numeric id and no flags. The placeholder group has the id -1, which must not be
// sent, so groupId is null.
TEST_F(CreateUserControllerTest, ClientWithATurnoverExchangeAndNoGroup) {
    openForm("master1");
    chooseRole(4);
    typeUser("newclient1");
    form->creditController.set("5000");
    auto& r = row(1);
    r.isExchangeSelected = true;
    r.isTurnOverSelected = true;  // the placeholder stays chosen: no group
    const std::string body = save("/api/v1/user/create");
    EXPECT_EQ(
        body,
        "{\"name\":\"New User\",\"userName\":\"newclient1\",\"password\":\"Secret@1\",\"phone\":\"9800000001\","
        "\"changePasswordOnFirstLogin\":false,\"remark\":\"\",\"modifyOrder\":0,\"autoSquareOff\":0,"
        "\"leverage\":1,\"cutOff\":0,\"closeOnly\":false,\"credit\":5000,\"role\":4,"
        "\"highLowSLLimitPercentage\":false,\"brkSharingDownLine\":0,\"intraday\":0,"
        "\"exchangeAllow\":[{\"exchangeId\":\"1\",\"isTurnoverWise\":true,\"isSymbolWise\":false,\"groupId\":null}],"
        "\"highLowBetweenTradeLimit\":[],\"freshLimitSL\":false,\"allowedDevices\":\"2\",\"fifteenDays\":false}");
    // For a client the shared user list is refreshed before the user window opens, and the User
    // List is reloaded after the tab was chosen.
    ASSERT_EQ(steps.size(), 5) << steps.join(" | ").toStdString();
    EXPECT_EQ(steps.at(0), "back");
    EXPECT_EQ(steps.at(1), "user list refresh");
    EXPECT_TRUE(steps.at(2).startsWith("user window "));
    EXPECT_EQ(steps.at(3), "tab 4");
    EXPECT_EQ(steps.at(4), "User List reload");
}

// A refusal must leave the input as typed but not the lists gathered for the request. If those
// stayed, the second save would add to them and send exchange 2 twice; the body has to show ["2"]
// as the whole high-low list.
TEST_F(CreateUserControllerTest, RefusalsKeepTheInputAndSendEachIdOnceAgain) {
    openForm("master1");
    chooseRole(4);
    typeUser("client1");  // already taken
    form->creditController.set("5000");
    row(2).isExchangeSelected = true;
    row(2).isHighLowTradeSelected = true;
    // A client takes one group, through selectedGroup, where a master ticks several in
    // selectedGroupList. Entry 0 is the placeholder, so entry 1 is the first real group.
    row(2).selectedGroup->set(row(2).exchangeGroups.at(1));
    save("/api/v1/user/create");
    EXPECT_FALSE(form->isLoading());
    EXPECT_EQ(toastTexts().last(), "User name already exists");
    EXPECT_EQ(form->userNameController(), "client1");
    // Empty again after the refusal, ready to be built anew by the next save.
    EXPECT_TRUE(form->clientExchangeAllowList.empty());
    form->userNameController.set("client1b");
    const std::string body = save("/api/v1/user/create");
    const std::string group = std::to_string(row(2).exchangeGroups.at(1).groupId->toInt());
    EXPECT_NE(body.find("\"groupId\":[" + group + "]}]"), std::string::npos) << body;
    EXPECT_NE(body.find("\"highLowBetweenTradeLimit\":[\"2\"]"), std::string::npos) << body;
    // A failed check: warning, nothing sent.
    server().clearRequests();
    // The second save succeeded and reset the form, so this one starts from blank fields and stops
    // at the name.
    form->onSavePressed();
    EXPECT_EQ(toastTexts().last(), "Please Enter Name.");
    EXPECT_TRUE(server().requests("/api/v1/user/create").empty());
}

// In none of these cases did the server's own reply arrive, so the form cannot know whether the
// user exists. It has to say so once, stop loading and keep what was typed for another try.
TEST_F(CreateUserControllerTest, NoReplySaysTheServerMayHaveActed) {
    openForm("master1");
    chooseRole(4);
    typeUser("newclient2");
    form->creditController.set("5000");
    row(1).isExchangeSelected = true;
    struct Case {
        const char* name;
        nlohmann::json reply;
        QString toast;
    };
    const Case cases[] = {
        // Something answered in the server's place: the user may have been made.
        {"an answer that is no reply", {{"body", "bad gateway"}}, ApiService::unknownOutcomeText(writes::userCreate())},
        // A gateway answered: the user may have been made.
        {"a gateway's answer",
         {{"status", 502}, {"body", "bad gateway"}},
         ApiService::unknownOutcomeText(writes::userCreate())},
        // The connection closed once the server had the request: the user may have been made.
        {"dropped", {{"drop", true}}, ApiService::unknownOutcomeText(writes::userCreate())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table holds just the way of failing. The method and path that tie the reply to the
        // create call are added to a copy.
        nlohmann::json reply = c.reply;
        reply["method"] = "POST";
        reply["path"] = "/api/v1/user/create";
        server().queue(reply);
        toasts.shown.clear();
        form->onSavePressed();
        // Loading has to be on as soon as the call returns. That makes its end, awaited below, a
        // sure sign that the reply was handled.
        EXPECT_TRUE(form->isLoading());
        ASSERT_TRUE(waitUntil([&] { return !form->isLoading(); }));
        EXPECT_EQ(toastTexts(), QStringList{c.toast}) << "one message";
        EXPECT_EQ(form->userNameController(), "newclient2");
    }
}

// Without a typed password the key is left out of the body altogether. With one it is added as the
// last key, which the second half checks by the end of the text.
TEST_F(CreateUserControllerTest, ClientEditWithAndWithoutPassword) {
    openForm("master1");
    fill(8);  // client1
    EXPECT_EQ(form->userNameController(), "client1");
    EXPECT_EQ(form->selectedLeverage().name, QString("1:20"));  // by name
    EXPECT_EQ(form->cutOffController(), "90");
    EXPECT_TRUE(row(2).isHighLowTradeSelected.value_or(false));
    EXPECT_TRUE(row(1).isExchangeSelected);
    EXPECT_EQ(row(1).selectedGroup.value().groupId, Num::integer(11));
    std::string body = save("/api/v1/user/edit");
    EXPECT_EQ(body.find("password"), std::string::npos) << body;
    // rfind from position 0 can match only at the very start, so this asks that userId comes first
    // and is a number.
    EXPECT_EQ(body.rfind("{\"userId\":8,\"name\":", 0), 0u) << body;
    EXPECT_NE(body.find("\"exchangeAllow\":[{\"exchangeId\":\"1\",\"isTurnoverWise\":true,\"isSymbolWise\":false,"
                        "\"groupId\":[11]}"),
              std::string::npos)
        << body;
    EXPECT_EQ(toastTexts().last(), "User updated successfully");
    // Not from the user window: the User List reloads twice, edit mode ends, the User List opens.
    ASSERT_GE(steps.size(), 5);
    // Only the last five are compared, as the fill before the save may have recorded steps of its
    // own.
    EXPECT_EQ(steps.mid(steps.size() - 5),
              QStringList({"back", "User List reload", "User List reload", "market watch", "User List window"}));
    EXPECT_FALSE(form->selectedUserData);

    // The save ended edit mode, so the record has to be filled in again before a second edit.
    fill(8);
    form->passwordController.set("Fresh@12");
    form->retypePasswordController.set("Fresh@12");
    body = save("/api/v1/user/edit");
    const std::string tail = ",\"password\":\"Fresh@12\"}";
    // A body shorter than the tail would make the subtraction wrap round and substr throw, so the
    // length is checked first.
    ASSERT_GE(body.size(), tail.size());
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
}

// A save whose reply names no user opens no user window (it would have nothing to ask for); its
// toast and the other steps after it stand.
TEST_F(CreateUserControllerTest, AReplyWithoutTheUsersIdOpensNoUserWindow) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* path;
        nlohmann::json data;  // the reply's "data"; null leaves it out
        QStringList steps;
    };
    // The setups are functions run inside the loop, because each needs a session and a form of its
    // own. openForm signs in anew and replaces the form that the case before left.
    const auto newClient = [this] {
        openForm("master1");
        chooseRole(4);
        typeUser("idlessclient");
        form->creditController.set("5000");
        row(1).isExchangeSelected = true;
    };
    const auto newMaster = [this] {
        openForm("admin1");
        chooseRole(3);
        typeUser("idlessmaster");
        form->creditController.set("100000");
        form->profitAndLossSharingController.set("30");
        form->brkSharingController.set("25");
        row(1).isExchangeSelected = true;
        row(1).selectedGroupList = {row(1).exchangeGroups.at(0)};
    };
    const auto editFromShift = [this] {
        openForm("master1");
        // The last argument marks the edit as started from the shift window. The steps after the
        // save then differ from those of an ordinary client edit: the list is reloaded once and
        // the User List window is not opened.
        fill(8, std::nullopt, true);
        // The loop compares the full list of steps and wants `delayed` empty, so whatever the fill
        // put there has to go first.
        steps.clear();
        delayed.clear();
    };
    const Case cases[] = {
        {"new client, data without userId",
         newClient,
         "/api/v1/user/create",
         {{"userName", "idlessclient"}},
         {"back", "user list refresh", "User List reload"}},
        {"new client, no data",
         newClient,
         "/api/v1/user/create",
         nullptr,
         {"back", "user list refresh", "User List reload"}},
        {"new master", newMaster, "/api/v1/user/create", {{"userName", "idlessmaster"}}, {"back"}},
        {"client edited from the shift window",
         editFromShift,
         "/api/v1/user/edit",
         {{"userName", "client1"}},
         {"back", "User List reload", "market watch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        nlohmann::json reply = {{"statusCode", 200}, {"meta", {{"message", "Saved without an id"}}}};
        // A null in the table means a reply without the "data" key at all, which is not the same
        // as data that lacks the userId. Both have to end without a user window.
        if (!c.data.is_null()) reply["data"] = c.data;
        server().queue({{"method", "POST"}, {"path", c.path}, {"status", 200}, {"body", reply}});
        toasts.shown.clear();
        save(c.path);
        // The complete list is compared, so a "user window" or "tab" step anywhere in it would
        // fail.
        EXPECT_EQ(steps, c.steps) << steps.join(" | ").toStdString();
        EXPECT_TRUE(delayed.empty()) << "no step is left to select a tab of a window never opened";
        EXPECT_TRUE(toastTexts().contains("Saved without an id")) << toastTexts().join(" | ").toStdString();
    }
}

// An edit of a record without its user's id sends nothing and says so; the form keeps its input.
TEST_F(CreateUserControllerTest, AnEditOfARecordWithoutItsIdSendsNothing) {
    struct Case {
        const char* signedIn;
        std::int64_t edited;
        const char* kind;
    };
    // Each kind of user is edited by a role above it, so the check on the id is tried for admin,
    // master and client alike.
    const Case cases[] = {{"superadmin", 2, "admin"}, {"admin1", 4, "master"}, {"master1", 8, "client"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        openForm(c.signedIn);
        fill(c.edited);
        const QString name = form->nameController();
        // Removed after the fill, so the form is otherwise just what a normal edit would send and
        // the id alone can stop it.
        form->selectedUserData->userId.reset();
        server().clearRequests();
        toasts.shown.clear();
        form->onSavePressed();
        // save() would wait here for a request that must not come. Letting outstanding replies
        // finish first gives weight to the empty log below.
        ASSERT_TRUE(waitForReplies());
        EXPECT_FALSE(form->isLoading());
        EXPECT_TRUE(server().requests("/api/v1/user/edit").empty());
        ASSERT_FALSE(toasts.shown.empty());
        EXPECT_EQ(toasts.shown.back().kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown.back().message, missingIds::user);
        EXPECT_EQ(form->nameController(), name);
    }
}

// A save with an exchange ticked that came without its id sends nothing and says so.
TEST_F(CreateUserControllerTest, ASaveWithAnExchangeWithoutItsIdSendsNothing) {
    struct Case {
        const char* name;
        bool highLow;  // else the exchange itself is ticked
    };
    for (const Case& c : {Case{"exchange", false}, Case{"high-low limit", true}}) {
        SCOPED_TRACE(c.name);
        openForm("master1");
        chooseRole(4);
        typeUser("idlessexchange");
        form->creditController.set("5000");
        // Exchange 1 is ticked and has its id, so there would be something to send. The single row
        // without one has to stop the whole save and not merely be left out.
        row(1).isExchangeSelected = true;
        auto& lacking = row(2);
        if (c.highLow) {
            lacking.isHighLowTradeSelected = true;
        } else {
            lacking.isExchangeSelected = true;
        }
        // The reference was taken while the id was still there. row() searches by id and could not
        // find this row any more.
        lacking.exchangeId.reset();
        server().clearRequests();
        toasts.shown.clear();
        form->onSavePressed();
        ASSERT_TRUE(waitForReplies());
        EXPECT_FALSE(form->isLoading());
        EXPECT_TRUE(server().requests("/api/v1/user/create").empty());
        ASSERT_FALSE(toasts.shown.empty());
        EXPECT_EQ(toasts.shown.back().kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown.back().message, missingIds::exchange);
        EXPECT_EQ(form->userNameController(), "idlessexchange");
    }
}

// The form's own group requests skip an exchange that came without its id.
TEST_F(CreateUserControllerTest, TheGroupListsSkipAnExchangeWithoutItsId) {
    openForm("superadmin");
    // The first of the two exchanges has no id, so there is nothing to ask its groups by. One
    // group request is expected, the one for exchange 1.
    server().queue(
        {{"method", "POST"},
         {"path", "/api/v1/exchange/user-wise-list"},
         {"status", 200},
         {"body",
          {{"statusCode", 200},
           {"data",
            nlohmann::json::array(
                {{{"name", "NOID"}, {"brokerageType", "turnover"}, {"isCallPut", false}},
                 {{"exchangeId", 1}, {"name", "MCX"}, {"brokerageType", "turnover"}, {"isCallPut", false}}})}}}});
    // Clears what opening the form had asked for, so the count of group requests covers this load
    // alone.
    server().clearRequests();
    bool done = false;
    form->getExchangeList(Num::integer(1), [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const auto asked = server().requests("/api/v1/group/list");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(asked[0]["body"].get<std::string>())["exchangeId"], 1);
    // The exchange without an id is skipped for the request but not dropped: it stays in the list
    // as a row without groups.
    ASSERT_EQ(form->exchangeList.size(), 2u);
    EXPECT_TRUE(form->exchangeList[0].exchangeGroups.empty());
    EXPECT_FALSE(form->exchangeList[1].exchangeGroups.empty());
}

TEST_F(CreateUserControllerTest, FillsMasterAndAdminFromTheirRecords) {
    openForm("admin1");
    fill(4);  // master1
    EXPECT_EQ(form->selectedUserType().roleId, Num::integer(3));
    EXPECT_EQ(form->creditController(), "3000000");
    // The expected text is made from the record itself, so the field has to show the number as the
    // server sent it.
    EXPECT_EQ(form->profitAndLossSharingController(),
              numText::asReceived(*form->selectedUserData->profitAndLossSharing));
    EXPECT_TRUE(form->isAutoSquareOffOrAddMaster);  // addMaster 1
    EXPECT_EQ(form->selectedLeverage().id, 6);      // "1:50" by name
    EXPECT_TRUE(row(2).isHighLowTradeSelected.value_or(false));
    EXPECT_TRUE(row(1).isExchangeSelected);
    ASSERT_EQ(row(1).selectedGroupList.size(), 1u);
    EXPECT_EQ(row(1).selectedGroupList.front().groupId, Num::integer(11));
    // The fill left one step for a second later, and nothing has run it yet. Calling it by hand
    // shows what it does: it closes the toast and adds no "back".
    EXPECT_EQ(steps, QStringList({"later 1000"}));
    delayed.front()();
    EXPECT_EQ(steps.last(), "toast closed") << "a window opened meanwhile stays";

    openForm("superadmin");
    fill(2);  // admin1
    EXPECT_EQ(form->isCancelTrade, std::optional<bool>(true));
    EXPECT_EQ(form->isOnlyView, std::optional<bool>(false));
    // The record holds a number and the form an optional bool, so 1 has to become true and another
    // value false, never unset.
    EXPECT_EQ(form->isCmpOrder, std::optional<bool>(form->selectedUserData->cmpOrder == 1));
    EXPECT_EQ(form->userNameController(), "admin1");
    EXPECT_EQ(form->allowedDevicesController(), "3");
}

// The step a second after a fill closes the toast on screen by then: it is one of the steps counted
// as still to come, so whoever waits for the windows to settle waits for it too.
TEST_F(CreateUserControllerTest, TheBackStepAfterAFillIsCountedUntilItRuns) {
    // The form keeps its own delay here. With the recorder in its place the step would just sit in
    // `delayed` and never run by itself.
    openForm("admin1", false);
    // Other steps may be pending already, so the test compares with this count and not with zero.
    const int before = openingSteps::pending();
    fill(4);  // master1
    EXPECT_EQ(openingSteps::pending(), before + 1);
    // The step must not run early. Only after this check does the test wait for the real second to
    // pass.
    EXPECT_FALSE(steps.contains("toast closed"));
    ASSERT_TRUE(waitUntil([&] { return steps.contains("toast closed"); }));
    EXPECT_EQ(openingSteps::pending(), before);
    EXPECT_FALSE(steps.contains("back"));
}

// Runs the role reset straight after a fill. The reset may drop the client's choice, but not by
// writing into the list of groups: the entry with id 11 still has to be there with its id.
TEST_F(CreateUserControllerTest, ResetAfterAClientFillKeepsTheGroupIds) {
    openForm("master1");
    fill(8);
    const std::optional<Num> before = row(1).selectedGroup.value().groupId;
    ASSERT_EQ(before, Num::integer(11));
    form->resetByUserTypeDropDown();
    // Taken after the reset, so the search runs over the list as the reset left it.
    const auto& groups = row(1).exchangeGroups;
    const auto kept = std::find_if(groups.begin(), groups.end(),
                                   [](const Group& g) { return g.groupId && g.groupId->toInt() == 11; });
    EXPECT_NE(kept, groups.end());
}

TEST_F(CreateUserControllerTest, GroupListsStartWithThePlaceholderAndDropRepeatedNames) {
    openForm("superadmin");
    for (const auto& r : form->exchangeList) {
        // An exchange may have no groups at all; its list is then empty and has no names to
        // compare.
        if (r.exchangeGroups.empty()) continue;
        QStringList names;
        for (const Group& g : r.exchangeGroups) names << g.name.value_or(QString());
        // removeDuplicates returns how many entries it took out, so 0 means that no name was there
        // twice.
        EXPECT_EQ(names.removeDuplicates(), 0) << names.join(",").toStdString();
    }
    bool got = false;
    std::vector<Group> groups;
    form->callforGroupList(Num::integer(1), Num::integer(1), [&](std::vector<Group> g) {
        groups = std::move(g);
        got = true;
    });
    ASSERT_TRUE(waitUntil([&] { return got; }));
    // At least two entries: the placeholder in front and one group from the server.
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups.front().name, QString("Select Group"));
    // The id -1 marks the placeholder. Code that walks a group list has to leave it out, as the
    // test on overlapping loads does.
    EXPECT_EQ(groups.front().groupId, Num::integer(-1));
}

TEST_F(CreateUserControllerTest, ANewerExchangeLoadSupersedesAnOlderOne) {
    openForm("superadmin");
    bool firstDone = false, secondDone = false;
    // The second load starts while the first is still out. Both callbacks have to fire, so that
    // nobody waits for ever, but the rows have to be those of the second.
    form->getExchangeList(Num::integer(1), [&] { firstDone = true; });
    form->getExchangeList(Num::integer(7), [&] { secondDone = true; });  // master4: exchanges 2 and 4
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));
    // Two rows are what user 7 has. Rows of both loads put together would give a higher count.
    ASSERT_EQ(form->exchangeList.size(), 2u);
    // The groups come by requests of their own, so a late reply of the older load could land in a
    // row of the newer one. Comparing the exchange id of each real group with its row would show
    // that.
    for (const auto& r : form->exchangeList)
        for (const Group& g : r.exchangeGroups)
            if (g.groupId->toInt() != -1) {
                EXPECT_EQ(g.exchangeId, r.exchangeId);
            }
}

// createUserEntry has to end the edit by itself. If the record stayed, the next save would go out
// as an edit of client1 and not as a new user.
TEST_F(CreateUserControllerTest, CreateUserAfterAnEditIsInCreateMode) {
    openForm("master1");
    fill(8);
    bool done = false;
    form->createUserEntry([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(form->selectedUserData);
    EXPECT_TRUE(form->nameController().isEmpty());
    EXPECT_FALSE(row(1).isExchangeSelected);
}

// The form offers the roles of its own role load and starts from the first of them, whatever another
// window's role load (the admin list of Edit User or the Shift Master tab) out at the same time does:
// started before or after the form's, landing before or after it, for each signed-in role.
TEST_F(CreateUserControllerTest, TheDefaultAndOfferedRolesAreThoseOfTheFormsOwnReply) {
    // Builds a role reply from names alone. `at` throws on a name that is not in the map, so a
    // slip in the tables below ends the test at once.
    const auto reply = [](const QStringList& names) {
        const std::map<QString, int> ids{{"Admin", 2}, {"Master", 3}, {"Client", 4}, {"Broker", 5}};
        nlohmann::json data = nlohmann::json::array();
        for (const QString& n : names) data.push_back({{"roleId", ids.at(n)}, {"name", n.toStdString()}});
        return nlohmann::json{
            {"meta", {{"message", "Role list fetched successfully"}}}, {"data", data}, {"statusCode", 200}};
    };
    // As the stand-in answers each: role/list, the roles below the signed-in one; role/admin-list,
    // every role but the Super Admin's.
    struct User {
        const char* name;
        QStringList own;
    };
    const User users[] = {{"superadmin", {"Admin", "Master", "Client", "Broker"}},
                          {"admin1", {"Master", "Client", "Broker"}},
                          {"master1", {"Client"}}};
    const QStringList adminList{"Admin", "Master", "Client", "Broker"};
    struct Order {
        const char* name;
        bool otherStartsFirst;
        bool otherLandsFirst;
    };
    // The four pairs of who starts first and who lands first.
    const Order orders[] = {{"the other load starts and lands first", true, true},
                            {"the other load starts first and lands last", true, false},
                            {"the other load starts last and lands first", false, true},
                            {"the other load starts and lands last", false, false}};
    for (const User& user : users) {
        for (const Order& order : orders) {
            SCOPED_TRACE(std::string(user.name) + ": " + order.name);
            // makeForm and not openForm: the form's first role load has to meet the replies queued
            // below, so it must not have run yet.
            makeForm(user.name);
            server().clearRequests();
            server().queue(
                {{"method", "POST"}, {"path", "/api/v1/role/list"}, {"body", reply(user.own)}, {"hold", "own"}});
            server().queue({{"method", "POST"},
                            {"path", "/api/v1/role/admin-list"},
                            {"body", reply(adminList)},
                            {"hold", "other"}});
            // Plays the other window: the admin list is asked for on behalf of this object, while
            // the form makes its own role call.
            QObject otherWindow;
            bool otherHeard = false;
            const auto startOther = [&] {
                dropdownFunctions::callForAdminRoleList(&otherWindow, [&](auto&&...) { otherHeard = true; });
            };
            bool opened = false;
            if (order.otherStartsFirst) startOther();
            form->createUserEntry([&] { opened = true; });
            if (!order.otherStartsFirst) startOther();
            ASSERT_TRUE(waitUntil([&] {
                return server().requests("/api/v1/role/list").size() == 1 &&
                       server().requests("/api/v1/role/admin-list").size() == 1;
            }));
            if (order.otherLandsFirst) {
                server().release("other");
                ASSERT_TRUE(waitUntil([&] { return otherHeard; }));
                server().release("own");
            } else {
                server().release("own");
                // The form went on to its exchanges: its roles are in.
                ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/exchange/user-wise-list").empty(); }));
                server().release("other");
            }
            // The form loads more after its roles. All of it has to end before the next round
            // replaces the form and `otherWindow` goes out of scope.
            ASSERT_TRUE(waitUntil([&] { return opened && otherHeard && ApiService::shared().inFlight() == 0; }, 8000));
            // The default is the first of the form's own roles. For master1 that is Client, the
            // one role offered; had the admin list been taken, it would be Admin, with four on
            // offer.
            EXPECT_EQ(form->selectedUserType().name, user.own.front());
            EXPECT_EQ(offeredRoles(), user.own);
        }
    }
}

// Every Create User starts as the first one of the session did, whatever the form was used for
// before: an edit of a client with every switch on, of a master, of an admin, a Create User left
// half-filled and cancelled. Its own roles, the first of them, the first leverage, the SL default
// and the signed-in master's own switches, the signed-in user's exchanges with nothing ticked.
TEST_F(CreateUserControllerTest, EveryCreateUserStartsAsTheFirstOfTheSession) {
    // Moves switches, shares, rows and lists away from what a new form has, with even an empty
    // entry in each allow list. Whatever the next Create User fails to put back then shows up
    // under its own key.
    const auto everySwitchOn = [this] {
        form->isModifyOrder = true;
        form->isCloseOnlyOrMarketOrder = true;
        form->isHighLowSLLimitPercentage = true;
        form->isAllowChatWithSuperAdmin = true;
        form->isChangePasswordOnFirstLogin = true;
        for (CreateUserController::Choice* c : {&form->isCmpOrder, &form->isManualOrder, &form->isDeleteTrade,
                                                &form->isCancelTrade, &form->isExecutePendingOrder, &form->isOnlyView})
            *c = true;
        form->isSelectAllExchange.set(true);
        form->isFreshLimitSL.set(true);
        form->isFifteenDays.set(true);
        form->isRent.set(true);
        form->isPasswordObscure = false;
        form->isRetypePasswordObscure = false;
        form->maximumAllowedMastersController.set("4");
        form->maximumAllowedClientsController.set("9");
        form->brkSharingDownLineController.set("7");
        form->profitAndLossSharingController.set("30");
        form->brkSharingController.set("25");
        for (auto& r : form->exchangeList) {
            r.isExchangeSelected = true;
            r.isHighLowTradeSelected = true;
            r.isSymbolSelected = true;
            // Entry 1 exists only in a list of two or more; `at` would throw on a shorter one.
            if (r.exchangeGroups.size() > 1) r.selectedGroupList = {r.exchangeGroups.at(1)};
        }
        form->masterExchangeAllowList.emplace_back();
        form->clientExchangeAllowList.emplace_back();
        form->highLowBetweenTradeLimitList << "1";
    };
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    // Returns a function, since the table of cases is built before there is a form to fill. userId
    // and switchesOn are captured by value because the call to `edit` is long over when the
    // function runs.
    const auto edit = [this, everySwitchOn](std::int64_t userId, bool switchesOn) {
        return [this, everySwitchOn, userId, switchesOn] {
            fill(userId);
            if (switchesOn) everySwitchOn();
        };
    };
    const auto halfFilledAndCancelled = [this, everySwitchOn] {
        // Starts from a Create User that has finished, so the typing and the switches land on
        // loaded rows and no late reply overwrites them.
        createUser();
        chooseRole(3);
        typeUser("halfway");
        form->creditController.set("100");
        form->cutOffController.set("50");
        // The field was set here directly, so the rule for a changed cut-off is run by hand on the
        // form.
        createUserRules::cutOffChanged(*form);
        everySwitchOn();
        createUserRules::cancelForm(*form);
        // Requests that are still out when the form is cancelled have to end here, or they would
        // land in the Create User that follows.
        ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }, 8000));
    };
    struct Session {
        const char* user;
        std::vector<Case> cases;
    };
    const Session sessions[] = {
        {"superadmin",
         {{"an edit of a client with every switch on", edit(10, true)},
          {"an edit of a master", edit(4, false)},
          {"an edit of an admin", edit(2, false)},
          {"a Create User left half-filled and cancelled", halfFilledAndCancelled}}},
        {"master1",
         {{"an edit of a client with every switch on", edit(10, true)},
          {"a Create User left half-filled and cancelled", halfFilledAndCancelled}}},
    };
    for (const Session& session : sessions) {
        makeForm(session.user);
        createUser();
        // The state after the first Create User of the session is the yardstick for all later
        // ones. Nothing in it is written down as a fixed value, so it holds for either user.
        const nlohmann::ordered_json first = formState();
        // Two empty lists would be equal without proving anything, so the yardstick has to contain
        // exchanges and roles.
        ASSERT_FALSE(first["exchanges"].empty());
        ASSERT_FALSE(first["offered roles"].empty());
        for (const Case& k : session.cases) {
            SCOPED_TRACE(std::string(session.user) + ": " + k.name);
            k.before();
            // Guards the test itself: a case that left the form as it was would pass the
            // comparison below without any reset taking place.
            EXPECT_NE(formState(), first) << "the case changed the form";
            createUser();
            const nlohmann::ordered_json now = formState();
            // Compared key by key, so a failure names the field that was left over. The keys of
            // `first` are enough, because formState writes the same ones each time.
            for (const auto& [key, value] : first.items()) EXPECT_EQ(now[key], value) << key;
        }
    }
}

// A new use replaces the whole form with a default one before anything of its own comes: nothing an
// earlier use left (an edit of a client, typing, switches) reaches it, whichever field it was in.
TEST_F(CreateUserControllerTest, ANewUseStartsFromADefaultForm) {
    openForm("superadmin");
    fill(10);
    typeUser("leftover");
    form->isModifyOrder = true;
    form->isCmpOrder = true;
    form->isPasswordObscure = false;
    // Without a leverage list the use itself sets nothing before its replies come.
    core->state().dropdownLists.arrLeverageList.clear();
    // A reference to the form itself and not a copy, so the second comparison sees what
    // createUserEntry did to it.
    const CreateUserForm& state = *form;
    ASSERT_FALSE(state == CreateUserForm{}) << "the edit changed the form";
    // Called without waiting, because the default state exists only until the first reply is
    // handled. The wait at the end lets those replies land while the form still exists.
    form->createUserEntry();
    EXPECT_TRUE(state == CreateUserForm{});
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }, 8000));
}

// Runs through three sessions: admin1 makes a master, that master signs in and makes a client, and
// the client signs in. The parent, the role and the exchanges are read from the profiles each
// sign-in brings, so they are what the server stored and not what the form believed.
TEST_F(CreateUserControllerTest, AnAdminsNewMasterCreatesAClientAndBothSignIn) {
    openForm("admin1");
    chooseRole(3);
    typeUser("formmaster");
    // signIn takes just a user name in this fixture, so the new users get another password than
    // the one typeUser sets.
    form->passwordController.set("Demo@123");
    form->retypePasswordController.set("Demo@123");
    form->creditController.set("200000");
    form->profitAndLossSharingController.set("40");
    form->brkSharingController.set("40");
    for (std::int64_t id : {1, 2}) {
        auto& r = row(id);
        // Goes through the rule for a tapped row, which may refuse, instead of setting the tick
        // directly. The rule wants an index, here the distance of the row from the start of the
        // vector.
        ASSERT_TRUE(createUserRules::masterRowTapped(*form, static_cast<std::size_t>(&r - form->exchangeList.data())));
        r.selectedGroupList = {r.exchangeGroups.at(0)};
    }
    save("/api/v1/user/create");
    ASSERT_TRUE(toastTexts().contains("User created successfully")) << toastTexts().join(" | ").toStdString();

    // The new master's own form offers what admin1 handed on and makes a client of its own.
    openForm("formmaster");
    // 2 is the id of admin1, who made this master.
    EXPECT_EQ(core->state().ownProfile->parentId, Num::integer(2));
    EXPECT_EQ(core->state().ownProfile->role, Num::integer(3));
    // Copied now, because the next sign-in brings another own profile. The client's parent is
    // compared with it at the end.
    const std::optional<Num> masterId = core->state().ownProfile->userId;
    // admin1 handed on exchanges 1 and 2, so the new master's form must offer these two and
    // nothing more.
    ASSERT_EQ(form->exchangeList.size(), 2u);
    chooseRole(4);
    typeUser("formclient");
    form->passwordController.set("Demo@123");
    form->retypePasswordController.set("Demo@123");
    form->creditController.set("50000");
    for (std::size_t i = 0; i < form->exchangeList.size(); ++i) {
        ASSERT_TRUE(createUserRules::clientRowChanged(*form, i, true));
        // Entry 0 is the placeholder; 1 picks the first real group of the exchange.
        createUserRules::pickClientGroup(form->exchangeList[i], 1);
    }
    save("/api/v1/user/create");
    ASSERT_TRUE(toastTexts().contains("User created successfully")) << toastTexts().join(" | ").toStdString();

    signIn("formclient");
    const auto& client = *core->state().ownProfile;
    // The client belongs to the new master, not to admin1 above him.
    EXPECT_EQ(client.parentId, masterId);
    EXPECT_EQ(client.role, Num::integer(4));
    ASSERT_EQ(client.exchangeAllow.size(), 2u);
    for (const auto& allow : client.exchangeAllow) {
        SCOPED_TRACE(allow.exchangeId ? allow.exchangeId->toInt() : -1);
        // MCX is charged by symbol whatever its type; NSE, of type "both", starts turnover-wise.
        const bool mcx = allow.exchangeId == Num::integer(1);
        EXPECT_EQ(allow.isSymbolWise, std::optional<bool>(mcx));
        EXPECT_EQ(allow.isTurnoverWise, std::optional<bool>(!mcx));
    }
}

TEST_F(CreateUserControllerTest, SuperAdminsExchangesShowEveryBrokerageTypeAndOneWithoutGroups) {
    openForm("superadmin");
    QStringList types;
    for (const auto& r : form->exchangeList) types << r.brokarageType.value_or(QString());
    // Taking out repeats and sorting makes the check independent of how many exchanges there are
    // and of their order.
    types.removeDuplicates();
    types.sort();
    EXPECT_EQ(types, QStringList({"both", "symbolwise", "turnover"}));

    // A master row of an exchange without groups cannot be ticked, not even by select-all.
    chooseRole(3);
    auto& comex = row(5);
    // Exchange 5 has no groups, so there is nothing a master could be given with it. The tap has
    // to be refused with false.
    EXPECT_TRUE(comex.exchangeGroups.empty());
    const auto comexIndex = static_cast<std::size_t>(&comex - form->exchangeList.data());
    EXPECT_FALSE(createUserRules::masterRowTapped(*form, comexIndex));
    // Select-all keeps to the same rule as a single tap: exchange 1 gets its tick and exchange 5
    // is passed over.
    createUserRules::masterSelectAllTapped(*form);
    EXPECT_FALSE(row(5).isExchangeSelected);
    EXPECT_TRUE(row(1).isExchangeSelected);

    // A client row takes its brokerage mode from the exchange's type as it is ticked.
    struct Case {
        std::int64_t exchangeId;
        bool symbolWise;    // after the tick
        bool symbolAtLast;  // after a tap on the turnover box, then one on the symbol box
    };
    // Traced for NSE: the tick chooses turnover, a tap on turnover keeps it and a tap on symbol
    // moves to symbol, so the last value is true. For MCX the tick chooses symbol, the tap on
    // turnover moves away from it and the tap on symbol changes nothing, so the last value is
    // false.
    const Case cases[] = {
        {1, true, false},   // MCX, "turnover": symbol-wise by its name, then only turnover
        {2, false, true},   // NSE, "both": turnover first, either box
        {3, true, true},    // CE/PE, "symbolwise": the turnover box ignores taps
        {4, false, false},  // CDS, "turnover": the symbol box ignores taps
    };
    chooseRole(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exchangeId);
        auto& r = row(c.exchangeId);
        const auto index = static_cast<std::size_t>(&r - form->exchangeList.data());
        ASSERT_TRUE(createUserRules::clientRowChanged(*form, index, true));
        // An unset choice counts as off, here as in the checks below.
        EXPECT_EQ(r.isSymbolSelected.value_or(false), c.symbolWise);
        EXPECT_EQ(r.isTurnOverSelected.value_or(false), !c.symbolWise);
        // The order of the two taps is part of the table: with the symbol box tapped first, NSE
        // would end on turnover.
        createUserRules::turnoverTapped(*form, index);
        createUserRules::symbolTapped(*form, index);
        EXPECT_EQ(r.isSymbolSelected.value_or(false), c.symbolAtLast);
        // Whichever taps were ignored, exactly one of the two modes has to be on: a row with both
        // or with neither would fail.
        EXPECT_NE(r.isSymbolSelected.value_or(false), r.isTurnOverSelected.value_or(false));
    }
}

}  // namespace

}  // namespace create_user_controller_test

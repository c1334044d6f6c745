#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "model/Num.h"
#include "model/Observable.h"
#include "model/myUserListModelClass.h"
#include "model/userRoleListModelClass.h"

// The user window's Shift Master tab: moves the viewed client under a master found by name, then
// hands the refreshed client to the Create/Edit User form and closes the window.
class ShiftMasterPopUpController : public BaseController {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;
    using Done = std::function<void()>;
    using RoleList = std::vector<userRoleListModelClass::userRoleListData>;

    static inline const QString tabLabel = QStringLiteral("Shift Master");
    static inline const QString noMasterText = QStringLiteral("Please select new master");
    // A 200 that did not move the user, without a text of the server's own.
    static inline const QString notShiftedText = QStringLiteral("The user was not shifted.");
    // The role the search is limited to: masters.
    static constexpr int masterRole = 3;

    ShiftMasterPopUpController();
    ~ShiftMasterPopUpController() override;

    Num userId = Num::integer(-1);
    // The users of the last successful search.
    std::vector<UserData> arrUserList;
    // The master picked last; stays until another pick, whatever the text does.
    Observable<UserData> selectedMaster;
    // The viewed client as read after the shift.
    Observable<UserData> userInfo;
    Observable<bool> isShiftLoading{false};

    // The search of the type-ahead: `shown` gets the users to offer (none on a failure). A reply for a
    // text that is no longer the newest is dropped whole.
    void getUserList(const QString& text, std::function<void(std::vector<UserData>)> shown);
    // The "Shift Master" button: the warning without a pick, else the shift (none while one is out).
    void onShiftMaster();
    void shiftMaster();
    // The refreshed profile, then the hand-over to the form.
    void getUSerInfo();

    // What the hand-over reaches outside the tab; tests put their own.
    struct Hooks {
        // The main window's content (2: the Create/Edit User form), then its rebuild.
        std::function<void(int content)> showContent;
        std::function<void()> rebuildMain;
        std::function<void(QObject* context, std::function<void(RoleList)>)> loadAdminRoles;
        // Closes the user window with its teardown (this tab goes with it).
        std::function<void()> closeWindow;
        // The Create/Edit User form's controller: `startFormUse` starts its use for this edit and returns
        // that use's context, which the awaited steps run in and which goes when the trader starts
        // another use (none when no form is registered); the user it holds for editing with the roles
        // loaded for it, its exchanges of a user, its fill.
        std::function<QObject*()> startFormUse;
        std::function<void(const UserData&, RoleList)> holdUser;
        std::function<void(const Num& parentId, Done)> getExchangeList;
        std::function<void()> fillUserDataForEdit;
    } hooks;

private:
    void handOver(const UserData& profile);
    std::uint64_t searchGeneration_ = 0;
};

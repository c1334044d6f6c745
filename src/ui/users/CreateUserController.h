#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "model/Num.h"
#include "model/Observable.h"
#include "model/constantModelClass.h"
#include "model/createUserModelClass.h"
#include "model/exchangeAllowModelClass.h"
#include "model/exchangeListModelClass.h"
#include "model/groupListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/userRoleListModelClass.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/users/NumericToWord.h"

// The state and logic behind the create/edit user form: the exchanges and groups a user may be
// given, the form's preparation for a new user or from an existing one, its resets, its checks per
// role and the six create and edit requests. One lives as long as the main window.
class CreateUserController : public BaseController {
    Q_OBJECT
public:
    using ExchangeData = exchangeListModelClass::ExchangeData;
    using Group = groupListModelClass::groupListModelData;
    using UserData = myUserListModelClass::UserData;
    using Role = userRoleListModelClass::userRoleListData;
    using Option = constantModelClass::AddMaster;
    // A Yes/No choice that may be cleared.
    using Choice = std::optional<bool>;

    // What the controller asks of the windows around it; the defaults go to the real ones, tests
    // record them.
    struct Hooks {
        // Closes the top-most pop-up, if any.
        std::function<void()> navigateBack;
        // Closes the toast on screen, if any. The step a second after a fill takes only this: a
        // window, dialog or list opened within that second is not its to close.
        std::function<void()> closeShownToast;
        // Runs `step` `ms` milliseconds later (while this controller lives).
        std::function<void(int ms, std::function<void()> step)> later;
        std::function<void()> refreshSharedUserList;
        // Opens the saved user's window; the window that opening makes, once it is up.
        std::function<popUpFunctions::UserWindow(const Num& userId, const QString& userName)> showUserDetails;
        // Selects a tab of that window; nothing when it is gone or was never made.
        std::function<void(const popUpFunctions::UserWindow& window, int tab)> selectUserDetailsTab;
        std::function<void()> reloadUserList;
        std::function<void()> openUserList;
        std::function<void()> backToMarketWatch;
    };

    // The reload of a registered User List, filled by the User List's area; nothing until then.
    static std::function<void()>& userListReloadHook();
    // Opens the User List window as the form's save shows it, filled by the User List's area; until
    // then the window entry opens it.
    static std::function<void()>& userListOpenHook();

    CreateUserController();
    ~CreateUserController() override;

    Hooks hooks;

    // The roles the drop-down offers: the reply of the role load made for the form's present use
    // (its own for a Create User, the Edit's for an edit).
    std::vector<Role> userTypeList;
    Observable<Role> selectedUserType{Role{}};
    Observable<Option> selectedLeverage{Option{}};
    Observable<bool> isAutoSquareOffLocked{false};

    Observable<QString> nameController;
    Observable<QString> userNameController;
    Observable<QString> passwordController;
    Observable<QString> retypePasswordController;
    Observable<QString> mobileNumberController;
    Observable<QString> cutOffController;
    Observable<QString> creditController;
    Observable<QString> remarkController;
    Observable<QString> allowedDevicesController;
    Observable<QString> maximumAllowedMastersController;
    Observable<QString> maximumAllowedClientsController;
    Observable<QString> brkSharingDownLineController;
    Observable<QString> profitAndLossSharingController;
    Observable<QString> brkSharingController;

    std::vector<ExchangeData> exchangeList;
    std::vector<exchangeAllowModelClass::ExchangeAllowforMaster> masterExchangeAllowList;
    std::vector<exchangeAllowModelClass::ExchangeAllow> clientExchangeAllowList;
    QStringList highLowBetweenTradeLimitList;

    bool isAutoSquareOffOrAddMaster = false;
    bool isModifyOrder = false;
    bool isCloseOnlyOrMarketOrder = false;
    bool isHighLowSLLimitPercentage = false;
    bool isAllowChatWithSuperAdmin = false;
    Choice isCmpOrder;
    Choice isManualOrder;
    Choice isDeleteTrade;
    Choice isCancelTrade;
    Choice isExecutePendingOrder;
    Choice isOnlyView;
    bool isChangePasswordOnFirstLogin = false;
    Observable<bool> isSelectAllExchange{false};
    Observable<bool> isFreshLimitSL{false};
    Observable<bool> isFifteenDays{false};
    bool isPasswordObscure = true;
    bool isRetypePasswordObscure = true;
    // isLoading (the request under way) comes from BaseController.
    // Bumped by each init: the leverage drop-down's identity, 0 until the first one.
    std::uint64_t leverageDropDownKey = 0;
    std::optional<UserData> selectedUserData;
    bool isFromShift = false;
    Observable<bool> isDataLoaded{false};
    bool isInitialized = false;
    Observable<bool> isRent{false};

    void onInit() override;

    // A use of the form is a Create User or an Edit, from the tap that starts it. Starting one takes
    // the view to the top and replaces the context of the use before, so whatever that one still
    // waited for (its role list, its fill) finds its context gone and is dropped. Returns the new
    // use's context, in which the steps the use waits for run. Never called from a step of a use.
    QObject* startUse();

    // Users > Create User, 100 ms after the main window showed the form: a new use that starts as the
    // first Create User of the session does, whatever the form showed before: every field as at its
    // start, the form's own roles and the signed-in user's exchanges loaded again.
    void createUserEntry(std::function<void()> done = {});
    void init(std::function<void()> done = {});
    // Fills the form from selectedUserData.
    void fillUserDataForEdit(std::optional<Num> ParentID = std::nullopt, bool fromShift = false,
                             std::function<void()> done = {});
    // The exchanges `userId` may hand on, then the groups of each, one after the other. A newer load
    // supersedes this one: its rows and groups never land.
    void getExchangeList(const Num& userId, std::function<void()> done = {});
    void callforGroupList(const Num& exchangeId, const Num& userId, std::function<void(std::vector<Group>)> done);
    void resetData(std::function<void()> done = {});
    void resetByUserTypeDropDown();
    void resetAfterSuccess(bool afterClientCreate);
    QString numericToWord() const;
    void onSavePressed();

    QString validateFieldForAdmin() const;
    QString validateFieldForMaster() const;
    QString validateFieldForUser() const;

    void callForCreateAdmin();
    void callForCreateMaster();
    void callForCreateUser();
    void callForEditAdmin();
    void callForEditMaster();
    void callForEditUser();

    // The signed-in user's id, or none before sign-in.
    std::optional<Num> ownUserId() const;

signals:
    // A new use began: the view goes back to the top.
    void useStarted();

private:
    enum class Operation { CreateAdmin, CreateMaster, CreateClient, EditAdmin, EditMaster, EditClient };
    std::optional<std::int64_t> chosenRole() const;
    const UserData* ownProfile() const;
    void applySlDefault();
    // Every field, switch and choice as a new form has it.
    void clearToStart();
    void applyGroupListRule();
    void clearRowChoices(bool keepSelectedGroupIds);
    void clearAllowLists();
    // The request frame: check, busy flag, send, outcome.
    void runRequest(
        Operation operation, const QString& message,
        const std::function<void(std::function<void(std::optional<createUserModelClass::CreateUserModel>)>)>& send);
    void succeed(Operation operation, const createUserModelClass::CreateUserModel& reply);
    // The saved user's window; `afterEdit`: an edit begun with the window's "Edit User".
    void showReplyUser(const createUserModelClass::CreateUserModel& reply, bool afterEdit = false);
    // The user type of the user edited: the role list's entry of that role, so the drop-down names it.
    void takeRoleOf(const UserData& user);
    void fillMaster(const UserData& user);
    void fillClient(const UserData& user);
    void fillAdmin(const UserData& user);
    void fillHighLow(const UserData& user);
    void fillExchangesMaster(const UserData& user);
    void fillExchangesClient(const UserData& user);
    void fillLeverage(const UserData& user);
    void selectAllWhenEveryRowTicked();

    std::uint64_t exchangeLoadGeneration_ = 0;
    QObject* use_ = nullptr;
    std::shared_ptr<std::function<void(std::size_t)>> groupLoop_;
};

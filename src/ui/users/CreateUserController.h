#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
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

// One use of the create/edit user form (a Create User or an Edit): every field, switch, choice and
// list a trader sees or sends. A new use replaces it whole with a default one, so a field added here
// starts fresh with nothing to list; what outlives a use (the hooks, the load generation) stays in
// the controller.
struct CreateUserForm {
    using ExchangeData = exchangeListModelClass::ExchangeData;
    using UserData = myUserListModelClass::UserData;
    using Role = userRoleListModelClass::userRoleListData;
    using Option = constantModelClass::AddMaster;
    // A Yes/No choice that may be cleared.
    using Choice = std::optional<bool>;

    // A watched field. Assigning one sets its value, so its listeners (the view, the controller) stay
    // and hear the change when the form is replaced; a copy takes the value alone.
    template <class T>
    class Field : public Observable<T> {
    public:
        Field() = default;
        explicit Field(T initial) : Observable<T>(std::move(initial)) {}
        Field(const Field& other) : Observable<T>(other.value()) {}
        Field& operator=(const Field& other) {
            this->set(other.value());
            return *this;
        }
        friend bool operator==(const Field& a, const Field& b) { return a.value() == b.value(); }
    };

    // The roles the drop-down offers: the reply of the role load made for the form's present use
    // (its own for a Create User, the Edit's for an edit).
    std::vector<Role> userTypeList;
    Field<Role> selectedUserType{Role{}};
    Field<Option> selectedLeverage{Option{}};
    Field<bool> isAutoSquareOffLocked{false};

    Field<QString> nameController;
    Field<QString> userNameController;
    Field<QString> passwordController;
    Field<QString> retypePasswordController;
    Field<QString> mobileNumberController;
    Field<QString> cutOffController;
    Field<QString> creditController;
    Field<QString> remarkController;
    Field<QString> allowedDevicesController;
    Field<QString> maximumAllowedMastersController;
    Field<QString> maximumAllowedClientsController;
    Field<QString> brkSharingDownLineController;
    Field<QString> profitAndLossSharingController;
    Field<QString> brkSharingController;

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
    Field<bool> isSelectAllExchange{false};
    Field<bool> isFreshLimitSL{false};
    Field<bool> isFifteenDays{false};
    bool isPasswordObscure = true;
    bool isRetypePasswordObscure = true;
    std::optional<UserData> selectedUserData;
    bool isFromShift = false;
    Field<bool> isDataLoaded{false};
    Field<bool> isRent{false};

    friend bool operator==(const CreateUserForm&, const CreateUserForm&) = default;
};

// The logic behind the create/edit user form: the exchanges and groups a user may be given, the
// form's preparation for a new user or from an existing one, its resets, its checks per role and the
// six create and edit requests. One lives as long as the main window.
class CreateUserController : public BaseController, public CreateUserForm {
    Q_OBJECT
public:
    using Group = groupListModelClass::groupListModelData;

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

    // isLoading (the request under way) comes from BaseController.
    // Bumped by each init: the leverage drop-down's identity, 0 until the first one.
    std::uint64_t leverageDropDownKey = 0;
    bool isInitialized = false;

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
    // A leverage saved for `userId` from elsewhere (the leverage pop-up): when the form holds that user,
    // its leverage becomes `option`, so the form's Save sends it instead of the one the form loaded.
    void takeSavedLeverage(const Num& userId, const Option& option);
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
    // A new use's form: every field, switch and choice as a new form has it.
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

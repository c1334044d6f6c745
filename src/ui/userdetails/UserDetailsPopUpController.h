#pragma once

#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/BaseController.h"
#include "core/EventReloads.h"
#include "core/OncePerTurn.h"
#include "core/TimeSource.h"
#include "core/TradeEventTargets.h"
#include "model/Num.h"
#include "model/Observable.h"
#include "model/myUserListModelClass.h"
#include "model/userRoleListModelClass.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace userDetailTabs {
struct Tab;
}

// The controller of the user window: the viewed user, its profile, the menus of its role, the
// selection, the title-bar buttons and the teardown of the tabs' controllers. One is registered while
// the window exists; the tabs are entries of userDetailTabs.
class UserDetailsPopUpController : public BaseController {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;
    using Done = std::function<void()>;
    using RoleList = std::vector<userRoleListModelClass::userRoleListData>;

    static constexpr int loadDelayMs = 200;
    static constexpr int teardownDelayMs = 1000;
    static inline const QString changePasswordLabel = QStringLiteral("Change Password");
    static inline const QString editUserLabel = QStringLiteral("Edit User");

    explicit UserDetailsPopUpController(std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~UserDetailsPopUpController() override;

    // Registers the tabs the window holds from its start (the Position tab).
    void onInit() override;

    // The viewed user, known from the opening: set before the controller is registered, so every tab
    // it makes acts on that user.
    Num userId = Num::integer(-1);
    QString userName;
    int role = -1;
    std::optional<UserData> profile;
    QStringList clientMenu;
    QStringList managerMenu;
    // The labels of the tab views, in menu order, without the two actions.
    QStringList tabViews;
    int selectedMenuIndex = 0;
    int selectedViewIndex = 0;
    QString selectedMenuName = QStringLiteral("Position");
    // The last answer of isShowFilter.
    bool isFilterShown = false;
    // The live M2M of the viewed user's positions, written by the Position tab.
    Observable<double> m2mValue{0.0};
    // Whether every price that M2M is made of is live.
    Observable<bool> m2mLive{true};
    // Whether the footer's figures have followed the events that reached the window: false from an event
    // until the profile and the Position tab loaded for it have both landed.
    Observable<bool> footerCurrent{true};

    // The menu the window shows: the client menu for a viewed client, the manager menu otherwise.
    const QStringList& menu() const { return role == 4 ? clientMenu : managerMenu; }
    // The entries for a viewed role and the signed-in role. A role the window does not know gets the
    // menu of a Super Admin or an Admin.
    static QStringList menuFor(int viewedRole, int ownRole);
    // "Super Admin", "Admin", "Master" or "Client".
    static QString roleLabel(int role);
    QString title() const;

    // 200 ms after the window opened: the profile, then each tab's load in step order, each waiting for
    // the one before; nothing after a failed profile load. `done` runs when the last step ended.
    void loader(const Num& viewedUserId, const QString& viewedUserName, int roll, Done done = {});
    // The profile load; `done` learns whether a profile came. A failure changes nothing.
    void getUSerInfo(std::function<void(bool)> done = {});

    // Whether the tab of `label` still waits for its load step (it has one that has not ended).
    bool isTabLoading(const QString& label) const;

    // An event reached a list of the window: its balances may have moved with it, so the profile loads
    // again within a bound of its own (the asks of one event gathered), and the footer is greyed until
    // that load has landed.
    void followEvent();
    // The Position tab, whose M2M the footer shows, owes a load an event asked for (or has landed it).
    void setPositionsOwed(bool owed);
    EventReloads& profileReloads() { return profileReloads_; }
    // Whether a trade of `user` is of the viewed user's down-line, as the loaded profile's tree holds it;
    // a user of no tree the program holds (nor the signed-in user's) cannot be told. A client has none.
    tradeEventTargets::UserListTarget::Scope downLineScope(const tradeEventTargets::RowKey& user) const;

    void onMenuItemClecked(int index);
    // onMenuItemClecked on the window an opening made, while that window is up and not tearing down.
    static void selectIn(const popUpFunctions::UserWindow& window, int index);
    void getSelectedIndex();
    void updateUnSelectedView();
    void updateSelectedView();

    bool isShowFilter();
    void giveClickEvent();
    void givePDFClickEvent();
    void giveExcelClickEvent();

    // Parent id -1, the tabs' controllers removed, this controller 1 s later, then `done`. A teardown
    // asked for while one runs waits for that one.
    void deleteAllController(Done done = {});
    bool isTearingDown() const { return tearingDown_; }

    // The footer: pieces of text with their colours, the first text then the second. Missing amounts
    // count as 0.
    struct FooterPiece {
        QString text;
        QColor colour;
        bool operator==(const FooterPiece&) const = default;
    };
    struct Footer {
        std::vector<FooterPiece> first;
        std::vector<FooterPiece> second;
    };
    // The M2M and the total made with it are greyed unless `m2mLive`; every figure unless `current`.
    static Footer footerOf(const UserData& profile, int role, double m2m, bool m2mLive = true, bool current = true);
    // The footer of the window as it stands; none before the profile came.
    std::optional<Footer> footer() const;
    static QColor amountColour(double value);

    // What "Change Password" and "Edit User" reach outside the window; tests put their own.
    struct Hooks {
        std::function<void(std::int64_t userId)> changePassword;
        // The main window's content (2: the Create/Edit User form).
        std::function<void(int content)> showContent;
        // Starts the form's use for this edit and returns its context (none without a form), in which
        // the role load runs: an edit the trader left for another use of the form is dropped.
        std::function<QObject*()> startFormUse;
        std::function<void(QObject* context, std::function<void(RoleList)>)> loadAdminRoles;
        // Hands the profile to the form as its user under edit, with the roles loaded for the edit,
        // and fills the form.
        std::function<void(const UserData& user, const Num& parentId, RoleList roles)> editUser;
        // Closes the window, which starts its teardown.
        std::function<void()> closeWindow;
    } hooks;

signals:
    void profileLoaded();

private:
    void buildMenus();
    // Registers the tab's controller, made for the viewed user, unless one is registered.
    void registerTab(const userDetailTabs::Tab& tab);
    void runLoadSteps(std::size_t next, Done done);
    void editUser();

    void showFooterState();

    std::shared_ptr<TimeSource> clock_;
    bool tearingDown_ = false;
    // Profile loads out (the opening's, an event's, an outcome's).
    int profileLoadsOut_ = 0;
    bool profileOwed_ = false;
    bool positionsOwed_ = false;
    bool profileAskedThisTurn_ = false;
    OncePerTurn turnEnd_{this};
    EventReloads profileReloads_{this, [this] { return profileLoadsOut_ > 0; }, [this] { getUSerInfo(); }, clock_};
    // The ids of the viewed user's down-line, from the profile loaded.
    std::unordered_set<tradeEventTargets::RowKey, tradeEventTargets::RowKeyHash> downLine_;
    // The ids the signed-in user's tree holds, and the profile they were read from.
    mutable std::unordered_set<tradeEventTargets::RowKey, tradeEventTargets::RowKeyHash> ownTree_;
    mutable std::weak_ptr<const UserData> ownTreeOf_;
    // The labels of the tabs whose load step has ended (or was passed over).
    QSet<QString> loadsEnded_;
    std::vector<Done> teardownWaiters_;
};

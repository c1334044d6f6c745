#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/myUserListModelClass.h"
#include "ui/grid/GridListController.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/Assets.h"

// The cells of the user lists: their texts, colours and alignment by column title, and the texts of
// the export. Pure, so the grid and the exports read one rule.
namespace userListCells {

using myUserListModelClass::UserData;

inline const QColor blue = QColor(0xFF2173FD);
// The USERNAME cell of a user some of whose access values are not known (a flip whose outcome could not
// be read back, the user not loaded since): the row keeps its last loaded values, marked.
inline const QColor notKnownMark = QColor(0xFFFFD27A);
inline const QString editImage = assets::editUser;
inline const QString actionImage = assets::actionMenu;

// The column titles of the user lists' grid.
QStringList titles();
// The cell's text; a row lacking an amount the cell computes from shows "" there (and says so in the
// debug output).
QString getDecimalText(const QString& title, const UserData& row);
QColor textColor(const QString& title);
// The cell's own background (none: the row's stripe).
std::optional<QColor> background(const QString& title, bool accessNotKnown);
Qt::Alignment alignment(const QString& title);
bool isUnderlined(const QString& title);
// The export's text of a cell (a Super Admin's layout has no "USED MARGIN" to ask for).
QString exportText(const QString& title, const UserData& row);
// A number with no decimals (half away from zero), and in its plain shortest form ("2450", "12.5").
QString wholeText(const Num& n);
QString plainText(const Num& n);

}  // namespace userListCells

// The rows, cells, taps and action menu the User List and the In-Active User List share. Rows are held
// by user id; every tap, menu choice and edit finds its row by that id when it runs.
class UserRowsController : public GridListController<myUserListModelClass::UserData, qint64> {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;

    static inline const QString notFoundText = QStringLiteral("User not found");
    static inline const QString menuChangePassword = QStringLiteral("Change password");
    static inline const QString menuUpdateLeverage = QStringLiteral("Update Leverage");
    static inline const QString menuAccountLimit = QStringLiteral("Account limit");
    static inline const QString menuAction = QStringLiteral("Action");
    // The user window's Credit tab, switched to once the window is up.
    static constexpr int creditTab = 5;
    static constexpr int creditTabDelayMs = 1000;

    // The windows a row opens; the defaults open the real ones, tests record them.
    struct Hooks {
        std::function<void(const popUpFunctions::UserDetailsArgs&)> userDetails;
        // Runs `step` `ms` milliseconds later, while this controller lives.
        std::function<void(int ms, std::function<void()> step)> later;
        // Selects a tab of the window an opening made; nothing when that window is gone.
        std::function<void(const popUpFunctions::UserWindow& window, int tab)> selectUserDetailsTab;
        std::function<void(std::int64_t userId)> changePassword;
        std::function<void(const UserData&)> leverage;
        std::function<void(const UserData&)> accountLimit;
        std::function<void(const UserData&)> access;
    };

    explicit UserRowsController(QObject* parent = nullptr);

    Hooks hooks;

    static std::optional<qint64> userKey(const UserData& row);

    // The rows of every loaded page, in server order.
    GridRows<const UserData> userList() const { return rows.rows(); }

    // One entry of a row's action menu.
    struct MenuItem {
        QString text;
        QString value;
        friend bool operator==(const MenuItem&, const MenuItem&) = default;
    };
    // The row's action menu as a signed-in user of role `viewerRole` sees it.
    static std::vector<MenuItem> actionMenu(const UserData& row, const std::optional<Num>& viewerRole);
    // The menu of the row of that user id, as the signed-in user sees it; empty when the row is gone.
    std::vector<MenuItem> actionMenu(qint64 userId) const;
    // A choice of the row's action menu ("1" to "4"); nothing when the row is gone.
    void onActionMenu(qint64 userId, const QString& value);
    // The taps on the underlined cells ("USERNAME", "CREDIT", "LVRJ").
    void handleClickEvent(const QString& title, qint64 userId);
    // The EDIT image; only the User List has one.
    virtual void onEdit(qint64 userId) { (void)userId; }

    // The signed-in user's role; none before sign-in.
    std::optional<Num> viewerRole() const;
    bool isSuperAdmin() const;

signals:
    // The ACTION image of the row of that user id was tapped: its screen shows the action menu.
    void actionMenuRequested(qint64 userId);

protected:
    // The grid's columns from the layout, with "USED MARGIN" left out for a Super Admin (before the
    // stored layout is merged, so it stays out).
    void loadLayout(int screenId);
    const UserData* rowOf(qint64 userId) const { return rows.find(userId); }
};

#pragma once

#include <QColor>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

#include "model/Num.h"
#include "model/myUserListModelClass.h"
#include "ui/grid/GridListController.h"
#include "ui/userdetails/UserWindowOpeners.h"

// The User List tab's cells by column title (UserListPopUpDataSource: the controller's row model with
// these columns). They read the User List window's rules where the two grids agree; credit shows 2
// decimals, the shares as received with "%", the device id "--" when absent.
namespace userListPopUpCells {

using myUserListModelClass::UserData;

QString getDecimalText(const QString& title, const UserData& row);
QColor getTextColor(const QString& title);
Qt::Alignment getTextAlignment(const QString& title);
bool isUnderlined(const QString& title);

}  // namespace userListPopUpCells

// The user window's User List tab: the viewed user's child users, page by page. Rows are held by user
// id; a tap finds its row by that id when it runs.
class UserListPopUpController : public GridListController<myUserListModelClass::UserData, qint64> {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;

    static inline const QString tabLabel = QStringLiteral("User List");
    static inline const QString notFoundText = QStringLiteral("User not found");

    // What a tap opens; the defaults open the real windows, tests record them.
    struct Hooks {
        std::function<void(const popUpFunctions::UserDetailsArgs&)> userDetails;
        // Runs `step` `ms` milliseconds later; it outlives this tab, which the opening tears down.
        std::function<void(int ms, std::function<void()> step)> later;
        // Selects that entry on the window an opening made; nothing when that window is gone.
        std::function<void(const popUpFunctions::UserWindow& window, int tab)> selectUserDetailsTab;
    };

    UserListPopUpController();
    ~UserListPopUpController() override;

    // The layout of its grid, not awaited.
    void onInit() override;

    Hooks hooks;
    Num userId = Num::integer(-1);

    GridRows<const UserData> userList() const { return rows.rows(); }

    // Page 1 (replacing the rows), or with isFromPaging the next page when one remains (appended).
    // Every outcome ends the load; a failed page is asked for again by the next one. `done` runs once
    // the load ended.
    void getUserList(bool isFromPaging = false, std::function<void()> done = {});
    // The grid reached its end.
    void handleLoadMoreRows(std::function<void()> finished = {}) { getUserList(true, std::move(finished)); }
    // The taps on the underlined cells ("U. NAME", "CREDIT").
    void handleClickEvent(const QString& title, qint64 userId);

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void pageFailed(const GridPaging::Ticket& ticket) override;

private:
    void loadEnded();
    std::vector<std::function<void()>> loadDone_;
};

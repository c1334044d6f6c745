#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/Observable.h"
#include "model/constantModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/userRoleListModelClass.h"
#include "ui/users/UserListRows.h"

// The "User List" window: the signed-in user's downline, page by page, narrowed by role, status and a
// search text. Registered under this type by each of its openers and by Search User.
class UserListController : public UserRowsController {
    Q_OBJECT
public:
    static inline const QString windowName = QStringLiteral("User List");
    static constexpr double minimumPdfWidth = 3375;

    explicit UserListController(QObject* parent = nullptr);
    ~UserListController() override;

    void onInit() override;

    // One page load: isFromButtons (View, Clear), isFromClear (Clear, updateUser), isFromPaging.
    void getUserList(bool isFromButtons = false, bool isFromClear = false, bool isFromPaging = false);
    // The filter panel's buttons.
    void onView();
    void onClear();
    // Page 1 of the list shown again, after an action changed users (the create/edit form saved, a
    // credit); the rows shown stay until it comes.
    void updateUser();

    // Applies `patch` to the row of that user id when the list holds it and refreshes its cells; false
    // when no row has that id. A list on its way takes it again when it lands (editByWrite), so `patch`
    // holds what it writes by value.
    bool patchUserRow(const std::optional<Num>& userId,
                      const std::function<void(myUserListModelClass::UserData&)>& patch);

    // The EDIT image: the user moves into the create/edit form; this controller stays registered
    // while the form shows, so the form's save can reload it.
    void onEdit(qint64 userId) override;

    // The exports of the loaded rows (isFromPDF is accepted and ignored).
    void onClickPDF();
    void onClickExcel(bool isFromPDF = false);
    // The export table: every title of the column list, and one text row per loaded user in server
    // order, whatever the grid's sorting.
    QStringList exportHeaders() const;
    QList<QStringList> exportRows() const;

    Observable<userRoleListModelClass::userRoleListData> selectedUserType;
    // The roles of this window's own role load, which its filter offers.
    std::vector<userRoleListModelClass::userRoleListData> userTypeList;
    Observable<constantModelClass::AddMaster> selectedStatus;
    Observable<QString> searchController;
    // isLoading (opening, View) comes from BaseController.
    Observable<bool> isClearLoading{false};

    // The paging state; the totals are those of the last successful reply.
    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    std::int64_t totalCount() const { return paging.totalCount(); }
    bool isPageLoading() const { return paging.isPageLoading(); }

    // Closes the User List window for the EDIT step; the default closes the real one.
    std::function<void()> closeWindowKeepingController;

protected:
    PageRequest listRequest() override;

private:
    // Removes this controller when the form was left and no window shows it.
    void dropIfUnseen();
    bool isWatchingForm_ = false;
};

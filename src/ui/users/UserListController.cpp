#include "ui/users/UserListController.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "core/AppCore.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/shell/MainContainerController.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/UserListWindows.h"

using myUserListModelClass::UserData;

UserListController::UserListController(QObject* parent) : UserRowsController(parent) {
    closeWindowKeepingController = [] { userListWindows::closeUserListKeepingController(); };
    filterBoxes.add(selectedUserType, selectedStatus, searchController);
}

UserListController::~UserListController() = default;

void UserListController::onInit() {
    BaseController::onInit();
    loadLayout(ScreenIds::userList);
    const auto& statuses = core().state().dropdownLists.arrStatuslist;
    const auto active = std::find_if(statuses.begin(), statuses.end(), [](const constantModelClass::AddMaster& s) {
        return s.name && s.name->toLower() == QLatin1String("active");
    });
    selectedStatus.set(active != statuses.end() ? *active : constantModelClass::AddMaster{});
    update();
    dropdownFunctions::callForRoleList(this, [this](dropdownFunctions::RoleList roles) {
        userTypeList = std::move(roles);
        update();
    });
    getUserList();
}

void UserListController::getUserList(bool isFromButtons, bool isFromClear, bool isFromPaging) {
    (void)isFromButtons;
    if (isFromPaging) {
        loadMore();
    } else {
        // A new load generation: the reply of any load still running is dropped.
        reload(isFromClear ? &isClearLoading : &isLoading);
    }
    update();
}

void UserListController::onView() {
    // The rows shown stay until the new list comes, and stay on a failure.
    getUserList(true);
}

void UserListController::onClear() {
    selectedUserType.set({});
    searchController.set(QString());
    // No status now means every status, not "active".
    selectedStatus.set({});
    // The rows shown stay until the unfiltered list comes.
    getUserList(true, true);
}

void UserListController::updateUser() {
    reloadShown(&isClearLoading);
    update();
}

UserListController::PageRequest UserListController::listRequest() {
    const auto& roleId = selectedUserType().roleId;
    const auto& status = selectedStatus().id;
    return [this, role = roleId ? userListCells::plainText(*roleId) : QString(),
            status = status ? QString::number(*status) : QString(),
            search = searchController().trimmed()](std::int64_t page, PageDone done) {
        dropdownFunctions::service().getChildUserListCall(
            QString(), page, role, status, search, this, [done](std::optional<AllApiCallService::UserListModel> reply) {
                Outcome loaded = listPages::fromReply(std::move(reply));
                if (loaded) {
                    // A reply without paging numbers allows no further page and counts no records.
                    if (!loaded->totalPage) loaded->totalPage = 0;
                    if (!loaded->totalCount) loaded->totalCount = 0;
                }
                done(std::move(loaded));
            });
    };
}

bool UserListController::patchUserRow(const std::optional<Num>& userId,
                                      const std::function<void(myUserListModelClass::UserData&)>& patch) {
    if (!userId || !patch) return false;
    const qint64 id = userId->toInt();
    const bool held = rows.find(id) != nullptr;
    // A list on its way, made before the change, would bring the value before it.
    editByWrite([this, id, patch] {
        if (rows.updateRow(id, patch)) update();
    });
    return held;
}

void UserListController::onEdit(qint64 userId) {
    const UserData* found = rowOf(userId);
    if (!found) return;
    // The form edits a record of its own; the list may reload meanwhile.
    const UserData user = *found;
    AppCore& app = core();
    auto* main = app.registry().find<MainContainerController>();
    if (main) main->contentIndex.set(MainContainerController::CreateUser);
    if (closeWindowKeepingController) closeWindowKeepingController();
    app.state().currentOpenedScreen = windowName;
    if (main && !isWatchingForm_) {
        isWatchingForm_ = true;
        main->contentIndex.listen(this, [this](const int& index) {
            // Checked once the step that left the form is over: a save may open the User List next.
            if (index != MainContainerController::CreateUser) QTimer::singleShot(0, this, [this] { dropIfUnseen(); });
        });
    }
    QPointer<MainContainerController> window(main);
    auto* form = app.registry().find<CreateUserController>();
    if (!form) return;
    // The roles load in the context of this edit's use of the form: a Create User or another Edit
    // started before they come drops the fill.
    dropdownFunctions::callForRoleList(form->startUse(), [form, user, window](dropdownFunctions::RoleList roles) {
        form->userTypeList = std::move(roles);
        form->selectedUserData = user;
        form->fillUserDataForEdit(user.parentId);
        if (window) window->update();
    });
}

void UserListController::dropIfUnseen() {
    AppCore& app = core();
    auto* main = app.registry().find<MainContainerController>();
    if (main && main->contentIndex() == MainContainerController::CreateUser) return;
    if (userListWindows::isUserListShown()) return;
    if (app.registry().find<UserListController>() == this) app.registry().remove<UserListController>();
}

QStringList UserListController::exportHeaders() const {
    QStringList headers;
    for (const ColumnItem& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

QList<QStringList> UserListController::exportRows() const {
    const QStringList headers = exportHeaders();
    QList<QStringList> out;
    for (const UserData& row : userList()) {
        QStringList line;
        for (const QString& title : headers) line.push_back(userListCells::exportText(title, row));
        out.push_back(std::move(line));
    }
    return out;
}

void UserListController::onClickPDF() {
    utilities::exportPDFFile(exportRows(), QStringLiteral("Userlist"), QStringLiteral("User list"), exportHeaders(),
                             std::max<double>(core().state().exportPageWidth, minimumPdfWidth));
}

void UserListController::onClickExcel(bool isFromPDF) {
    (void)isFromPDF;
    utilities::exportExcelFile(QStringLiteral("UserList.xlsx"), exportHeaders(), exportRows());
}

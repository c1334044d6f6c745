/*
 * Loads the in-active users page by page and drops a row once its user has been made active.
 * Opening restores the grid layout and asks for the first page; the base class's paging then calls
 * the request built here for each page.
 */
#include "ui/users/InActiveUserListController.h"

#include <algorithm>

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

InActiveUserListController::InActiveUserListController(QObject* parent) : UserRowsController(parent) {}

void InActiveUserListController::onInit() {
    BaseController::onInit();
    loadLayout(ScreenIds::inActiveUserList);
    update();
    getUserList();
}

void InActiveUserListController::getUserList(bool isFromPaging) {
    if (isFromPaging) {
        loadMore();
    } else {
        reload();
    }
    update();
}

// A user who is not in the loaded rows leaves the count alone. Otherwise 41 becomes 40, and the
// count never goes below 0.
void InActiveUserListController::userActivated(const Num& userId) {
    // A list on its way, made before the user was made active, would bring it back.
    editByWrite([this, id = userId.toInt()] {
        if (!rows.removeRow(id)) return;
        totalRecord.set(std::max<std::int64_t>(0, totalRecord() - 1));
        update();
    });
}

// Builds the request without sending it; whoever runs it passes the page number and gets the
// outcome through done.
InActiveUserListController::PageRequest InActiveUserListController::listRequest() {
    return [this](std::int64_t page, PageDone done) {
        dropdownFunctions::service().getChildUserListCall(
            QString(), page, QString(), QString::number(inActiveStatus), QString(), this,
            [done](std::optional<AllApiCallService::UserListModel> reply) {
                Outcome loaded = listPages::fromReply(std::move(reply));
                // A good reply without a page count is given 0 pages. A failed one is handed on as
                // it is.
                if (loaded && !loaded->totalPage) loaded->totalPage = 0;
                done(std::move(loaded));
            });
    };
}

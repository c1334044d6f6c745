#include "ui/users/UserPopUpCommon.h"

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "net/ApiService.h"
#include "ui/users/UserListController.h"

namespace userPopUps {

bool patchUserListRow(const std::optional<Num>& userId,
                      const std::function<void(myUserListModelClass::UserData&)>& patch) {
    if (!AppCore::exists()) return false;
    auto* list = AppCore::current().registry().find<UserListController>();
    return list && list->patchUserRow(userId, patch);
}

void showCommandError(const std::optional<commonModelClass::CommonModel>& reply) {
    if (!reply) {
        ApiService::shared().showNoReplyToast(somethingWentWrong);
        return;
    }
    utilities::showErrorToast(reply->message.value_or(QString()));
}

}  // namespace userPopUps

#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "model/Num.h"
#include "model/commonModelClass.h"
#include "model/myUserListModelClass.h"

// What the account-limit, leverage and access pop-ups share: the reply rule of their commands and
// the patch of the registered User List's row.
namespace userPopUps {

inline const QString somethingWentWrong = QStringLiteral("Something Went Wrong.");

// Applies `patch` to the registered User List's row of that user id; false when no User List is
// registered or it lacks the row. The In-Active list is never patched.
bool patchUserListRow(const std::optional<Num>& userId,
                      const std::function<void(myUserListModelClass::UserData&)>& patch);

// The error toast of a command that failed: no reply, or a refusal with its top-level message.
void showCommandError(const std::optional<commonModelClass::CommonModel>& reply);

}  // namespace userPopUps

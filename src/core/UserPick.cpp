/*
 * Stops a query whose user box holds text that matches no picked user, and warns with that text.
 */
#include "core/UserPick.h"

#include "core/Toasts.h"

namespace userPick {

QString noUserPicked(const QString& text) {
    return QStringLiteral("No user picked for \"%1\": choose one from the list.").arg(text);
}

bool refused(const Observable<QString>* text, const myUserListModelClass::UserData& picked) {
    if (!text || (*text)().trimmed().isEmpty()) return false;
    // The name is compared untrimmed: "Ann " does not match a picked "Ann".
    if (picked.userId && picked.userName == (*text)()) return false;
    utilities::showWarningToast(noUserPicked((*text)().trimmed()));
    return true;
}

}  // namespace userPick

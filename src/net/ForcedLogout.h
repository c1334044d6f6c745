#pragma once

#include <QString>

class AppCore;

namespace session {

inline const QString expiredMessage = QStringLiteral("Your access token has been expired.");
inline const QString updateMessage = QStringLiteral("New version update available!");

// Ends the session the server refused: the message across the top, the subscriptions emptied, the
// quote stream closed for good, the event channel left, the sign-in screen shown, and the guard set
// so this runs once per session. The stored token goes too, so it cannot be used again.
void forcedLogout(AppCore& core, const QString& message);

}  // namespace session

/*
 * Ends a session in one pass: the warning and the state flags first, then the connections and the
 * token, then the pending work, and last the move to the sign-in screen.
 */
#include "net/ForcedLogout.h"

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"

namespace session {

void forcedLogout(AppCore& core, const QString& message) {
    MainState& state = core.state();
    SessionHooks& hooks = core.sessionHooks();

    utilities::showWarningToast(message, {.isFromTop = true});
    state.arrSymbolNames.clear();
    state.isLoggedOut = true;
    state.isMarketSocketConnected.set(false);
    if (hooks.closeQuoteStream) hooks.closeQuoteStream();
    if (hooks.leaveEventChannel) hooks.leaveEventChannel();
    core.credentials().clearToken();
    if (hooks.resetWindowState) hooks.resetWindowState();
    // Replies still on their way belong to the session that just ended.
    ++state.sessionGeneration;
    core.writesInFlight().clear();
    core.router().offAllNamed(routes::signIn);
    // The guard is set here but not tested, so a second call would repeat each step.
    state.isSessionExpired = true;
}

}  // namespace session

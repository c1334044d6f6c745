/*
 * Shows and removes the one VPN dialog, with isVpnDialogOpen in the main state as the guard
 * against a second. VPNConnectivity raises the flag and opens the dialog; the dialog's close
 * callback and closeDialog lower it.
 */
#include "ui/shell/VpnCheck.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "model/settingsModelClass.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/WindowStack.h"

namespace vpnCheck {

namespace {

void showDialog(WindowStack& stack) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("vpnPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#vpnPanel { background: white; border-radius: 10px; }"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(15, 15, 15, 15);
    auto* text = new QLabel(message, panel);
    text->setTextFormat(Qt::PlainText);
    text->setFont(poppinsMedium(14));
    layout->addWidget(text);
    PopupOptions options;
    options.name = dialogName;
    // Neither an outside click nor Escape closes the dialog.
    options.dismissOnOutsideClick = false;
    options.closesOnEscape = false;
    options.onClose = [] {
        if (AppCore::exists()) AppCore::current().state().isVpnDialogOpen = false;
    };
    stack.open(new FloatingDialog(panel, {.isDialog = true}), std::move(options));
}

}  // namespace

void VPNConnectivity() {
    if (!AppCore::exists()) return;
    MainState& state = AppCore::current().state();
    if (state.isVpnDialogOpen) return;
    const auto* rules = state.serverSettings.get();
    // Before the server settings are loaded no rule is known, so no dialog shows.
    if (!rules) return;
    const std::int64_t role = state.ownRole();
    // The client rule is looked at first; either way one dialog at most.
    if ((rules->restrictsClientVpn() && role == 4) || (rules->restrictsMasterVpn() && role == 3)) {
        WindowStack* stack = WindowStack::current();
        // Leaves before the flag is raised. A raised flag without a dialog would block each later
        // call at the test above.
        if (!stack) return;
        state.isVpnDialogOpen = true;
        showDialog(*stack);
    }
}

void closeDialog() {
    if (WindowStack* stack = WindowStack::current()) stack->closeNamed(dialogName);
    // Lowered here as well, so the flag also falls when there is no window stack to close
    // anything.
    if (AppCore::exists()) AppCore::current().state().isVpnDialogOpen = false;
}

}  // namespace vpnCheck

#pragma once

#include <QString>

// The VPN rule while signed in: clients and masters whom the server's settings restrict may not use
// the program over a VPN or an unknown kind of connection.
namespace vpnCheck {

inline const QString message = QStringLiteral("Please deactivate VPN for use this application");
// The dialog's name in the window stack.
inline const QString dialogName = QStringLiteral("vpn");

// Run while the connection is a VPN or unknown: shows the VPN dialog when the signed-in role is
// restricted (a client by vpnRestrictionForClient, a master by vpnRestrictionForMaster). Nothing
// while the dialog shows, so there is one at most.
void VPNConnectivity();

// The connection is no longer a VPN: the dialog goes and its flag is lowered.
void closeDialog();

}  // namespace vpnCheck

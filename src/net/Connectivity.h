#pragma once

#include <QList>
#include <QNetworkInterface>

#include <memory>

// How the machine is connected, as far as sign-in and the main window's VPN rule care.
enum class ConnectionType { None, Ethernet, Wifi, Vpn, Other };

class ConnectivityProbe {
public:
    virtual ~ConnectivityProbe() = default;
    virtual QList<ConnectionType> connectionTypes() = 0;
};

// Reads the network interfaces: an up tunnel (tun, tap, wg, ppp, ipsec) with an address is a VPN;
// container and bridge interfaces do not count.
class InterfaceConnectivityProbe : public ConnectivityProbe {
public:
    QList<ConnectionType> connectionTypes() override;

    struct InterfaceInfo {
        QString name;
        QNetworkInterface::InterfaceType type;
        bool up;
        bool hasAddress;
    };
    static QList<ConnectionType> classify(const QList<InterfaceInfo>& interfaces);
};

namespace connectivity {

// The probe of this run; tests put a fake in its place.
ConnectivityProbe& probe();
void setProbe(std::unique_ptr<ConnectivityProbe> probe);

// A VPN or an unknown kind of connection, which the VPN rule refuses for restricted roles.
bool isVpnOrOther(const QList<ConnectionType>& types);

}  // namespace connectivity

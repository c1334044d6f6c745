/*
 * Tells by which kinds of connection the machine is online, from the operating system's list of
 * interfaces. connectionTypes() reduces each interface to a name, a type and two flags, and
 * classify() turns those into distinct kinds without asking the system again. Callers reach the
 * probe through connectivity::probe(), which makes the interface-reading one on first use unless
 * setProbe() has put another in place.
 */
#include "net/Connectivity.h"

namespace {

std::unique_ptr<ConnectivityProbe>& current() {
    static std::unique_ptr<ConnectivityProbe> probe;
    return probe;
}

bool startsWithAny(const QString& name, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes) {
        if (name.startsWith(QLatin1String(p))) return true;
    }
    return false;
}

}  // namespace

QList<ConnectionType> InterfaceConnectivityProbe::connectionTypes() {
    QList<InterfaceInfo> infos;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        bool hasAddress = false;
        // One address outside loopback is enough, and a link-local one counts too.
        for (const QNetworkAddressEntry& entry : i.addressEntries()) hasAddress |= !entry.ip().isLoopback();
        infos.push_back({i.name(), i.type(), flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning),
                         hasAddress});
    }
    return classify(infos);
}

QList<ConnectionType> InterfaceConnectivityProbe::classify(const QList<InterfaceInfo>& interfaces) {
    QList<ConnectionType> types;
    auto add = [&types](ConnectionType t) {
        if (!types.contains(t)) types.push_back(t);
    };
    for (const InterfaceInfo& i : interfaces) {
        if (!i.up || !i.hasAddress || i.type == QNetworkInterface::Loopback) continue;
        if (startsWithAny(i.name, {"docker", "veth", "br-", "virbr", "lxc", "lxd", "cni", "flannel", "vmnet", "vboxnet"}))
            continue;
        if (i.type == QNetworkInterface::Virtual) continue;
        // Tested before the Ethernet and Wifi types, so a "tap0" that reports itself as Ethernet
        // is still listed as Vpn.
        if (startsWithAny(i.name, {"tun", "tap", "wg", "ppp", "ipsec", "utun"}) || i.type == QNetworkInterface::Ppp) {
            add(ConnectionType::Vpn);
        } else if (i.type == QNetworkInterface::Wifi) {
            add(ConnectionType::Wifi);
        } else if (i.type == QNetworkInterface::Ethernet) {
            add(ConnectionType::Ethernet);
        } else {
            add(ConnectionType::Other);
        }
    }
    // None stands only alone, so the result is never empty.
    if (types.isEmpty()) types.push_back(ConnectionType::None);
    return types;
}

namespace connectivity {

ConnectivityProbe& probe() {
    if (!current()) current() = std::make_unique<InterfaceConnectivityProbe>();
    return *current();
}

// Destroys the probe held before, so a reference taken earlier from probe() dangles; a null one
// makes the next probe() call build the default.
void setProbe(std::unique_ptr<ConnectivityProbe> probe) { current() = std::move(probe); }

bool isVpnOrOther(const QList<ConnectionType>& types) {
    return types.contains(ConnectionType::Vpn) || types.contains(ConnectionType::Other);
}

}  // namespace connectivity

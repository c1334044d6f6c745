/*
 * Looks up a host name without blocking the caller and turns the answer into one of the three
 * probe outcomes.
 */
#include "net/InternetProbe.h"

#include <QHostInfo>

void HostLookupProbe::lookup(const QString& host, QObject* context, std::function<void(ProbeOutcome)> done) {
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
        if (info.error() == QHostInfo::NoError) {
            const auto addresses = info.addresses();
            // The emptiness test must come first, because first() may not be called on an empty
            // list.
            const bool usable = !addresses.isEmpty() && !addresses.first().isNull();
            done(usable ? ProbeOutcome::Reachable : ProbeOutcome::OtherError);
            return;
        }
        // Offline, the resolver reports the host as not found or fails outright.
        done(ProbeOutcome::SocketError);
    });
}

#pragma once

#include <QObject>
#include <QString>

#include <functional>

// One look-up of the probe host.
enum class ProbeOutcome {
    Reachable,    // at least one address, the first one usable
    SocketError,  // the look-up failed: no network
    OtherError,   // anything else; the check ignores it
};

class InternetProbe {
public:
    virtual ~InternetProbe() = default;
    // Calls `done` once, on the UI thread, unless `context` is gone by then.
    virtual void lookup(const QString& host, QObject* context, std::function<void(ProbeOutcome)> done) = 0;
};

// The real probe: a host-name look-up.
class HostLookupProbe : public InternetProbe {
public:
    void lookup(const QString& host, QObject* context, std::function<void(ProbeOutcome)> done) override;
};

#pragma once

#include <QTimer>

#include "net/InternetProbe.h"

// Answers every look-up with the outcome set last, on the next turn of the event loop.
class FakeProbe : public InternetProbe {
public:
    ProbeOutcome outcome = ProbeOutcome::Reachable;
    int lookups = 0;
    QString lastHost;

    void lookup(const QString& host, QObject* context, std::function<void(ProbeOutcome)> done) override {
        ++lookups;
        lastHost = host;
        QTimer::singleShot(0, context, [done = std::move(done), o = outcome] { done(o); });
    }
};

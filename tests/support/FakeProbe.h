#pragma once

#include <QTimer>

#include <memory>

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
        QTimer::singleShot(0, context, [done = std::move(done), o = outcome, answered = answered_] {
            ++*answered;
            done(o);
        });
    }
    // Look-ups whose answer has been handed over.
    int answered() const { return *answered_; }

private:
    std::shared_ptr<int> answered_ = std::make_shared<int>(0);
};

/*
 * Sleeps in the event loop between looks at a condition. The waits for REST replies and for a
 * peer's pong both rest on that one loop.
 */
#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <climits>

#include "net/ApiService.h"

bool waitOnEvents(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop at the deadline when no event comes before it.
    QTimer wake;
    wake.setSingleShot(true);
    do {
        wake.start(int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents leaves deferred deletions alone, so they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done()) return true;
    } while (!deadline.hasExpired());
    return done();
}

bool waitForReplies(int timeoutMs) {
    const ApiService& rest = ApiService::shared();
    const bool done = waitOnEvents([&] { return rest.inFlight() == 0; }, timeoutMs);
    // What the completions posted may itself start a call, hence the second look at the count.
    flushEvents();
    return done && rest.inFlight() == 0;
}

bool peerHasRead(QWebSocket& channel, int timeoutMs) {
    // Numbered, so a late pong to an earlier ping that timed out does not match.
    static quint64 lastPing = 0;
    const QByteArray payload = QByteArray::number(++lastPing);
    bool answered = false;
    // The connection ends with this object, before the locals its lambda refers to are gone.
    QObject listener;
    QObject::connect(&channel, &QWebSocket::pong, &listener,
                     [&](quint64, const QByteArray& echoed) { answered = answered || echoed == payload; });
    channel.ping(payload);
    return waitOnEvents([&] { return answered; }, timeoutMs);
}

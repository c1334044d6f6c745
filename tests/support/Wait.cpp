#include "support/Wait.h"

#include <QWebSocket>

#include "net/ApiService.h"

bool waitForReplies(int timeoutMs) {
    const ApiService& rest = ApiService::shared();
    const bool done = waitUntil([&] { return rest.inFlight() == 0; }, timeoutMs);
    flushEvents();
    return done && rest.inFlight() == 0;
}

bool peerHasRead(QWebSocket& channel, int timeoutMs) {
    static quint64 lastPing = 0;
    const QByteArray payload = QByteArray::number(++lastPing);
    bool answered = false;
    QObject listener;
    QObject::connect(&channel, &QWebSocket::pong, &listener,
                     [&](quint64, const QByteArray& echoed) { answered = answered || echoed == payload; });
    channel.ping(payload);
    return waitUntil([&] { return answered; }, timeoutMs);
}

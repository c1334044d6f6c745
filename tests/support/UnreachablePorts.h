#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// Loopback ports where no connection ever carries a request: one nothing listens on (refused at once),
// and one whose listener's queue of connections is full and never taken, so a new connection is never
// opened (it waits until the caller's time-out). `ready()` is false when the machine would not set them up.
class UnreachablePorts {
public:
    UnreachablePorts() {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost)) return;
        refusing_ = closed.serverPort();
        closed.close();
        full_.setListenBacklogSize(0);
        if (!full_.listen(QHostAddress::LocalHost)) return;
        full_.pauseAccepting();
        queued_.connectToHost(QHostAddress::LocalHost, full_.serverPort());
        ready_ = queued_.waitForConnected(5000);
    }

    bool ready() const { return ready_; }
    quint16 refusing() const { return refusing_; }
    quint16 neverAccepting() const { return full_.serverPort(); }

private:
    QTcpServer full_;
    QTcpSocket queued_;
    quint16 refusing_ = 0;
    bool ready_ = false;
};

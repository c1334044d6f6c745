#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace benchSupport {

// The load average over 1, 5 and 15 minutes, as the kernel gives it: what a figure was measured beside.
inline QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    const QList<QByteArray> parts = file.readLine().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2])
                             : QStringLiteral("unknown");
}

}  // namespace benchSupport

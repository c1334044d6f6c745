/*
 * Reads the machine's id and host name through QSysInfo, at once or on a later turn of the event
 * loop.
 */
#include "net/DeviceInfo.h"

#include <QSysInfo>
#include <QTimer>
#include <QUuid>

namespace deviceInfo {

DeviceInformation read() {
    DeviceInformation info;
    // The machine id is 32 hex digits; shown in the usual GUID form.
    const QByteArray id = QSysInfo::machineUniqueId();
    if (!id.isEmpty()) {
        const QUuid uuid = QUuid::fromString(QString::fromLatin1(id));
        info.systemGUID = uuid.isNull() ? QString::fromLatin1(id)
                                        : uuid.toString(QUuid::WithoutBraces).toUpper();
    }
    info.computerName = QSysInfo::machineHostName();
    return info;
}

// The timer is bound to `context`: if that is destroyed first, `done` is never called.
void readLater(QObject* context, std::function<void(const DeviceInformation&)> done) {
    QTimer::singleShot(0, context, [done = std::move(done)] { done(read()); });
}

}  // namespace deviceInfo

#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct DeviceInformation {
    QString systemGUID;    // sent as the device id
    QString computerName;  // sent as order method, login source and device type
};

namespace deviceInfo {

// What this machine says of itself; a value it cannot tell stays empty.
DeviceInformation read();

// Reads on the next turn of the event loop, so start-up does not wait for it.
void readLater(QObject* context, std::function<void(const DeviceInformation&)> done);

}  // namespace deviceInfo

#pragma once

#include <QString>
#include <functional>

#include "core/BaseController.h"

// The program as the platform describes it; only the version and the build number are shown.
struct PackageInfo {
    static inline const QString unknown = QStringLiteral("Unknown");

    QString appName = unknown;
    QString packageName = unknown;
    QString version = unknown;
    QString buildNumber = unknown;
    QString buildSignature = unknown;
    QString installerStore = unknown;

    // From the build's version text, "<version>" or "<version>+<build number>"; a part the text
    // does not give stays "Unknown".
    static PackageInfo fromBuildVersion(const QString& appVersion);
};

// What the machine says of itself; a part it cannot tell stays empty.
struct OsDeviceDetails {
    QString model;
    QString osRelease;

    // The hardware model from the firmware tables and the operating system's name and release.
    static OsDeviceDetails readThisMachine();
};

// The About window's state: the operating system line and the program's version.
class AboutUsPopUpController : public BaseController {
    Q_OBJECT
public:
    using DeviceReader = std::function<OsDeviceDetails()>;

    explicit AboutUsPopUpController(DeviceReader readDevice = &OsDeviceDetails::readThisMachine);

    // "<model>, <OS release>"; stays empty when either is unknown.
    QString osDetails;
    PackageInfo appInfo;

    // Takes the version at once and reads the device on the next turn of the event loop, so the
    // window opens without waiting; the view is rebuilt when the device details are in.
    void onInit() override;
    // Stores the version information; shown at the next rebuild.
    void initPackageInfo();

private:
    DeviceReader readDevice_;
};

/*
 * Gathers the version and machine details for the About window. onInit parses the version text
 * straight away and leaves the device reading to a zero timer, after which update tells the view.
 */
#include "ui/shell/AboutUsPopUpController.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include "core/AppCore.h"

namespace {

// Reads at most 256 bytes. A file that cannot be opened gives an empty text, which callers take as
// unknown.
QString firstLineOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Device-tree strings end in a NUL.
    return QString::fromUtf8(file.readLine(256)).remove(QChar(0)).trimmed();
}

}  // namespace

PackageInfo PackageInfo::fromBuildVersion(const QString& appVersion) {
    PackageInfo info;
    info.appName =
        QCoreApplication::applicationName().isEmpty() ? QStringLiteral("ZOLIQ") : QCoreApplication::applicationName();
    info.packageName = QStringLiteral("zoliq");
    const QString text = appVersion.trimmed();
    // Splits at the first plus sign: "1.4.2+37" gives version 1.4.2 and build 37, while "1.4.2"
    // leaves the build number at its default.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    const QString version = (plus < 0 ? text : text.left(plus)).trimmed();
    const QString build = plus < 0 ? QString() : text.mid(plus + 1).trimmed();
    if (!version.isEmpty()) info.version = version;
    if (!build.isEmpty()) info.buildNumber = build;
    return info;
}

OsDeviceDetails OsDeviceDetails::readThisMachine() {
    OsDeviceDetails details;
    details.model = firstLineOf(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    // Tried only when the first path gave nothing.
    if (details.model.isEmpty()) details.model = firstLineOf(QStringLiteral("/sys/firmware/devicetree/base/model"));
    details.osRelease = QSysInfo::prettyProductName().trimmed();
    return details;
}

AboutUsPopUpController::AboutUsPopUpController(DeviceReader readDevice) : readDevice_(std::move(readDevice)) {}

void AboutUsPopUpController::onInit() {
    BaseController::onInit();
    initPackageInfo();
    // With this as the context object, the timer call is dropped if the controller is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        // Calling an empty std::function would throw, so a missing reader counts as no details.
        const OsDeviceDetails details = readDevice_ ? readDevice_() : OsDeviceDetails{};
        if (!details.model.isEmpty() && !details.osRelease.isEmpty())
            osDetails = details.model + QStringLiteral(", ") + details.osRelease;
        update();
    });
}

void AboutUsPopUpController::initPackageInfo() {
    // Without an AppCore there are no settings to read, and appInfo keeps its "Unknown" defaults.
    if (!AppCore::exists()) return;
    appInfo = PackageInfo::fromBuildVersion(core().settings().appVersion);
}

/*
 * Turns the build's constants into a Settings value and checks whether such a value can be used.
 * Filling and checking are separate steps: fromBuild reports no errors, so a caller has to ask
 * validate before relying on the addresses. Errors travel as text, and an empty string means
 * success throughout.
 */
#include "core/Settings.h"

#include <QHostAddress>

#include "BuildSettings.h"

Settings Settings::fromBuild() {
    // Fields not assigned below, such as the time-outs and storage paths, keep their defaults from
    // the header.
    Settings s;
    s.apiBaseUrl = QUrl(QString::fromUtf8(buildsettings::apiBaseUrl));
    s.quoteUrl = QUrl(QString::fromUtf8(buildsettings::quoteUrl));
    s.eventUrl = QUrl(QString::fromUtf8(buildsettings::eventUrl));
    s.chartBaseUrl = QUrl(QString::fromUtf8(buildsettings::chartBaseUrl));
    s.publicIpUrl = QUrl(QString::fromUtf8(buildsettings::publicIpUrl));
    s.probeHost = QString::fromUtf8(buildsettings::probeHost);
    s.allowInsecure = buildsettings::allowInsecure;
    s.deviceToken = QString::fromUtf8(buildsettings::deviceToken);
    s.loginDeviceToken = QString::fromUtf8(buildsettings::loginDeviceToken);
    s.appVersion = QString::fromUtf8(buildsettings::appVersion);
    return s;
}

namespace {

bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // Parses literal IP addresses only and looks nothing up, so a host name other than localhost
    // gives a null address and counts as remote.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString checkUrl(const char* name, const QUrl& url, const QString& secure, const QString& plain,
                 bool allowInsecure) {
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("%1 is not a valid address").arg(QLatin1String(name));
    const QString scheme = url.scheme().toLower();
    if (scheme == secure) return {};
    if (scheme != plain)
        return QStringLiteral("%1 must use %2 or %3").arg(QLatin1String(name), secure, plain);
    // Reached only with the plain scheme: ws to localhost passes, while ws to another host name
    // passes only with allowInsecure set.
    if (allowInsecure || isLoopback(url.host())) return {};
    return QStringLiteral("%1 must use %2 for a host off this machine").arg(QLatin1String(name), secure);
}

}  // namespace

QString Settings::validate() const {
    const QString http = QStringLiteral("http"), https = QStringLiteral("https");
    // All five checks run before the loop starts; the first error in this order is the one
    // returned.
    for (const QString& error : {
             checkUrl("API base address", apiBaseUrl, https, http, allowInsecure),
             checkUrl("quote stream address", quoteUrl, QStringLiteral("wss"), QStringLiteral("ws"), allowInsecure),
             checkUrl("event channel address", eventUrl, https, http, allowInsecure),
             checkUrl("chart address", chartBaseUrl, https, http, allowInsecure),
             checkUrl("public-IP address", publicIpUrl, https, http, allowInsecure),
         }) {
        if (!error.isEmpty()) return error;
    }
    if (probeHost.isEmpty()) return QStringLiteral("the internet check needs a host name");
    return {};
}

/*
 * Builds the settings of a test run. One REST port serves the API, event, chart and IP addresses,
 * while quotes have a port of their own.
 */
#include "support/TestSettings.h"

#include "support/TestServer.h"

Settings testSettings(const QTemporaryDir& dir, const TestServer* server) {
    Settings s;
    // The ports are read once, here, and are 0 before a start, so start the server first.
    const QString rest = server ? QStringLiteral("http://127.0.0.1:%1").arg(server->restPort())
                                : QStringLiteral("http://127.0.0.1:9");
    const QString quotes = server ? QStringLiteral("ws://127.0.0.1:%1/data").arg(server->quotePort())
                                  : QStringLiteral("ws://127.0.0.1:9/data");
    s.apiBaseUrl = QUrl(rest + QStringLiteral("/"));
    s.quoteUrl = QUrl(quotes);
    s.eventUrl = QUrl(rest);
    s.chartBaseUrl = QUrl(rest + QStringLiteral("/chart"));
    s.publicIpUrl = QUrl(rest + QStringLiteral("/ip"));
    s.probeHost = QStringLiteral("localhost");
    s.deviceToken = QStringLiteral("kkkkkk");
    s.loginDeviceToken = QStringLiteral("kkkkk");
    s.appVersion = QStringLiteral("1.3");
    s.restTimeoutMs = 5000;
    s.internetCheckIntervalMs = 2000;
    s.windowCentreDelayMs = 100;
    s.useKeychain = false;
    // Both paths go when `dir` removes its folder, so it must outlive whatever uses these
    // settings.
    s.keyValueFile = dir.filePath(QStringLiteral("store.ini"));
    s.databaseDirectory = dir.filePath(QStringLiteral("databases"));
    return s;
}

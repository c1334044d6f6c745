#pragma once

#include <QString>
#include <QUrl>

// Addresses and timings of one run. The program takes them from the build; tests build their own.
struct Settings {
    QUrl apiBaseUrl;    // REST server; "api/v1/" is appended
    QUrl quoteUrl;      // quote stream
    QUrl eventUrl;      // event channel (Socket.IO)
    QUrl chartBaseUrl;  // chart page
    QUrl publicIpUrl;   // public-IP lookup
    QString probeHost;  // host name the internet check looks up
    bool allowInsecure = false;
    QString deviceToken;       // request headers and logout
    QString loginDeviceToken;  // sign-in
    QString appVersion;

    int restTimeoutMs = 300'000;
    // The large replies held at once, from their first byte taken off the network until the value made of
    // them is delivered, each counted at its announced length where one came: past it a later reply waits,
    // unread on its connection, and its waiting never counts against the time-out. Less than one long
    // day's list, so two of them are never made at once beside the lists they replace; the first one held
    // always goes on.
    int heldReplyTextBytes = 64 * 1024 * 1024;
    int internetCheckIntervalMs = 2000;
    int windowCentreDelayMs = 100;
    // The waits between quote-stream reconnect attempts during an outage: the first, doubled per
    // failure up to the last.
    int quoteRetryInitialMs = 2000;
    int quoteRetryMaxMs = 30'000;
    // The keychain is only written where a secret service can answer; tests keep the token in memory.
    bool useKeychain = true;
    // Where the key-value store lives; empty means the program's own configuration folder.
    QString keyValueFile;
    // The folder of the local databases; empty means the program's own data folder + "/databases".
    QString databaseDirectory;

    static Settings fromBuild();

    // Empty when usable; otherwise why not. Plain http/ws is refused for hosts off this machine unless
    // the build allows it, so the password and the session token never cross a network in the clear.
    QString validate() const;
};

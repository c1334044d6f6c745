// Signs in to the stand-in back end as a demo user and saves a picture of the main window, so
// anyone can look at the program without a display: zoliq_screenshot <user> <file.png>.

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "tools/WindowWalk.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <demo user> <file.png>\n", argv[0]);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    TestServer server;
    if (const QString error = server.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    MyApp app(testSettings(dir, &server), std::make_unique<FakeProbe>());
    app.start();
    // Signed in with the watch's rows in and the first loads settled, as the gallery takes them.
    if (const QString error = windowWalk::signIn(app, QString::fromLocal8Bit(argv[1])); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!app.window().grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

#include <QApplication>
#include <QStandardPaths>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/DeclaredCalls.h"
#include "ui/widgets/Fonts.h"

int main(int argc, char** argv) {
    // Pinned so dates and widgets behave alike on every machine.
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoliq-tests"));
    // Widgets under test draw in the faces and sizes users see, whichever test runs first.
    fonts::loadBundledFonts();
    fonts::setApplicationFont();
    testing::InitGoogleMock(&argc, argv);
    declaredCalls::refuseOthers();
    return RUN_ALL_TESTS();
}

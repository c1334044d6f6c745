// The chart window through the chart module, which the program loads at the first chart rather than
// at start: the real web view and its page from the stand-in, where the module is looked for, and
// what the window says when it cannot be loaded. This executable has its own main: the application
// needs the attribute the late-loaded web engine asks for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <cstdlib>
#include <memory>

#include "app/AppWindow.h"
#include "app/ChartModule.h"
#include "core/AppCore.h"
#include "core/UserDatabase.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/marketwatch/ChartPopUpScreen.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchWindows.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/WindowStack.h"

namespace chart_module_test {

namespace {

const QString modulePath = QStringLiteral(ZOLIQ_CHART_MODULE_PATH);
const QString moduleFile = QFileInfo(modulePath).fileName();

// Chromium starting up on a loaded machine takes its time: the bound only catches a hang.
constexpr int pageTimeoutMs = startUpBoundMs;

bool webEngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

class ChartModuleTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        core = std::make_unique<AppCore>(testSettings(dir, &server()));
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), startUpBoundMs)) << "the main window was not shown";
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userId = Num::integer(42);
        profile->role = Num::integer(4);
        core->state().ownProfile = profile;
        initUserDatabase(*core, 5);
        watch = core->registry().put(std::make_unique<MarketWatchController>());
        watch->selectedSymbolData = MarketWatchController::SymbolData{};
        watch->selectedSymbolData->symbol = QStringLiteral("NIFTY26DECFUT");
        watch->selectedSymbolData->symbolId = Num::integer(7);
        watchWindows::installOpeners();
    }
    void TearDown() override {
        ChartPageLoader::setFactory(nullptr);
        if (window) window->windowStack().closeAll();
        window.reset();
        core.reset();
    }

    ChartPopUpScreen* openChart() {
        watch->getHistoryList();
        QWidget* top = window->windowStack().topMost();
        return top ? top->findChild<ChartPopUpScreen*>() : nullptr;
    }
    void closeChart() {
        window->windowStack().closeAll();
        EXPECT_TRUE(waitUntil([&] { return window->windowStack().count() == 0; }));
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<AppWindow> window;
    MarketWatchController* watch = nullptr;
};

// The dynamic loader maps none of the web engine's libraries when the program starts.
TEST(ChartModuleLink, TheProgramStartsWithoutTheWebEngine) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(ZOLIQ_PROGRAM_PATH)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    ASSERT_EQ(ldd.exitCode(), 0) << ldd.readAllStandardError().toStdString();
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
    for (const char* library : {"libQt6WebEngine", "libQt6Quick", "libQt6Qml"})
        EXPECT_FALSE(libraries.contains(QLatin1String(library))) << library << "\n" << libraries.toStdString();
}

TEST_F(ChartModuleTest, TheFirstChartLoadsTheModuleAndItsWebViewShowsThePage) {
    chartModule::install({QFileInfo(modulePath).path()});
    ChartPopUpScreen* chart = openChart();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(webEngineMapped());
    QWidget* page = chart->loader()->view();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->inherits("QWebEngineView")) << page->metaObject()->className();
    EXPECT_TRUE(chart->isAncestorOf(page));

    // The stand-in's page for the symbol loads, and ends the loading flag.
    QSignalSpy finished(chart->loader(), &ChartPageLoader::loadFinished);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, pageTimeoutMs))
        << "the chart's page did not finish loading in " << pageTimeoutMs / 1000 << " s";
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(watch->isChartLoading());
    EXPECT_FALSE(chart->indicator()->isVisible());
    EXPECT_EQ(server().requests(QStringLiteral("/chart/cs-chart/NIFTY26DECFUT")).size(), 1u);

    // A second chart uses the module already loaded.
    closeChart();
    ChartPopUpScreen* again = openChart();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->loader()->view()->inherits("QWebEngineView"));
}

TEST_F(ChartModuleTest, TheProgramFindsTheModuleInstalledOrBesideIt) {
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "beside the program");
        QTemporaryDir tree;
        const QString program = tree.filePath(QStringLiteral("bin"));
        const QStringList dirs = chartModule::searchDirs(program);
        ASSERT_FALSE(dirs.isEmpty());
        // The installed place is relative to the program, so an installed tree can move.
        EXPECT_TRUE(dirs.first().startsWith(tree.path())) << dirs.first().toStdString();
        const QString place = installed ? dirs.first() : program;
        ASSERT_TRUE(QDir().mkpath(place));
        ASSERT_TRUE(QFile::link(modulePath, QDir(place).filePath(moduleFile)));

        chartModule::install(dirs);
        ChartPopUpScreen* chart = openChart();
        ASSERT_TRUE(chart);
        EXPECT_TRUE(chart->loader()->view()->inherits("QWebEngineView"));
        closeChart();
    }
}

TEST_F(ChartModuleTest, WithoutALoadableModuleTheChartSaysWhyInPlaceOfThePage) {
    struct Case {
        const char* name;
        QByteArray file;  // empty: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"missing", {}, "is not installed with the program"},
        {"not a library", "not a shared object", "did not load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir place;
        if (!c.file.isEmpty()) {
            QFile file(place.filePath(moduleFile));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        chartModule::install({place.path()});
        // Twice: a failed module is not tried again, and the window still opens.
        for (int opening = 0; opening < 2; ++opening) {
            ChartPopUpScreen* chart = openChart();
            ASSERT_TRUE(chart);
            auto* label = qobject_cast<QLabel*>(chart->loader()->view());
            ASSERT_TRUE(label);
            EXPECT_EQ(label->objectName(), "chartFallback");
            EXPECT_TRUE(label->text().contains(QLatin1String(c.says))) << label->text().toStdString();
            EXPECT_TRUE(label->text().contains(moduleFile)) << label->text().toStdString();
            EXPECT_TRUE(chart->isAncestorOf(label));
            EXPECT_FALSE(watch->isChartLoading());
            EXPECT_FALSE(chart->indicator()->isVisible());
            closeChart();
        }
    }
}

}  // namespace

}  // namespace chart_module_test

int main(int argc, char** argv) {
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts: as root, the web engine's sandbox is switched off.
    chartModule::prepareWebEngine(geteuid());
    // As the program sets it: the web engine, loaded late, shares its GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoliq-tests"));
    fonts::loadBundledFonts();
    fonts::setApplicationFont();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Opens the About window through popUpFunctions and checks what it shows by reading its labels by
 * object name. The window's data comes from a controller in the registry: a test that needs a
 * known device registers its own before opening, and the opener then keeps that one. Closing the
 * window takes the controller out again, so each device test registers a new one for every
 * opening. The version parsing is checked apart from all this, without a window.
 */
#include <QLabel>
#include <QToolButton>

#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/shell/AboutUsPopUpController.h"
#include "ui/shell/AboutUsPopUpScreen.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"

namespace about_test {

namespace {

// The window size, the label texts and the registry are read straight after open(), so open() has
// to leave a placed window with its queued events delivered.
class AboutTest : public UiFixture {
protected:
    // Opens the window and waits until it shows and the device details are in.
    AboutUsPopUpScreen* open() {
        popUpFunctions::showAboutUsPopup();
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        EXPECT_NE(frame, nullptr);
        // EXPECT only records the failure and lets the function run on, so the null return keeps
        // the frame from being used below; callers stop on it with ASSERT_NE.
        if (!frame) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
        flushEvents();
        return frame->findChild<AboutUsPopUpScreen*>();
    }

    // A controller whose device reads as given, registered before the window opens.
    void registerDevice(const QString& model, const QString& release) {
        // The model and release are captured by value, because the controller keeps the reader and
        // may call it after this function's arguments are gone.
        popUpFunctions::registerController(std::make_unique<AboutUsPopUpController>([model, release] {
            return OsDeviceDetails{model, release};
        }));
    }

    static QString textOf(const QWidget* screen, const QString& name) {
        auto* label = screen->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
};

TEST(AboutVersion, VersionAndBuildNumberComeFromTheBuildsVersion) {
    struct Case {
        const char* appVersion;
        const char* version;
        const char* build;
        const char* shown;
    };
    // The plus sign parts version from build number and blanks around either are dropped, so "
    // 1.3.0 + 9 " gives "1.3.0" and "9". An absent or empty part becomes "Unknown", which is why
    // "1.3+" and "1.3" read the same.
    const Case cases[] = {
        {"1.3", "1.3", "Unknown", "1.3 (Unknown)"},      {"2.4.1+57", "2.4.1", "57", "2.4.1 (57)"},
        {" 1.3.0 + 9 ", "1.3.0", "9", "1.3.0 (9)"},      {"1.3+", "1.3", "Unknown", "1.3 (Unknown)"},
        {"", "Unknown", "Unknown", "Unknown (Unknown)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appVersion);
        const PackageInfo info = PackageInfo::fromBuildVersion(c.appVersion);
        EXPECT_EQ(info.version, QString(c.version));
        EXPECT_EQ(info.buildNumber, QString(c.build));
        EXPECT_EQ(AboutUsPopUpScreen::versionText(info), QString(c.shown));
    }
    EXPECT_EQ(PackageInfo().version, QString("Unknown")) << "until the version is read";
}

TEST_F(AboutTest, TheWindowNamesTheSystemAndTheComponent) {
    registerDevice("ThinkPad X1 Carbon Gen 11", "Debian GNU/Linux 12 (bookworm)");
    AboutUsPopUpScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(stack().topMost()->size(), QSize(950, 300));
    EXPECT_EQ(stack().names(), QStringList{"About"});
    EXPECT_EQ(textOf(screen, "headerTitle"), QString("About"));
    EXPECT_EQ(textOf(screen, "osHeading"), QString("Operating System"));
    EXPECT_TRUE(waitUntil([&] { return !textOf(screen, "osDetails").isEmpty(); }));
    EXPECT_EQ(textOf(screen, "osDetails"), QString("ThinkPad X1 Carbon Gen 11, Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(textOf(screen, "componentsHeading"), QString("Components"));

    struct Cell {
        int row;
        int column;
        QString text;
    };
    // Row 0 holds the headings and row 1 the program itself. Row and column make up the label's
    // object name, so the cell at row 1, column 2 is looked up as "componentCell_1_2".
    const Cell cells[] = {
        {0, 0, "Component"}, {0, 1, "Version"},       {0, 2, AboutUsPopUpScreen::rightsHeading},
        {1, 0, "ZOLIQ"},     {1, 1, "1.3 (Unknown)"}, {1, 2, AboutUsPopUpScreen::rightsNotice},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.text.toStdString());
        EXPECT_EQ(textOf(screen, QStringLiteral("componentCell_%1_%2").arg(cell.row).arg(cell.column)), cell.text);
    }
    EXPECT_TRUE(AboutUsPopUpScreen::rightsNotice.contains("2025"));
    EXPECT_EQ(textOf(screen, "rightsLine"), AboutUsPopUpScreen::rightsLine);
    EXPECT_TRUE(AboutUsPopUpScreen::rightsLine.startsWith(AboutUsPopUpScreen::rightsNotice));
    EXPECT_TRUE(AboutUsPopUpScreen::rightsLine.endsWith("All rights reserved."));
}

TEST_F(AboutTest, DeviceDetailsWithoutAModelOrAReleaseLeaveTheLineBlank) {
    struct Case {
        const char* model;
        const char* release;
        const char* shown;
    };
    // Both parts are needed: one blank part empties the whole line, so no lone name or dangling
    // comma is left.
    const Case cases[] = {
        {"OptiPlex 7090", "Ubuntu 24.04 LTS", "OptiPlex 7090, Ubuntu 24.04 LTS"},
        {"", "Debian GNU/Linux 12 (bookworm)", ""},
        {"OptiPlex 7090", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        registerDevice(c.model, c.release);
        // Fetched before the window opens, so that comparing the pointer afterwards shows whether
        // the opener replaced the controller.
        auto* controller = core->registry().find<AboutUsPopUpController>();
        ASSERT_NE(controller, nullptr);
        AboutUsPopUpScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(core->registry().find<AboutUsPopUpController>(), controller) << "the opener keeps a registered one";
        EXPECT_EQ(controller->osDetails, QString(c.shown));
        EXPECT_EQ(textOf(screen, "osDetails"), QString(c.shown));
        stack().closeAll();
    }
}

TEST_F(AboutTest, AClickOutsideClosesItAndLeavesTheWindowFlagsAlone) {
    // Both values are set before the opening, so the checks at the end cover the opening as well
    // as the closing.
    state().isGeneralPopupOpen = true;
    state().currentOpenedScreen = "Trades";
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(core->registry().isRegistered<AboutUsPopUpController>());
    // The click goes to the frame's parent, close to its corner, so that it lands beside the
    // dialog and not on it.
    QWidget* layer = stack().topMost()->parentWidget();
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_TRUE(state().isGeneralPopupOpen);
    EXPECT_EQ(state().currentOpenedScreen, QString("Trades"));
    EXPECT_FALSE(core->registry().isRegistered<AboutUsPopUpController>()) << "its controller goes with it";
}

TEST_F(AboutTest, TheCloseButtonRunsTheCloseRule) {
    int rulesRun = 0;
    popUpFunctions::setCloseRule([&] {
        ++rulesRun;
        // The rule closes the window itself; the counter shows that the button went through the
        // rule once.
        stack().closeTop();
    });
    AboutUsPopUpScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    auto* close = screen->findChild<QToolButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // The rule refers to a local variable of this test, so it is taken out before that variable
    // goes.
    popUpFunctions::setCloseRule(nullptr);
    EXPECT_EQ(rulesRun, 1);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(core->registry().isRegistered<AboutUsPopUpController>());
}

TEST_F(AboutTest, EachOpeningReadsTheDeviceAfresh) {
    registerDevice("First Model", "OS 1");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(core->registry().find<AboutUsPopUpController>()->osDetails, QString("First Model, OS 1"));
    stack().closeAll();
    // Registered only after the first window is closed, so the second opening finds this reader.
    registerDevice("Second Model", "OS 2");
    AboutUsPopUpScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(textOf(screen, "osDetails"), QString("Second Model, OS 2"));
}

}  // namespace

}  // namespace about_test

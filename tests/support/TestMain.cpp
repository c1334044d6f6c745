#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Toasts.h"
#include "support/DeclaredCalls.h"
#include "ui/widgets/Fonts.h"

namespace {

// Prints every failed check again at the very end: a log cut in the middle (CI keeps its head and
// tail) still says which check of which test failed.
class FailuresAtTheEnd : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& test) override {
        current_ = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const testing::TestInfo&) override { current_.clear(); }
    // Called under gtest's own lock: asking it for the current test here would wait for ever.
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed()) return;
        std::string line = current_.empty() ? std::string() : current_ + ": ";
        line += std::string(result.file_name() ? result.file_name() : "?") + ":" + std::to_string(result.line_number());
        line += "\n" + std::string(result.message());
        failures_.push_back(std::move(line));
    }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        if (failures_.empty()) return;
        std::printf("\nThe failed checks again:\n");
        for (const std::string& f : failures_) std::printf("%s\n", f.c_str());
        std::fflush(stdout);
    }

private:
    std::string current_;
    std::vector<std::string> failures_;
};

}  // namespace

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
    // A completion that tells again a failure the API layer told fails the test that made it.
    utilities::checkRetold([](const QString& message) {
        ADD_FAILURE() << "a write's completion told again a failure the API layer told: " << message.toStdString();
    });
    testing::UnitTest::GetInstance()->listeners().Append(new FailuresAtTheEnd);
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "app/ChartModule.h"

namespace web_engine_start_test {

namespace {

constexpr const char* sandboxSwitch = "QTWEBENGINE_DISABLE_SANDBOX";

QStringList* chartLog = nullptr;

void keepChartMessages(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (chartLog && context.category && QByteArray(context.category) == "zoliq.chart") chartLog->push_back(message);
}

// The switch as the process had it, put back after each case.
class WebEngineStart : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsSet(sandboxSwitch)) saved = qgetenv(sandboxSwitch);
        qunsetenv(sandboxSwitch);
        chartLog = &log;
        previous = qInstallMessageHandler(keepChartMessages);
    }
    void TearDown() override {
        qInstallMessageHandler(previous);
        chartLog = nullptr;
        if (saved)
            qputenv(sandboxSwitch, *saved);
        else
            qunsetenv(sandboxSwitch);
    }

    std::optional<QByteArray> saved;
    QStringList log;
    QtMessageHandler previous = nullptr;
};

TEST_F(WebEngineStart, OnlyRootRunsTheWebEngineWithoutItsSandboxAndItIsLoggedOnce) {
    struct Case {
        unsigned euid;
        const char* before;  // the switch as found; null: unset
        bool switchedOff;
    };
    // Root finds the switch unset or set to keep the sandbox; no other user's switch is touched.
    const Case cases[] = {{0, nullptr, true}, {0, "0", true}, {1000, nullptr, false}, {1, "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euid << " " << (c.before ? c.before : "unset"));
        if (c.before)
            qputenv(sandboxSwitch, c.before);
        else
            qunsetenv(sandboxSwitch);
        log.clear();
        EXPECT_EQ(chartModule::prepareWebEngine(c.euid), c.switchedOff);
        EXPECT_EQ(qgetenv(sandboxSwitch), c.switchedOff ? QByteArray("1") : QByteArray(c.before));
        ASSERT_EQ(log.size(), c.switchedOff ? 1 : 0) << log.join(u'\n').toStdString();
        if (c.switchedOff) {
            EXPECT_TRUE(log.front().contains(QLatin1String("sandbox"))) << log.front().toStdString();
        }

        // The start-up step again (a second window, a test that calls it too): no second word.
        EXPECT_FALSE(chartModule::prepareWebEngine(c.euid));
        EXPECT_EQ(log.size(), c.switchedOff ? 1 : 0);
    }
}

}  // namespace

}  // namespace web_engine_start_test

/*
 * Checks which server addresses the settings accept. validate() returns an empty string for usable
 * settings and otherwise a text, which the tests print on a mismatch. Unencrypted transport passes
 * on the local machine and elsewhere needs allowInsecure.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"

namespace settings_test {

namespace {

// Gives a valid starting point, so that changing one address makes that address alone decide the
// verdict.
Settings loopbackSettings() {
    Settings s;
    s.apiBaseUrl = QUrl("http://127.0.0.1:8080/");
    s.quoteUrl = QUrl("ws://127.0.0.1:7722/data");
    s.eventUrl = QUrl("http://localhost:8080");
    s.chartBaseUrl = QUrl("http://127.0.0.1:8080/chart");
    s.publicIpUrl = QUrl("http://[::1]:8080/ip");
    s.probeHost = "localhost";
    return s;
}

TEST(SettingsTest, TheBuildDefaultsAreUsable) { EXPECT_EQ(Settings::fromBuild().validate(), QString()); }

TEST(SettingsTest, PlainTransportIsRefusedOffThisMachineUnlessAllowed) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop put the address into a different field for each case.
        QUrl Settings::*member;
        const char* url;
        bool allowInsecure;
        bool usable;
    };
    // allowInsecure lifts only the rule on plain transport: ftp stays refused with it on. The
    // quote stream needs a WebSocket scheme, so even https fails there.
    const Case cases[] = {
        {"loopback http", &Settings::apiBaseUrl, "http://127.0.0.1:8080/", false, true},
        {"remote http", &Settings::apiBaseUrl, "http://api.example.com/", false, false},
        {"remote https", &Settings::apiBaseUrl, "https://api.example.com/", false, true},
        {"remote http allowed", &Settings::apiBaseUrl, "http://api.example.com/", true, true},
        {"remote ws", &Settings::quoteUrl, "ws://quotes.example.com:7722/data", false, false},
        {"remote wss", &Settings::quoteUrl, "wss://quotes.example.com/data", false, true},
        {"https for the stream", &Settings::quoteUrl, "https://quotes.example.com/data", false, false},
        {"ftp", &Settings::publicIpUrl, "ftp://127.0.0.1/ip", true, false},
        {"no host", &Settings::eventUrl, "http:///x", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = loopbackSettings();
        s.*(c.member) = QUrl(c.url);
        s.allowInsecure = c.allowInsecure;
        EXPECT_EQ(s.validate().isEmpty(), c.usable) << s.validate().toStdString();
    }
}

}  // namespace

}  // namespace settings_test

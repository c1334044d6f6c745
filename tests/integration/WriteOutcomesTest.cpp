#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "model/commonModelClass.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/RecordingToasts.h"
#include "support/RetoldFailures.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/UnreachablePorts.h"
#include "support/Wait.h"

namespace write_outcomes_test {

using callKinds::Call;
using commonModelClass::CommonModel;
using nlohmann::json;

// Where a case's requests go.
enum class Where { StandIn, Refusing, UnknownHost, NeverAccepting };

// Every declared write, sent at once through the API layer, ends in one way; what the trader reads.
struct Ending {
    const char* name;
    Where where;
    json queued;  // for the stand-in: what it answers every write with
    // Applies to the toast of each write in this ending. Error also means that the careless
    // completions tell the failure again, which the test counts separately.
    ToastKind kind;
    // A function of the write, because several endings word the toast with the write's own text
    // and so differ from one write to the next.
    std::function<QString(const Call&)> text;
    // The window that sent each write closes before its reply.
    bool closedBeforeReply = false;
};

// A core past sign-in (the status policy reads the route), reaching the server of `settings`.
std::unique_ptr<AppCore> onTheDashboard(const Settings& settings) {
    auto core = std::make_unique<AppCore>(settings);
    // Both routes are registered before the navigation below, which then makes the dashboard the
    // current one.
    core->router().addRoute(routes::signIn, nullptr);
    core->router().addRoute(routes::dashboard, nullptr);
    core->router().offAllNamed(routes::dashboard);
    return core;
}

class WriteOutcomesTest : public StandInTest {
protected:
    void TearDown() override { core.reset(); }

    // The old core is destroyed before the new one is built; a plain assignment would let the two
    // exist together for a moment. The toasts are cleared last, so nothing shown during the change
    // counts for the next case.
    void newCore(const QUrl& base, int timeoutMs) {
        core.reset();
        Settings settings = testSettings(dir, &server());
        settings.apiBaseUrl = base;
        settings.restTimeoutMs = timeoutMs;
        core = onTheDashboard(settings);
        toasts.shown.clear();
    }

    // Sends every declared write; each completion acts as a careless caller would, telling its own failure.
    void sendAll(bool closeBeforeReply) {
        completed = 0;
        contexts.clear();
        retold.told.clear();
        for (const Call& write : writes::all()) {
            contexts.push_back(std::make_unique<QObject>());
            ApiService::shared().call<CommonModel>(ApiService::Method::Post, write, nlohmann::ordered_json{{"id", 1}},
                                                   contexts.back().get(), [this](std::optional<CommonModel> reply) {
                                                       ++completed;
                                                       // A missing reply and a reply that reports a refusal
                                                       // are treated alike: this caller shows its own error
                                                       // although the API layer has already told the
                                                       // failure.
                                                       if (!reply || !reply->isSuccess())
                                                           utilities::showErrorToast(carelessText);
                                                   });
        }
        // Destroying the contexts stands for the windows closing. Control has not gone back to the
        // event loop since the sends, so the completions are still pending; they are then dropped
        // and `completed` stays 0, while the API layer must still show its toast.
        if (closeBeforeReply) contexts.clear();
    }

    // Fixed wording by which the test tells a caller's toast from one of the API layer.
    static inline const QString carelessText = QStringLiteral("Something Went Wrong.");

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    // Collects failures that a caller told a second time; the test expects one entry for each
    // careless completion.
    RetoldFailures retold;
    std::vector<std::unique_ptr<QObject>> contexts;
    std::size_t completed = 0;
};

// Every declared write, whatever way it ends, is told exactly once, with words that say which request
// it was and what became of it; "Nothing was done" only where no byte of it reached a server. A caller
// that tells the failure again is caught by the check, never hidden.
TEST_F(WriteOutcomesTest, EveryDeclaredWriteIsToldOnceWhateverItsEnd) {
    const auto notSent = [](const Call& w) { return ApiService::notSentText(w); };
    const auto unknown = [](const Call& w) { return ApiService::unknownOutcomeText(w); };
    const auto says = [](const char* text) { return [text](const Call&) { return QString::fromUtf8(text); }; };
    const json refusal = {{"status", 200}, {"body", {{"meta", {{"message", "meta says no"}}}, {"data", nullptr}}}};
    // Takes the reply by value, so `refusal` stays unchanged and can be used for several endings.
    // A null message adds no field, which leaves the meta's message as the only text.
    const auto withCode = [](json reply, int code, json message) {
        reply["body"]["statusCode"] = code;
        if (!message.is_null()) reply["body"]["message"] = message;
        return reply;
    };
    // The endings fall into three groups: the request did not get out, the outcome is unknown, and
    // the server answered in its envelope. In the last group the code in the body decides, not the
    // HTTP status: a refusal arrives as HTTP 200 with statusCode 400. The body's message wins over
    // the meta's, and with neither the code is named, as in "Refused by the server (code 422)." A
    // success without a text uses the write's own doneText().
    const Ending endings[] = {
        {"connection refused", Where::Refusing, nullptr, ToastKind::Error, notSent},
        {"unknown host", Where::UnknownHost, nullptr, ToastKind::Error, notSent},
        {"no connection before the time-out", Where::NeverAccepting, nullptr, ToastKind::Error, notSent},
        {"redirected",
         Where::StandIn,
         {{"status", 302}, {"headers", {{"Location", "/elsewhere"}}}},
         ToastKind::Error,
         unknown},
        {"a 200 that is not JSON",
         Where::StandIn,
         {{"body", "<html>maintenance</html>"}, {"contentType", "text/html"}},
         ToastKind::Error,
         unknown},
        {"a JSON object not in the envelope", Where::StandIn, {{"body", {{"ok", true}}}}, ToastKind::Error, unknown},
        {"dropped after the request", Where::StandIn, {{"drop", true}}, ToastKind::Error, unknown},
        {"refused with its message", Where::StandIn, withCode(refusal, 400, "Not allowed now"), ToastKind::Error,
         says("Not allowed now")},
        {"refused with the meta's message only", Where::StandIn, withCode(refusal, 400, nullptr), ToastKind::Error,
         says("meta says no")},
        {"refused without any",
         Where::StandIn,
         {{"body", {{"meta", json::object()}, {"data", nullptr}, {"statusCode", 422}}}},
         ToastKind::Error,
         says("Refused by the server (code 422).")},
        {"done without a text, its window closed",
         Where::StandIn,
         {{"body", {{"meta", json::object()}, {"data", nullptr}, {"statusCode", 200}}}},
         ToastKind::Success,
         [](const Call& w) { return w.doneText(); },
         true},
        {"done with the meta's text, its window closed",
         Where::StandIn,
         {{"body", {{"meta", {{"message", "All done"}}}, {"data", nullptr}, {"statusCode", 200}}}},
         ToastKind::Success,
         says("All done"),
         true},
        {"refused, its window closed", Where::StandIn, withCode(refusal, 400, "Too late"), ToastKind::Error,
         says("Too late"), true},
    };

    // Lives outside the loop so that its ports stay as they are for all endings.
    const UnreachablePorts unreachable;
    ASSERT_TRUE(unreachable.ready());

    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        switch (e.where) {
            case Where::StandIn:
                // Two minutes is longer than the 60 seconds the test waits, so a reply time-out
                // cannot pass for the ending under test.
                newCore(server().url(QStringLiteral("/")), 120'000);
                break;
            case Where::Refusing:
                newCore(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(unreachable.refusing())), 120'000);
                break;
            // A name the resolver answers as no such host, without asking the network.
            case Where::UnknownHost:
                newCore(QUrl(QStringLiteral("http://no-such-host.invalid/")), 120'000);
                break;
            case Where::NeverAccepting:
                // The only case that is meant to run into the time-out, hence the short 700 ms.
                newCore(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(unreachable.neverAccepting())), 700);
                break;
        }
        // No answer queued for one case is left for the next.
        server().reset();
        // One answer for each write, tied to its method and path, must be queued before anything
        // is sent. The unreachable endings get none, since no request of theirs arrives at this
        // server.
        if (e.where == Where::StandIn) {
            for (const Call& write : writes::all()) {
                json reply = e.queued;
                reply["method"] = "POST";
                reply["path"] = ("/api/v1/" + write.path()).toStdString();
                server().queue(reply);
            }
        }
        sendAll(e.closedBeforeReply);
        // With the windows closed no completion runs, so the expected number is 0 and not the
        // number of writes.
        const std::size_t callers = e.closedBeforeReply ? 0 : writes::all().size();
        // Both conditions are needed. With closed windows `completed == callers` is true from the
        // start and only inFlight() makes the test wait; with open ones the completions must have
        // run as well.
        ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0 && completed == callers; }, 60'000));
        // Lets events still queued run, so that a late second toast is counted too.
        flushEvents();

        std::vector<QString> expected;
        for (const Call& write : writes::all()) expected.push_back(e.text(write));
        std::vector<QString> shown;
        std::size_t careless = 0;
        for (const ToastRequest& t : toasts.shown) {
            // Sorts the callers' toasts out before comparing. Only the API layer's own toasts have
            // to match the ending's kind and text.
            if (t.message == carelessText) {
                ++careless;
                continue;
            }
            EXPECT_EQ(t.kind, e.kind) << t.message.toStdString();
            shown.push_back(t.message);
        }
        // Replies finish in no fixed order, so both lists are sorted. Duplicates stay in, so a
        // write told twice or not at all still makes the lists differ.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected) << "one toast a write, of its own";
        // Every failure a caller told again is reported, and shows as it would to the trader.
        const std::size_t tellingAgain = e.kind == ToastKind::Error ? callers : 0;
        // For an error with open windows this is one careless text for each write. For a success,
        // or with closed windows, it is an empty list.
        EXPECT_EQ(retold.told, std::vector<QString>(tellingAgain, carelessText));
        EXPECT_EQ(careless, tellingAgain);

        if (e.where == Where::StandIn) {
            // Sent once at most: a write Qt put on a connection the server had just dropped fails with it.
            for (const Call& write : writes::all()) {
                EXPECT_LE(server().requests("/api/v1/" + write.path()).size(), 1u) << write.path().toStdString();
            }
            for (const QString& text : shown) {
                EXPECT_FALSE(text.contains(QLatin1String("Nothing was done")))
                    << "the server received it: " << text.toStdString();
            }
        }
    }
}

// A server that reads a write whole and drops the connection, over TLS: the request went out (Qt says so
// over HTTP/2 and HTTP/1.1 alike), so the trader reads that it may have been carried out, never that
// nothing was done. A handshake the program refuses sends nothing, and says so.
class TlsDropServer {
public:
    // Closing the input lets the process end by itself; it is killed only if it is still running
    // after five seconds.
    ~TlsDropServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(5000)) process_.kill();
        }
    }

    // Empty on success, otherwise why not.
    QString start(const QString& cert, const QString& key, const QString& protocol) {
        process_.setProgram(TestServer::nodeProgram());
        process_.setArguments({QStringLiteral("tools/tls-drop.js"), QStringLiteral("--cert"), cert,
                               QStringLiteral("--key"), key, QStringLiteral("--protocol"), protocol});
        process_.setWorkingDirectory(TestServer::standInDirectory());
        // Error output goes straight to the test's own, so standard output carries only the lines
        // that are parsed here.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(startUpBoundMs)) return process_.errorString();
        const json ready = nextLine();
        port_ = ready.value("port", 0);
        return port_ > 0 ? QString() : QStringLiteral("no ready line");
    }

    int port() const { return port_; }

    // The requests it read, as it told them.
    std::vector<json> requests() {
        // Takes only complete lines and leaves a partial one for the next call. What was read is
        // kept, so each call returns all requests so far and can be repeated inside a wait. A line
        // that is not valid JSON is skipped, because parsing is told not to throw.
        while (process_.canReadLine()) {
            const json line = json::parse(process_.readLine().trimmed().toStdString(), nullptr, false);
            if (line.is_object() && line.contains("request")) requests_.push_back(line);
        }
        return requests_;
    }

private:
    json nextLine() {
        // Also stops when the process has ended, so a server that fails at once does not use up
        // the whole start-up time.
        if (!waitUntil([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
                       startUpBoundMs))
            return {};
        return json::parse(process_.readLine().trimmed().toStdString(), nullptr, false);
    }

    QProcess process_;
    int port_ = 0;
    std::vector<json> requests_;
};

class WriteOutcomesTlsTest : public testing::Test {
protected:
    void SetUp() override {
        cert = dir.filePath(QStringLiteral("cert.pem"));
        key = dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        // Makes a self-signed certificate with an unencrypted key, valid for two days. The
        // subjectAltName has to list localhost, because the client compares the host name of
        // newCore()'s address with it.
        openssl.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        ASSERT_TRUE(openssl.waitForFinished(startUpBoundMs)) << "openssl makes the test certificate";
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        // Kept so that TearDown can put it back: the default configuration belongs to the whole
        // process, and a certificate trusted in one test would otherwise stay trusted in the next.
        defaults = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override {
        core.reset();
        QSslConfiguration::setDefaultConfiguration(defaults);
    }

    // Starts from the saved defaults, not from the current configuration, so calling it again does
    // not pile up certificates. It must come before the request is made, since the request takes
    // up the default configuration in force at that time.
    void trustTestCertificate() {
        QSslConfiguration trusting = defaults;
        trusting.addCaCertificates(cert);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    void newCore(int port) {
        core.reset();
        Settings settings = testSettings(dir);
        // Uses the name localhost and https, in line with the certificate made in SetUp.
        settings.apiBaseUrl = QUrl(QStringLiteral("https://localhost:%1/").arg(port));
        settings.restTimeoutMs = 120'000;
        core = onTheDashboard(settings);
        toasts.shown.clear();
    }

    // Sends the order write and waits for its end.
    void placeOrder() {
        bool ended = false;
        ApiService::shared().call<CommonModel>(ApiService::Method::Post, writes::tradeCreate(),
                                               nlohmann::ordered_json{{"symbolId", 1}}, &context,
                                               [&](std::optional<CommonModel>) { ended = true; });
        // `ended` is a local that the completion writes to, so the function waits for it before
        // returning. Waiting for inFlight() as well makes sure that the API layer has finished
        // with the request.
        ASSERT_TRUE(waitUntil([&] { return ended && ApiService::shared().inFlight() == 0; }, 60'000));
    }

    QTemporaryDir dir;
    QString cert;
    QString key;
    QSslConfiguration defaults;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    QObject context;
};

// Runs the same exchange over both protocols, each with a server of its own. The server has read
// the order in full before it drops the connection, so the only honest text is the one for an
// unknown outcome.
TEST_F(WriteOutcomesTlsTest, AWriteReadAndDroppedIsUnknownOverHttp2AndHttp1) {
    struct Case {
        const char* protocol;
        const char* httpVersion;
    };
    for (const Case& c : {Case{"h2", "2.0"}, Case{"http1", "1.1"}}) {
        SCOPED_TRACE(c.protocol);
        TlsDropServer tls;
        ASSERT_EQ(tls.start(cert, key, QString::fromLatin1(c.protocol)), QString());
        trustTestCertificate();
        newCore(tls.port());
        placeOrder();
        // The server's report comes through a pipe, separately from the failed connection, and may
        // arrive later than the end of the request.
        ASSERT_TRUE(waitUntil([&] { return !tls.requests().empty(); }));
        const std::vector<json> read = tls.requests();
        // Exactly one: an order must not be sent again after a dropped connection, as the first
        // may have been carried out.
        ASSERT_EQ(read.size(), 1u) << "sent once";
        EXPECT_EQ(read[0].value("httpVersion", ""), c.httpVersion);
        EXPECT_GT(read[0].value("bytes", 0), 0) << "the body reached the server";
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].message, ApiService::unknownOutcomeText(writes::tradeCreate()));
    }
}

// Differs from the test above in one step: trustTestCertificate() is not called. The client breaks
// off the handshake before any request is written, so the server reports none and the toast may
// say that nothing was sent.
TEST_F(WriteOutcomesTlsTest, AHandshakeTheProgramRefusesSendsNothingAndSaysSo) {
    TlsDropServer tls;
    ASSERT_EQ(tls.start(cert, key, QStringLiteral("h2")), QString());
    // The test certificate is not trusted here.
    newCore(tls.port());
    placeOrder();
    EXPECT_TRUE(tls.requests().empty());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, ApiService::notSentText(writes::tradeCreate()));
}

}  // namespace write_outcomes_test

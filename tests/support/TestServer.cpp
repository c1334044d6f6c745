#include "support/TestServer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>

TestServer::~TestServer() { stop(); }

namespace {

// Whole seconds read as seconds: 5000 gives "5 s", while 1500 gives "1500 ms".
QString boundText(int ms) {
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

}  // namespace

// Returns an empty string on success and the reason otherwise, with the process already stopped. A
// server still running from an earlier call is ended first. The bound applies twice, once to
// launching node and once to its ready line, so 5000 can take nearly 10 seconds before failing.
QString TestServer::start(const QStringList& extraArguments, int boundMs) {
    stop();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral(ZOLIQ_NODE));
    // Port 0 is passed for both services, so the ports in use are known only from the ready line.
    process_->setArguments(QStringList{QStringLiteral("server.js"), QStringLiteral("--rest-port"), QStringLiteral("0"),
                                       QStringLiteral("--quote-port"), QStringLiteral("0"),
                                       QStringLiteral("--exit-on-stdin-close")} +
                           extraArguments);
    // The script is named by a bare file name, which node resolves against this directory.
    process_->setWorkingDirectory(QStringLiteral(ZOLIQ_TESTSERVER_DIR));
    // Its diagnostics go to the test's own stderr; stdout carries the ready line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setReadChannel(QProcess::StandardOutput);
    process_->start();
    // The reason is built before this runs, so the error string or exit code is read from the
    // process before stop() destroys it.
    const auto failed = [this](const QString& why) {
        stop();
        return why;
    };
    if (!process_->waitForStarted(boundMs))
        return failed(
            QStringLiteral("node did not start within %1: %2").arg(boundText(boundMs), process_->errorString()));

    const QDeadlineTimer deadline(boundMs);
    while (true) {
        // Takes only complete lines; a partly received one stays buffered until the next round.
        while (process_->canReadLine()) {
            const QByteArray line = process_->readLine().trimmed();
            // With exceptions off, a line that is not JSON parses to a discarded value, fails the
            // object test and is skipped.
            const auto ready = nlohmann::json::parse(line.toStdString(), nullptr, false);
            if (ready.is_object() && ready.value("ready", false)) {
                restPort_ = ready.value("restPort", 0);
                quotePort_ = ready.value("quotePort", 0);
                return restPort_ > 0 ? QString() : failed(QStringLiteral("the stand-in's ready line names no port"));
            }
        }
        // Checked after the buffered lines are drained, so a ready line printed just before an
        // exit is still seen.
        if (process_->state() == QProcess::NotRunning)
            return failed(
                QStringLiteral("the stand-in exited before its ready line (exit code %1)").arg(process_->exitCode()));
        if (deadline.hasExpired()) break;
        // Ends as soon as output comes or node exits.
        process_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return failed(QStringLiteral("the stand-in's ready line with its ports did not come within %1 of node's start")
                      .arg(boundText(boundMs)));
}

// Can be called at any time, also twice in a row, as it returns at once when no process is held.
void TestServer::stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        // Closing stdin triggers the --exit-on-stdin-close option given at the start, and
        // terminate asks as well. Only a process still there after 5 seconds is killed, so
        // stopping takes about 7 seconds at worst.
        process_->closeWriteChannel();
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    process_.reset();
    restPort_ = quotePort_ = 0;
}

QString TestServer::nodeProgram() { return QStringLiteral(ZOLIQ_NODE); }

QString TestServer::standInDirectory() { return QStringLiteral(ZOLIQ_TESTSERVER_DIR); }

bool TestServer::isRunning() const { return process_ && process_->state() == QProcess::Running; }

// The path must begin with a slash, as nothing separates it from the port. It is filled in last,
// so a percent sequence inside it is not taken for a placeholder.
QUrl TestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(restPort_).arg(path));
}

nlohmann::json TestServer::Reply::json() const { return nlohmann::json::parse(body.toStdString(), nullptr, false); }

// Blocks in a local event loop until the reply finishes or the timer fires. Other events of this
// thread are handled meanwhile, so a test's own callbacks can run inside this call. On a time-out
// the result keeps its default values; when the connection fails, the status attribute is absent
// and converts to 0.
TestServer::Reply TestServer::send(const QByteArray& method, const QString& path, const QByteArray& body,
                                   const QByteArray& contentType, int timeoutMs) const {
    QNetworkAccessManager network;
    QNetworkRequest request(url(path));
    if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    Reply result;
    if (reply->isFinished()) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return result;
}

// An empty path asks for the whole list. A given one is encoded as a query value, so an "&" within
// it travels as %26 and does not start another parameter.
nlohmann::json TestServer::requests(const QString& path) const {
    QString target = QStringLiteral("/__control/requests");
    if (!path.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("path"), path);
        target += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    }
    const nlohmann::json answer = send("GET", target).json();
    // No usable answer gives an empty array, the same result as no recorded requests.
    return answer.is_object() ? answer.value("requests", nlohmann::json::array()) : nlohmann::json::array();
}

void TestServer::clearRequests() const { send("DELETE", QStringLiteral("/__control/requests")); }

void TestServer::reset() const { send("POST", QStringLiteral("/__control/reset"), "{}"); }

void TestServer::queue(const nlohmann::json& reply) const {
    send("POST", QStringLiteral("/__control/queue"), QByteArray::fromStdString(reply.dump()));
}

void TestServer::release(const QString& hold) const {
    send("POST", QStringLiteral("/__control/release"),
         QByteArray::fromStdString(nlohmann::json{{"hold", hold.toStdString()}}.dump()));
}

nlohmann::json TestServer::setState(const nlohmann::json& values) const {
    return send("POST", QStringLiteral("/__control/state"), QByteArray::fromStdString(values.dump())).json();
}

nlohmann::json TestServer::quotePrice(const QString& symbol, double ltp) const {
    const nlohmann::json body = {{"symbol", symbol.toStdString()}, {"ltp", ltp}};
    return send("POST", QStringLiteral("/__control/quote-price"), QByteArray::fromStdString(body.dump())).json();
}

nlohmann::json TestServer::orders() const { return send("GET", QStringLiteral("/__control/orders")).json(); }

void TestServer::acceptToken(const QString& token) const {
    send("POST", QStringLiteral("/__control/tokens"),
         QByteArray::fromStdString(nlohmann::json({{"add", {token.toStdString()}}}).dump()));
}

nlohmann::json TestServer::quoteConnections() const {
    const nlohmann::json answer = send("GET", QStringLiteral("/__control/quote-connections")).json();
    return answer.is_object() ? answer.value("connections", nlohmann::json::array()) : nlohmann::json::array();
}

// Connection 0 selects the messages of all connections. With messages from connections 1, 2 and 1,
// asking for 1 returns the first and third texts, in the order the server lists them.
std::vector<std::string> TestServer::quoteMessages(int connection) const {
    const nlohmann::json answer = send("GET", QStringLiteral("/__control/quote-messages")).json();
    std::vector<std::string> texts;
    if (!answer.is_object()) return texts;
    for (const auto& m : answer.value("messages", nlohmann::json::array())) {
        if (connection == 0 || m.value("connection", 0) == connection) texts.push_back(m.value("text", ""));
    }
    return texts;
}

// The text travels as a JSON string, so it need not be JSON itself, but it must be valid UTF-8 or
// dump() throws.
void TestServer::pushQuoteText(const QByteArray& text) const {
    send("POST", QStringLiteral("/__control/push-quote"),
         QByteArray::fromStdString(nlohmann::json({{"text", text.toStdString()}}).dump()));
}

// Sends the whole list in one request, in the given order, under "texts" where the single form
// uses "text".
void TestServer::pushQuoteTexts(const std::vector<QByteArray>& texts) const {
    nlohmann::json list = nlohmann::json::array();
    for (const QByteArray& text : texts) list.push_back(text.toStdString());
    send("POST", QStringLiteral("/__control/push-quote"),
         QByteArray::fromStdString(nlohmann::json({{"texts", list}}).dump()));
}

void TestServer::dropQuotes(const char* mode) const {
    send("POST", QStringLiteral("/__control/drop-quotes"),
         QByteArray::fromStdString(nlohmann::json({{"mode", mode}}).dump()));
}

int TestServer::answerQuotePings(bool answer) const {
    const nlohmann::json reply = send("POST", QStringLiteral("/__control/quote-pings"),
                                      QByteArray::fromStdString(nlohmann::json({{"answer", answer}}).dump()))
                                     .json();
    // -1 marks a missing answer or count, which keeps it apart from a real count of 0.
    return reply.is_object() ? reply.value("answered", -1) : -1;
}

// Reads the same control path as quoteConnections(), taking the count beside the list.
int TestServer::quoteRefused() const {
    const nlohmann::json answer = send("GET", QStringLiteral("/__control/quote-connections")).json();
    return answer.is_object() ? answer.value("refused", 0) : 0;
}

void TestServer::outage(int ms, Outage services) const {
    const nlohmann::json body = {
        {"ms", ms}, {"rest", services.rest}, {"quotes", services.quotes}, {"events", services.events}};
    send("POST", QStringLiteral("/__control/outage"), QByteArray::fromStdString(body.dump()));
}

TestServer* StandInTest::server_ = nullptr;
QString StandInTest::startError_;

void StandInTest::SetUpTestSuite() { startServer({}); }

void StandInTest::startServer(const QStringList& extraArguments) {
    server_ = new TestServer;
    // The error is kept for SetUp() to report, so every test of the suite fails with the reason
    // node did not start.
    startError_ = server_->start(extraArguments);
}

void StandInTest::TearDownTestSuite() {
    // The destructor stops node, so the process ends with its suite.
    delete server_;
    server_ = nullptr;
}

// A fatal failure here makes gtest skip the test body. The start error is checked first because it
// explains why no process is running; the reset comes last because it needs a server that answers.
void StandInTest::SetUp() {
    ASSERT_TRUE(startError_.isEmpty()) << startError_.toStdString();
    ASSERT_TRUE(server_->isRunning()) << "the stand-in back end stopped";
    server_->reset();
}

#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "support/Printers.h"
#include "support/Wait.h"

// The stand-in back end (testserver/) in a node process of its own, on free loopback ports.
// It exits with the test process even when that one crashes (its stdin closes).
class TestServer {
public:
    TestServer() = default;
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Starts node, with these start arguments after the usual ones, and waits for its ports; empty on
    // success, otherwise why not (and stopped). Node's start and then its ready line may each take up to
    // `boundMs`, which only catches a hang: the stand-in with its load option starts slowly on a busy
    // machine.
    QString start(const QStringList& extraArguments = {}, int boundMs = startUpBoundMs);
    void stop();
    bool isRunning() const;

    int restPort() const { return restPort_; }
    int quotePort() const { return quotePort_; }
    QUrl url(const QString& path) const;

    struct Reply {
        int status = 0;  // 0: no answer
        QByteArray body;
        nlohmann::json json() const;
    };
    // A plain request from the test itself (not through the program's client).
    Reply send(const QByteArray& method, const QString& path, const QByteArray& body = {},
               const QByteArray& contentType = "application/json", int timeoutMs = 5000) const;

    // The control interface.
    nlohmann::json requests(const QString& path = {}) const;
    void clearRequests() const;
    void reset() const;
    void queue(const nlohmann::json& reply) const;
    // Lets the answers of queued replies with this "hold" go.
    void release(const QString& hold) const;
    nlohmann::json setState(const nlohmann::json& values) const;

    // The order engine: sets a symbol's live price (bid and ask a tick around it) and fills the
    // pending orders it crosses, answering {quote, sent, filled}; and the whole book.
    nlohmann::json quotePrice(const QString& symbol, double ltp) const;
    nlohmann::json orders() const;

    // The quote stream's side.
    void acceptToken(const QString& token) const;
    nlohmann::json quoteConnections() const;
    // Texts the quote server received, in order; from one connection when given.
    std::vector<std::string> quoteMessages(int connection = 0) const;
    void pushQuoteText(const QByteArray& text) const;
    // Each text as one message, in order, in one call.
    void pushQuoteTexts(const std::vector<QByteArray>& texts) const;
    void dropQuotes(const char* mode) const;  // "close" (code 1000) or "terminate" (no close frame)
    // With false the quote port holds every ping unanswered; with true it sends the pongs it held (the
    // number it answers) and answers again.
    int answerQuotePings(bool answer) const;
    // Opening attempts the quote port turned away (a bad token, an outage) since the reset.
    int quoteRefused() const;

    // Takes the named services down for `ms` (0 ends an outage now): their connections drop and new
    // ones are refused meanwhile; all state is kept.
    struct Outage {
        bool rest = false;
        bool quotes = false;
        bool events = false;
    };
    void outage(int ms, Outage services) const;

    // Node and the stand-in's folder, for a test that runs one of the stand-in's tools (tools/).
    static QString nodeProgram();
    static QString standInDirectory();

private:
    std::unique_ptr<QProcess> process_;
    int restPort_ = 0;
    int quotePort_ = 0;
};

// A suite that shares one stand-in: started before the first test, reset before each, stopped after
// the last (also when a test fails).
class StandInTest : public testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    static TestServer& server() { return *server_; }
    // A suite whose stand-in needs start arguments (the load option, ...) calls this from its own
    // SetUpTestSuite, which hides this class's.
    static void startServer(const QStringList& extraArguments);

private:
    static TestServer* server_;
    static QString startError_;
};

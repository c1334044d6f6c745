#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Json.h"

class AppCore;
class QNetworkReply;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// What a few calls do beyond the common contract.
struct ApiCallOptions {
    // Runs as soon as a reply of this session arrives, before it is read.
    std::function<void()> onArrival;
    // Debug output: the reply body, the request body (never for calls that carry a password),
    // why the call failed.
    bool logReplyBody = false;
    bool logRequestBody = false;
    bool logFailure = false;
};

// The one REST client of a run: base address, headers rebuilt before every call, time-outs, and
// the status policy that turns an expired session (401) or an outdated version (403) into a forced
// logout. Calls never block; each completion runs on the UI thread, only while its context lives
// and only for the session that sent it.
class ApiService : public QObject {
    Q_OBJECT
public:
    // The client of the current run, created at first use.
    static ApiService& shared();

    explicit ApiService(AppCore& core);
    ~ApiService() override;

    // Base address followed by the path; a slash that ends one and begins the other counts once.
    QUrl urlFor(const QString& path) const;

    // The header set of a call made now: token and user id are read at this moment.
    HeaderList headers() const;

    enum class Method { Get, Post };

    using CallOptions = ApiCallOptions;

    // A completion that gets the reply's root object, or nothing on any failure. The object is only
    // valid during the call.
    using RootHandler = std::function<void(const json::Object* root)>;

    void send(Method method, const QString& path, std::optional<nlohmann::ordered_json> body, QObject* context,
              RootHandler handler, CallOptions options = {});

    // Sends and reads the reply as R; nothing on any failure, a bad field included.
    template <class R>
    void call(Method method, const QString& path, std::optional<nlohmann::ordered_json> body, QObject* context,
              std::function<void(std::optional<R>)> done, CallOptions options = {}) {
        const bool logFailure = options.logFailure;
        send(
            method, path, std::move(body), context,
            [path, logFailure, done = std::move(done)](const json::Object* root) {
                std::optional<R> reply;
                if (root) reply = readReply<R>(*root, path, logFailure);
                done(std::move(reply));
            },
            std::move(options));
    }

    int inFlight() const { return inFlight_; }

    // True when the address is the REST server's own scheme, host and port: the only place the
    // session headers go.
    bool sameOrigin(const QUrl& url) const;

    // The status policy for a reply from the REST server that did not come through send() (a
    // download): false when the reply is refused; a 401 or 403 may end the session.
    bool acceptsStatus(int status) { return statusPolicy(status) == Verdict::Accept; }

private:
    template <class R>
    static std::optional<R> readReply(const json::Object& root, const QString& path, bool logFailure) {
        try {
            return R::fromJson(root);
        } catch (const json::ReadError& e) {
            logUnreadable(path, e.what(), logFailure);
            return std::nullopt;
        }
    }
    static void logUnreadable(const QString& path, const char* why, bool asDebug);

    enum class Verdict { Accept, Reject };
    Verdict statusPolicy(int status);
    void finish(QNetworkReply* reply, std::uint64_t generation, const QPointer<QObject>& context,
                const RootHandler& handler, const CallOptions& options);

    AppCore& core_;
    QUrl base_;
    json::Parser parser_;
    int inFlight_ = 0;
};

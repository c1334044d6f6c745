#include "net/ApiService.h"

#include <QIODevice>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/AppCore.h"
#include "core/WritesInFlight.h"
#include "net/ApiReplyParts.h"
#include "net/ForcedLogout.h"
#include "net/calls/CallKinds.h"

Q_LOGGING_CATEGORY(restLog, "zoliq.rest", QtWarningMsg)

namespace {

// A request body read once, as it goes out. Qt sends a request again on a new connection when the
// first closed before any of the reply, but only when it can read the body again: a write's body is
// this, so such a write fails (ContentReSendError) instead of reaching the server twice. A QBuffer
// would not do: Qt reads its bytes directly and sends them again.
class SendOnceBody : public QIODevice {
public:
    SendOnceBody(QByteArray bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return bytes_.size() - at_ + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return at_ >= bytes_.size() && QIODevice::bytesAvailable() == 0; }
    // Asked before Qt would send it again: it cannot start over.
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (at_ >= bytes_.size()) return -1;
        const qint64 n = std::min(maxSize, bytes_.size() - at_);
        std::memcpy(data, bytes_.constData() + at_, static_cast<std::size_t>(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

QUrl apiBase(const QUrl& server) {
    QString base = server.toString();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return QUrl(base + QStringLiteral("api/v1/"));
}

}  // namespace

ApiService::CallCheck& ApiService::callCheck() {
    static CallCheck check;
    return check;
}

ApiService::CallCheck ApiService::checkCalls(CallCheck check) { return std::exchange(callCheck(), std::move(check)); }

ApiService& ApiService::shared() {
    AppCore& core = AppCore::current();
    // Owned by the run's core, so a new run (or test) gets a new client.
    if (auto* existing = core.findChild<ApiService*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new ApiService(core);
}

ApiService::ApiService(AppCore& core)
    : QObject(&core),
      core_(core),
      base_(apiBase(core.settings().apiBaseUrl)),
      heldText_(std::make_shared<HeldReplyText>(static_cast<std::size_t>(core.settings().heldReplyTextBytes))),
      readers_(std::make_unique<QThreadPool>()) {
    readers_->setMaxThreadCount(2);
    heldText_->onLeave([this] {
        if (readsHome_)
            QMetaObject::invokeMethod(
                readsHome_, [this] { resumeReads(); }, Qt::QueuedConnection);
    });
}

ApiService::~ApiService() {
    heldText_->onLeave({});
    // The reads' replies end with their thread: nothing of theirs comes back to this object.
    if (readsThread_) {
        readsThread_->quit();
        readsThread_->wait();
    }
    readers_->waitForDone();
}

QUrl ApiService::urlFor(const QString& path) const {
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
    return QUrl(base_.toString() + relative);
}

HeaderList ApiService::headers() const {
    const MainState& state = core_.state();
    HeaderList h;
    auto add = [&h](const char* name, const QByteArray& value) { h.append(qMakePair(QByteArray(name), value)); };
    add("Accept", "application/json");
    add("apptype", "mac");
    add("version", core_.settings().appVersion.toUtf8());
    // A value not known (yet) is not sent at all.
    if (!state.deviceId.isEmpty()) add("deviceId", state.deviceId.toUtf8());
    if (!core_.settings().deviceToken.isEmpty()) add("deviceToken", core_.settings().deviceToken.toUtf8());
    const std::optional<QString> token = core_.credentials().token();
    add("Authorization", "Bearer " + (token ? token->toUtf8() : QByteArray("null")));
    if (const std::optional<QString> userId = core_.store().textValue(storeKeys::userId))
        add("userId", userId->toUtf8());
    return h;
}

bool ApiService::sameOrigin(const QUrl& url) const {
    return url.scheme() == base_.scheme() && url.host() == base_.host() &&
           url.port(url.scheme() == QLatin1String("https") ? 443 : 80) ==
               base_.port(base_.scheme() == QLatin1String("https") ? 443 : 80);
}

void ApiService::send(Method method, const callKinds::Call& call, std::optional<nlohmann::ordered_json> body,
                      QObject* context, RootHandler handler, CallOptions options) {
    sendReading(method, call, std::move(body), context, {std::move(handler), {}, {}}, std::move(options));
}

void ApiService::sendReading(Method method, const callKinds::Call& call, std::optional<nlohmann::ordered_json> body,
                             QObject* context, Completion completion, CallOptions options) {
    if (const CallCheck& check = callCheck(); check && !check(call)) return;
    if (refuseBusy(call, context, completion, options)) return;
    if (callWatcher_) callWatcher_(method, call);
    const QString& path = call.path();
    QNetworkRequest request(urlFor(path));
    for (const auto& [name, value] : headers()) request.setRawHeader(name, value);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(core_.settings().restTimeoutMs);

    const bool sendsOnce = method == Method::Post && !call.mayBeSentAgain();
    // A read of a record goes from the reads' thread; a write stays here, where what it sent is known.
    const bool offThread = completion.read && !sendsOnce;
    QNetworkReply* reply =
        offThread ? nullptr : transmit(core_.network(), method, request, body, sendsOnce, options.logRequestBody, path);
    ++inFlight_;
    const std::uint64_t generation = core_.state().sessionGeneration;
    const std::uint64_t held = core_.writesInFlight().enter(options.records);
    QPointer<QObject> guard(context);
    std::shared_ptr<ArrivingBody> arriving;
    if (completion.read) {
        arriving = std::make_shared<ArrivingBody>();
        arriving->watcher = watcher_;
        arriving->bodyReads = bodyReadWatcher_;
    }
    if (offThread) {
        const bool logRequestBody = options.logRequestBody;
        sendOffThread(method, std::move(request), std::move(body), logRequestBody, path, std::move(arriving),
                      [this, generation, held, guard, completion = std::move(completion), options = std::move(options)](
                          const ReplyEnd& ended, ArrivingBody& taken) {
                          --inFlight_;
                          // As a reply of this thread ends: for a session that has ended, nothing.
                          if (generation == core_.state().sessionGeneration)
                              finishRead(ended, generation, guard, completion, options, &taken, nullptr);
                          core_.writesInFlight().leave(held);
                      });
        return;
    }
    if (arriving) {
        // Taken as it arrives once it is known to be large; small ones stay there until they end, which
        // this leaves room for.
        boundNetworkBuffer(*reply);
        connect(reply, &QNetworkReply::readyRead, this, [this, reply, arriving] { takeArrived(reply, arriving); });
    }
    const std::optional<callKinds::Call> write = sendsOnce ? std::optional(call) : std::nullopt;
    std::uint64_t writeId = 0;
    if (write) {
        ++writesOut_;
        writeId = ++lastWrite_;
        emit writeStarted(writeId, options.words.description.isEmpty() ? write->name() : options.words.description);
    }
    // Whether any of the request reached the connection, from Qt's own account of it: only a write none
    // of which went, ended by an error that shows no connection carried it, is told as not sent.
    // Qt tells nothing of a request without a body going out: such a write counts as sent, on the safe side.
    auto sent = std::make_shared<bool>(write && !body);
    if (write) {
        connect(reply, &QNetworkReply::requestSent, this, [sent] { *sent = true; });
        connect(reply, &QNetworkReply::uploadProgress, this, [sent](qint64 bytes, qint64) {
            if (bytes > 0) *sent = true;
        });
    }
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, generation, held, guard, arriving, write, writeId, sent, completion = std::move(completion),
             options = std::move(options)]() mutable {
                // Holds the body by address, not by share: the body lives with the reply's connections,
                // and this may be kept in the body itself.
                const auto end = [this, reply, generation, held, guard, write, writeId, sent, body = arriving.get(),
                                  completion = std::move(completion), options = std::move(options)] {
                    --inFlight_;
                    reply->deleteLater();
                    // The status policy and the on-arrival steps run also for a caller that is gone;
                    // only its completion is skipped.
                    finish(reply, generation, guard, completion, options, body, write, *sent);
                    // Whatever the outcome, and also for a caller that is gone.
                    core_.writesInFlight().leave(held);
                    if (writeId != 0) {
                        --writesOut_;
                        emit writeEnded(writeId);
                    }
                };
                if (arriving && arriving->taking && reply->error() == QNetworkReply::NoError &&
                    reply->bytesAvailable() > 0) {
                    // What is still in the reply is taken first, piece by piece.
                    arriving->whenWhole = end;
                    takeArrived(reply, arriving);
                    return;
                }
                end();
            });
}

QNetworkReply* ApiService::transmit(QNetworkAccessManager& network, Method method, QNetworkRequest request,
                                    const std::optional<nlohmann::ordered_json>& body, bool sendsOnce,
                                    bool logRequestBody, const QString& path) const {
    if (method == Method::Get) {
        // Followed here, at most 5 times and never off the server: the session headers stay home.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        QNetworkReply* reply = network.get(request);
        connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
            if (sameOrigin(target)) {
                emit reply->redirectAllowed();
            } else {
                reply->abort();
            }
        });
        return reply;
    }
    // A redirected post is refused by the status policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    if (logRequestBody) qCDebug(restLog).noquote() << path << payload;
    if (!sendsOnce) return network.post(request, payload);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
    auto* once = new SendOnceBody(payload, nullptr);
    QNetworkReply* reply = network.post(request, once);
    once->setParent(reply);
    return reply;
}

void ApiService::takeArrived(QNetworkReply* reply, const std::shared_ptr<ArrivingBody>& body) {
    if (body->failed) return;
    try {
        // Small so far: left in the reply, read whole when it ends.
        if (!body->startTaking(*reply)) return;
        body->take(*reply, arrivalPieceBytes);
        if (reply->bytesAvailable() > 0) {
            // More than one piece came at once: the rest on later turns, so no event copies much of it.
            if (!body->queued) {
                body->queued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, reply = QPointer<QNetworkReply>(reply), body] {
                        body->queued = false;
                        if (reply) takeArrived(reply, body);
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        if (body->whenWhole) std::exchange(body->whenWhole, {})();
    } catch (const std::bad_alloc&) {
        // Whatever the server announced or sent, the program goes on: only this call fails.
        body->failed = true;
        body->text = json::PaddedText();
        if (body->whenWhole) {
            std::exchange(body->whenWhole, {})();
        } else {
            reply->abort();
        }
    }
}

void ApiService::finish(QNetworkReply* reply, std::uint64_t generation, const QPointer<QObject>& context,
                        const Completion& completion, const CallOptions& options, ArrivingBody* arriving,
                        const std::optional<callKinds::Call>& write, bool sent) {
    // A reply for a session that has ended leaves the current one alone; a write's end is told all the same,
    // once, on whatever screen stands: the trader sent it.
    const bool sessionEnded = generation != core_.state().sessionGeneration;
    if (write) {
        finishWrite(reply, sessionEnded ? QPointer<QObject>() : context, completion, options, arriving, *write, sent,
                    sessionEnded);
        return;
    }
    if (sessionEnded) return;
    finishRead(ReplyEnd::of(*reply), generation, context, completion, options, arriving, reply);
}

void ApiService::finishRead(const ReplyEnd& ended, std::uint64_t generation, const QPointer<QObject>& context,
                            const Completion& completion, const CallOptions& options, ArrivingBody* arriving,
                            QNetworkReply* reply) {
    const auto complete = [&](const json::Object* root) {
        if (!context) return;
        if (completion.handler) {
            completion.handler(root);
        } else {
            completion.deliver(completion.read(root));
        }
    };
    const auto failed = [&](const auto& why) {
        if (options.logFailure) qCDebug(restLog) << ended.path << "failed:" << why;
    };

    const int status = ended.status;
    qCDebug(restLog) << ended.operation << ended.path << status;
    if (arriving && arriving->failed) {
        failed("no room for the reply");
        complete(nullptr);
        return;
    }
    if (status == 0) {
        // No network, refused, closed, timed out: nothing arrived.
        failed(ended.errorString);
        complete(nullptr);
        return;
    }
    if (options.onArrival) options.onArrival();
    if (statusPolicy(status) == Verdict::Reject) {
        failed(status);
        // After a forced logout the screen that asked is gone with its session.
        if (generation == core_.state().sessionGeneration) complete(nullptr);
        return;
    }
    if (!context) return;
    // A transfer broken off after the head (the connection closed before a chunked body's last chunk,
    // a time-out mid-body) leaves a part that may read as a whole record.
    if (ended.error > QNetworkReply::NoError && ended.error <= QNetworkReply::UnknownNetworkError) {
        failed(QStringLiteral("the reply broke off: ") + ended.errorString);
        complete(nullptr);
        return;
    }
    if (arriving && arriving->taking) {
        json::PaddedText& text = arriving->text;
        if (ended.cutShort(static_cast<qint64>(text.size()))) {
            failed("the reply was cut short");
            complete(nullptr);
            return;
        }
        if (options.logReplyBody)
            qCDebug(restLog).noquote() << ended.path
                                       << QByteArray::fromRawData(text.view().data(),
                                                                  static_cast<qsizetype>(text.size()));
        if (arriving->watcher) arriving->watcher(LargeReplyStep::BodyWhole, text.size());
        readOffThread(std::move(text), std::move(arriving->place), generation, context, completion, arriving->watcher);
        return;
    }
    // Small: taken whole on the reads' thread, or still in a reply of this one.
    QByteArray here;
    std::string_view body;
    if (arriving && arriving->whole) {
        body = arriving->text.view();
    } else if (reply) {
        here = reply->readAll();
        if (arriving && arriving->bodyReads) arriving->bodyReads(here.size());
        body = std::string_view(here.constData(), static_cast<std::size_t>(here.size()));
    }
    if (ended.cutShort(static_cast<qint64>(body.size()))) {
        failed("the reply was cut short");
        complete(nullptr);
        return;
    }
    if (options.logReplyBody)
        qCDebug(restLog).noquote() << ended.path
                                   << QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
    std::optional<json::Object> root = parser_.parseObject(body);
    if (!root) failed("the reply is not a JSON object");
    complete(root ? &*root : nullptr);
}

bool ApiService::cutShort(const QNetworkReply& reply, qint64 received) {
    return ReplyEnd::of(reply).cutShort(received);
}

ApiService::Verdict ApiService::statusPolicy(int status) {
    MainState& state = core_.state();
    if (status == 401 || status == 403) {
        state.signedInUserId.reset();
        if (state.isSessionExpired) return Verdict::Reject;
        // The sign-in screen reads these itself (a 403 there offers the update).
        if (core_.router().currentRoute() == routes::signIn) return Verdict::Accept;
        session::forcedLogout(core_, status == 401 ? session::expiredMessage : session::updateMessage);
        return Verdict::Reject;
    }
    if (status == 302) return Verdict::Reject;
    return Verdict::Accept;
}

void ApiService::logUnreadable(const QString& path, const char* why, bool asDebug) {
    if (asDebug) {
        qCDebug(restLog) << "unreadable reply of" << path << ":" << why;
    } else {
        qCWarning(restLog) << "unreadable reply of" << path << ":" << why;
    }
}

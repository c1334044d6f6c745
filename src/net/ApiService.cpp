#include "net/ApiService.h"

#include <QDeadlineTimer>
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
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "net/ForcedLogout.h"
#include "net/calls/CallKinds.h"

Q_LOGGING_CATEGORY(restLog, "zoliq.rest", QtWarningMsg)

namespace {

// The most an announced length reserves at once: a server's word is not memory enough for any size.
constexpr qint64 reservedAtMostBytes = 64 * 1024 * 1024;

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

// Gateway statuses: a proxy in front of the server answered, whatever its body says; the server
// itself may or may not have carried the request out.
bool gatewayStatus(int status) { return status == 502 || status == 503 || status == 504; }

// The server's own reply: an object with its "meta", "data" and integer "statusCode".
bool isServerReply(json::Parser& parser, std::string_view bytes) {
    const std::optional<json::Object> root = parser.parseObject(bytes);
    if (!root) return false;
    try {
        return root->object("meta").has_value() && root->contains("data") && root->integer("statusCode").has_value();
    } catch (const json::ReadError&) {
        return false;
    }
}

// The server's text of a reply: its "message", else its meta's.
std::optional<QString> replyText(const json::Object& root) {
    const auto nonBlank = [](const std::optional<QString>& text) {
        return text && !text->trimmed().isEmpty() ? text : std::nullopt;
    };
    try {
        if (std::optional<QString> message = nonBlank(root.text("message"))) return message;
    } catch (const json::ReadError&) {
    }
    try {
        if (const std::optional<json::Object> meta = root.object("meta")) return nonBlank(meta->text("message"));
    } catch (const json::ReadError&) {
    }
    return std::nullopt;
}

// The envelope's own status, when the reply is in it.
std::optional<std::int64_t> envelopeStatus(const json::Object& root) {
    try {
        return root.integer("statusCode");
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

// An error that shows no connection carried the request: refused, no such host, no route, the TLS
// handshake failed, or a time-out (the REST client's own) before anything went out. Only with no byte
// of the request sent does it mean nothing was done.
bool neverConnected(const QNetworkReply& reply) {
    switch (reply.error()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            return true;
        case QNetworkReply::UnknownNetworkError:
            // The socket's own words for no route; any other failure of the socket may have written bytes.
            return reply.errorString().contains(QLatin1String("unreachable"), Qt::CaseInsensitive);
        default:
            return false;
    }
}

qint64 monotonicMs() { return QDeadlineTimer::current().deadline(); }

QUrl apiBase(const QUrl& server) {
    QString base = server.toString();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return QUrl(base + QStringLiteral("api/v1/"));
}

}  // namespace

struct ApiService::ArrivingBody {
    json::PaddedText text;
    LargeReplyWatcher watcher;
    BodyReadWatcher bodyReads;
    // The body goes into `text` as it arrives (it is known to be large).
    bool taking = false;
    // A small body is all in `text`, taken once its reply ended.
    bool whole = false;
    // A take is queued for a later turn.
    bool queued = false;
    // No room could be had for the body: the call ends as failed.
    bool failed = false;
    // The reply has finished with bytes still in it: runs once they are all taken.
    std::function<void()> whenWhole;
    // The buffer's size as the watcher was last told it.
    std::size_t sized = 0;

    // Whether the body goes into `text` as it arrives: once it is known to be large. A small one so far
    // is left in the reply.
    bool startTaking(QNetworkReply& reply) {
        if (taking) return true;
        bool announced = false;
        const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced && length >= offThreadReplyBytes) {
            // The one buffer of the body, made to its size (nothing moves while it fills), but never more
            // than is sane to hold on a server's word: past that it grows with what arrives.
            text.reserve(static_cast<std::size_t>(std::min(length, reservedAtMostBytes)));
            noteSize();
        } else if (reply.bytesAvailable() < offThreadReplyBytes) {
            return false;
        }
        taking = true;
        return true;
    }
    // Up to `most` bytes of what the reply holds; past a length that was not announced, or was wrong,
    // the buffer grows.
    void take(QNetworkReply& reply, qint64 most) {
        const qint64 piece = std::min(reply.bytesAvailable(), most);
        if (piece > 0) {
            const qint64 taken = reply.read(text.room(static_cast<std::size_t>(piece)), piece);
            if (bodyReads) bodyReads(taken);
            text.grow(static_cast<std::size_t>(std::max(taken, qint64{0})));
        }
        noteSize();
    }
    void noteSize() {
        if (watcher && text.capacity() != sized) watcher(LargeReplyStep::BufferSized, text.capacity());
        sized = text.capacity();
    }
    // On the reads' thread: what the reply holds, as it arrives once the body is known to be large, and
    // all of it once the reply has ended, a small body whole.
    void takeOnReadsThread(QNetworkReply& reply, bool ended) {
        if (failed) return;
        try {
            if (startTaking(reply)) {
                take(reply, reply.bytesAvailable());
            } else if (ended) {
                const QByteArray rest = reply.readAll();
                if (bodyReads) bodyReads(rest.size());
                text.append(std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())));
                whole = true;
            }
        } catch (const std::bad_alloc&) {
            // Whatever the server announced or sent, the program goes on: only this call fails.
            failed = true;
            text = json::PaddedText();
            if (!ended) reply.abort();
        }
    }
};

// What finishing a call reads of its reply.
struct ApiService::ReplyEnd {
    int status = 0;  // 0: no HTTP status came
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    QString path;
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::UnknownOperation;
    std::optional<qint64> announcedLength;
    bool chunked = false;

    static ReplyEnd of(const QNetworkReply& reply) {
        ReplyEnd ended;
        const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
        ended.status = status.isValid() ? status.toInt() : 0;
        ended.error = reply.error();
        ended.errorString = reply.errorString();
        ended.path = reply.url().path();
        ended.operation = reply.operation();
        bool announced = false;
        const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced) ended.announcedLength = length;
        ended.chunked = reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
        return ended;
    }
    // A connection closed short of the announced length may end the reply as if it were whole. The
    // length of a chunked reply says nothing of its size.
    bool cutShort(qint64 received) const { return announcedLength && !chunked && received < *announcedLength; }
};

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
      readers_(std::make_unique<QThreadPool>()) {
    readers_->setMaxThreadCount(2);
}

ApiService::~ApiService() {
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
        reply->setReadBufferSize(networkBufferBytes);
        connect(reply, &QNetworkReply::readyRead, this, [this, reply, arriving] { takeArrived(reply, arriving); });
    }
    const std::optional<callKinds::Call> write = sendsOnce ? std::optional(call) : std::nullopt;
    std::uint64_t writeId = 0;
    if (write) {
        writeId = ++lastWrite_;
        const QString description = std::exchange(nextDescription_, QString());
        emit writeStarted(writeId, description.isEmpty() ? write->name() : description);
    }
    // Whether any of the request reached the connection, from Qt's own account of it: a write that
    // failed before is the caller's usual failure, whatever error ended it.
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
                    if (writeId != 0) emit writeEnded(writeId);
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

void ApiService::sendOffThread(Method method, QNetworkRequest request, std::optional<nlohmann::ordered_json> body,
                               bool logRequestBody, const QString& path, std::shared_ptr<ArrivingBody> arriving,
                               Ended ended) {
    if (!readsThread_) {
        readsThread_ = std::make_unique<QThread>();
        readsThread_->setObjectName(QStringLiteral("REST reads"));
        readsHome_ = new QObject;
        readsHome_->moveToThread(readsThread_.get());
        // Its network access goes there, with the replies still on their way, as the thread ends.
        connect(readsThread_.get(), &QThread::finished, readsHome_, &QObject::deleteLater);
        readsThread_->start();
    }
    // The caller's completion stays on this thread; the reads' thread gets the request and the body's
    // buffer, and hands back what the reply ended with.
    const std::uint64_t id = ++lastOffThread_;
    offThread_.emplace(id, std::move(ended));
    QMetaObject::invokeMethod(
        readsHome_,
        [this, id, home = readsHome_, method, request = std::move(request), body = std::move(body), logRequestBody,
         path, arriving = std::move(arriving)] {
            auto* network = home->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
            if (!network) network = new QNetworkAccessManager(home);
            QNetworkReply* reply = transmit(*network, method, request, body, false, logRequestBody, path);
            // Taken as it arrives once it is known to be large; a small one stays there until it ends.
            reply->setReadBufferSize(networkBufferBytes);
            connect(reply, &QNetworkReply::readyRead, reply,
                    [reply, arriving] { arriving->takeOnReadsThread(*reply, false); });
            connect(reply, &QNetworkReply::finished, reply, [this, id, reply, arriving] {
                arriving->takeOnReadsThread(*reply, true);
                ReplyEnd replyEnd = ReplyEnd::of(*reply);
                reply->deleteLater();
                QMetaObject::invokeMethod(
                    this,
                    [this, id, replyEnd = std::move(replyEnd), arriving] { endOffThread(id, replyEnd, arriving); },
                    Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

void ApiService::endOffThread(std::uint64_t id, const ReplyEnd& ended, const std::shared_ptr<ArrivingBody>& body) {
    const auto found = offThread_.find(id);
    if (found == offThread_.end()) return;
    const Ended end = std::move(found->second);
    offThread_.erase(found);
    end(ended, *body);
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
    // A reply for a session that has ended leaves the current one alone.
    if (generation != core_.state().sessionGeneration) return;
    if (write) {
        finishWrite(reply, context, completion, options, arriving, *write, sent);
        return;
    }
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
        readOffThread(std::move(text), generation, context, completion, arriving->watcher);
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

void ApiService::finishWrite(QNetworkReply* reply, const QPointer<QObject>& context, const Completion& completion,
                             const CallOptions& options, ArrivingBody* arriving, const callKinds::Call& write,
                             bool sent) {
    const auto failed = [&](const auto& why) {
        if (options.logFailure) qCDebug(restLog) << reply->url().path() << "failed:" << why;
    };
    // Ended without the server's word: what it changed may or may not be on the server, which the trader
    // is told and the screens that show it hear of.
    const auto unknown = [&](const auto& why) {
        failed(why);
        utilities::showErrorToast(unknownOutcomeText(write));
        completeWrite(write, WriteOutcome::Unknown, context, completion, nullptr);
        emit writeOutcomeUnknown(write.path(), write.touches());
    };

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    qCDebug(restLog) << reply->operation() << reply->url().path() << status;
    if (arriving && arriving->failed) {
        unknown("no room for the reply");
        return;
    }
    if (status == 0) {
        // A wrong "nothing was done" invites a second order: only an error that shows no connection
        // carried the request, with none of it written, says so.
        if (!sent && neverConnected(*reply)) {
            failed(reply->errorString());
            utilities::showErrorToast(notSentText(write));
            completeWrite(write, WriteOutcome::NotSent, context, completion, nullptr);
        } else {
            unknown(reply->errorString());
        }
        return;
    }
    if (options.onArrival) options.onArrival();
    if (status == 302) {
        unknown("redirected");
        return;
    }
    const std::uint64_t generation = core_.state().sessionGeneration;
    if (statusPolicy(status) == Verdict::Reject) {
        failed(status);
        // The forced logout tells the trader; the screen that asked is gone with its session.
        if (generation == core_.state().sessionGeneration)
            completeWrite(write, WriteOutcome::Refused, context, completion, nullptr);
        return;
    }
    if (reply->error() > QNetworkReply::NoError && reply->error() <= QNetworkReply::UnknownNetworkError) {
        unknown(QStringLiteral("the reply broke off: ") + reply->errorString());
        return;
    }
    QByteArray whole;
    std::string_view bytes;
    if (arriving && arriving->taking) {
        bytes = arriving->text.view();
    } else {
        whole = reply->readAll();
        if (arriving && arriving->bodyReads) arriving->bodyReads(whole.size());
        bytes = std::string_view(whole.constData(), static_cast<std::size_t>(whole.size()));
    }
    if (cutShort(*reply, static_cast<qint64>(bytes.size()))) {
        unknown("the reply was cut short");
        return;
    }
    // A gateway's answer, or a server error not in the server's envelope, may come after the server
    // acted all the same; the server's own refusal is a reply.
    if (status >= 500 && (gatewayStatus(status) || !isServerReply(parser_, bytes))) {
        unknown(status);
        return;
    }
    if (options.logReplyBody)
        qCDebug(restLog).noquote() << reply->url().path()
                                   << QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    std::optional<json::Object> root = parser_.parseObject(bytes);
    const std::optional<std::int64_t> code = root ? envelopeStatus(*root) : std::nullopt;
    if (!code) {
        unknown("the reply is not in the server's envelope");
        return;
    }
    if (*code != 200) {
        failed(*code);
        utilities::showErrorToast(replyText(*root).value_or(refusedText(*code)));
        completeWrite(write, WriteOutcome::Refused, context, completion, &*root);
        return;
    }
    completeWrite(write, WriteOutcome::Done, context, completion, &*root);
}

bool ApiService::refuseBusy(const callKinds::Call& call, QObject* context, const Completion& completion,
                            const CallOptions& options) {
    const WritesInFlight& registry = core_.writesInFlight();
    QStringList busy;
    for (const QString& record : options.records)
        if (registry.isBusy(record)) busy.push_back(record);
    if (busy.isEmpty()) return false;
    nextDescription_.clear();
    // Told once for a burst (a key's auto-repeat, the second click of a double click), not per press.
    const qint64 now = monotonicMs();
    bool quiet = false;
    for (const QString& record : busy) {
        const auto told = busyToldAt_.constFind(record);
        if (told != busyToldAt_.cend() && now - *told < busyToldQuietMs) quiet = true;
    }
    // Quiet counts from the word, not from the last press: a steady pressing hears it every 2 s.
    if (!quiet) {
        for (const QString& record : busy) busyToldAt_.insert(record, now);
        utilities::showWarningToast(busyText(busy.front()));
    }
    // Ends as a call does, on a later turn: the caller's busy states are set by the time it runs.
    ++inFlight_;
    const std::uint64_t generation = core_.state().sessionGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, call, generation, guard = QPointer<QObject>(context), completion] {
            --inFlight_;
            if (generation != core_.state().sessionGeneration) return;
            completeWrite(call, WriteOutcome::Busy, guard, completion, nullptr);
        },
        Qt::QueuedConnection);
    return true;
}

void ApiService::completeWrite(const callKinds::Call& write, WriteOutcome outcome, const QPointer<QObject>& context,
                               const Completion& completion, const json::Object* root) {
    const std::optional<WriteOutcome> previous = std::exchange(writeOutcome_, outcome);
    std::optional<utilities::ErrorToastsTold> told;
    if (outcome != WriteOutcome::Done) told.emplace();
    // A success nobody else can tell: its window is gone, or its reply does not read into its record.
    const auto tellDone = [&] {
        utilities::showDoneToast(root ? replyText(*root) : std::nullopt, write.doneText());
        if (!told) told.emplace();
    };
    if (!context) {
        if (outcome == WriteOutcome::Done) tellDone();
    } else if (completion.handler) {
        completion.handler(root);
    } else {
        std::shared_ptr<void> value = completion.read(root);
        if (!value && outcome == WriteOutcome::Done) tellDone();
        completion.deliver(std::move(value));
    }
    writeOutcome_ = previous;
}

void ApiService::readOffThread(json::PaddedText body, std::uint64_t generation, const QPointer<QObject>& context,
                               const Completion& completion, LargeReplyWatcher watcher) {
    // The delivery and what it holds stay on this thread; only the reader (which keeps nothing of the
    // caller) goes to the worker. Counted as in flight until delivered.
    const std::uint64_t id = ++lastRead_;
    pendingReads_.emplace(id, PendingRead{generation, context, completion.deliver});
    ++inFlight_;
    // Shared only to be carried by a copyable job; the worker alone uses it.
    auto text = std::make_shared<json::PaddedText>(std::move(body));
    readers_->start([this, id, text, readText = completion.readText, watcher = std::move(watcher)] {
        if (watcher) watcher(LargeReplyStep::ReadStarted, text->size());
        std::shared_ptr<void> value = readText(*text, watcher);
        if (watcher) watcher(LargeReplyStep::ReadDone, 0);
        // Queued to this service, whose destruction waits for this job first.
        QMetaObject::invokeMethod(
            this, [this, id, value = std::move(value)] { deliverRead(id, value); }, Qt::QueuedConnection);
    });
}

std::shared_ptr<void> ApiService::readReleasing(json::PaddedText& text, const Reader& read, const QString& path,
                                                bool logFailure, const LargeReplyWatcher& watcher) {
    // The views into the document end with its parser, before the value leaves this function.
    json::Parser parser;
    std::optional<json::Object> root = parser.parseObject(text);
    // The document holds all it needs: the text and the parser's working memory go before the
    // records are made, which keeps the peak of a large reply down.
    parser.dropWorkspace();
    freeText(text, watcher);
    if (!root && logFailure) qCDebug(restLog) << path << "failed: the reply is not a JSON object";
    return read(root ? &*root : nullptr);
}

void ApiService::freeText(json::PaddedText& text, const LargeReplyWatcher& watcher) {
    const std::size_t bytes = text.capacity();
    text.release();
    if (watcher) watcher(LargeReplyStep::BufferFreed, bytes);
}

void ApiService::deliverRead(std::uint64_t id, const std::shared_ptr<void>& value) {
    const auto found = pendingReads_.find(id);
    if (found == pendingReads_.end()) return;
    PendingRead pending = std::move(found->second);
    pendingReads_.erase(found);
    --inFlight_;
    if (pending.generation != core_.state().sessionGeneration || !pending.context) return;
    pending.deliver(value);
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

void ApiService::describeNextWrite(const QString& description) {
    nextDescription_ = description;
    QMetaObject::invokeMethod(
        this, [this] { nextDescription_.clear(); }, Qt::QueuedConnection);
}

QString ApiService::unknownOutcomeText(const callKinds::Call& write) {
    return write.name() + QStringLiteral(": ") + unknownOutcomeMessage;
}

QString ApiService::notSentText(const callKinds::Call& write) {
    return write.name() + QLatin1Char(' ') + notSentMessage;
}

QString ApiService::refusedText(std::int64_t statusCode) {
    return QStringLiteral("Refused by the server (code %1).").arg(statusCode);
}

QString ApiService::busyText(const QString& record) {
    return QStringLiteral("A request on this %1 is still on its way.").arg(writeRecords::kind(record));
}

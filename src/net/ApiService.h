#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "model/Json.h"
#include "net/HeldReplyText.h"
#include "net/calls/CallKinds.h"

class AppCore;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QThread;
class QThreadPool;
class QTimer;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// What the trader reads of a write beyond its declaration, passed by the caller with the call.
struct WriteWords {
    // What it is called while it is on its way ("Buy 100 GOLD DEC"); empty: its declared name.
    QString description;
    // The program's own sentence after the server's text when it is done ("Sent for 9 of 10 orders.").
    QString doneNote;
    // The colour of its success (an order's side); none: the usual.
    std::optional<QColor> doneColor;
};

// What a few calls do beyond the common contract.
struct ApiCallOptions {
    // Runs as soon as a reply of this session arrives, before it is read.
    std::function<void()> onArrival;
    // Debug output: the reply body, the request body (never for calls that carry a password),
    // why the call failed.
    bool logReplyBody = false;
    bool logRequestBody = false;
    bool logFailure = false;
    // The records a write changes (writeRecords): busy in the registry of writes in flight from its send
    // until its call ends, whatever the outcome. A write on a record already busy is not sent.
    QStringList records;
    // What a write is called on its way and what its success adds.
    WriteWords words;
};

// The one REST client of a run: base address, headers rebuilt before every call, time-outs, and
// the status policy that turns an expired session (401) or an outdated version (403) into a forced
// logout. Calls never block; each completion runs on the UI thread, only while its context lives
// and only for the session that sent it. How a write ends and what it says is in ApiWriteOutcomes.cpp,
// the reads' own thread and the reading of large replies in ApiReadsThread.cpp.
class ApiService : public QObject {
    Q_OBJECT
public:
    // The client of the current run, created at first use.
    static ApiService& shared();

    // How a write ended, as the API layer told it: the server's reply in its envelope, 200 (done) or not
    // (refused); no byte of it sent (not sent); anything else without the server's word (unknown: a reply
    // dropped, cut short, timed out, redirected, not JSON, or a gateway's); or never sent because a write
    // on one of its records was still on its way (busy).
    enum class WriteOutcome { Done, Refused, NotSent, Unknown, Busy };

    // What the trader reads of each end the API layer tells; a write is named as it is declared.
    static inline const QString unknownOutcomeMessage =
        QStringLiteral("no reply from the server. It may have been carried out: check before sending it again.");
    static inline const QString emptyReplyMessage =
        QStringLiteral("an empty reply from the server. It may have been carried out: check before sending it again.");
    static inline const QString notSentMessage =
        QStringLiteral("not sent: the server could not be reached. Nothing was done.");
    static QString unknownOutcomeText(const callKinds::Call& write);
    // A 200 (or any status) without a byte of body: an answer came, but not the server's word.
    static QString emptyReplyText(const callKinds::Call& write);
    static QString notSentText(const callKinds::Call& write);
    // Refused for want of a session: it ended (signed out, or the server ended it) while the write was out.
    static QString sessionEndedText(const callKinds::Call& write);
    // A refusal without a text of the server's own.
    static QString refusedText(std::int64_t statusCode);
    // What a done write says, one rule for every write and caller: the server's text (else the declared
    // success text), then the caller's note as a sentence of its own.
    static QString doneText(const callKinds::Call& write, const std::optional<QString>& serverText,
                            const QString& note);
    // A write refused because one on the same record is on its way.
    static QString busyText(const QString& record);
    // How long a record's busy refusal stays quiet after it was told.
    static constexpr int busyToldQuietMs = 2000;

    explicit ApiService(AppCore& core);
    ~ApiService() override;

    // Writes sent and not yet ended: what a sign-out or closing the program asks about first.
    int writesOnTheirWay() const { return writesOut_; }

    // Base address followed by the path; a slash that ends one and begins the other counts once.
    QUrl urlFor(const QString& path) const;

    // The header set of a call made now: token and user id are read at this moment.
    HeaderList headers() const;

    enum class Method { Get, Post };

    using CallOptions = ApiCallOptions;

    // A completion that gets the reply's root object, or nothing on any failure. The object is only
    // valid during the call.
    using RootHandler = std::function<void(const json::Object* root)>;

    void send(Method method, const callKinds::Call& call, std::optional<nlohmann::ordered_json> body, QObject* context,
              RootHandler handler, CallOptions options = {});

    // Sends and reads the reply as R; nothing on any failure, a bad field included. A read is sent
    // from a thread of its own, which takes its reply off the network, so no byte of it passes through
    // the UI thread (a day's list handed over there is one long event); a write is sent from the UI
    // thread, its reply taken as it arrives, at most arrivalPieceBytes in one event. A reply of
    // offThreadReplyBytes or more is parsed and read on a worker thread, so a large list never stalls
    // the UI; `done` still runs on the UI thread, under the same conditions.
    template <class R>
    void call(Method method, const callKinds::Call& call, std::optional<nlohmann::ordered_json> body, QObject* context,
              std::function<void(std::optional<R>)> done, CallOptions options = {}) {
        const QString& path = call.path();
        const bool logFailure = options.logFailure;
        Reader read = [path, logFailure](const json::Object* root) -> std::shared_ptr<void> {
            if (!root) return nullptr;
            std::optional<R> reply = readReply<R>(*root, path, logFailure);
            return reply ? std::make_shared<R>(std::move(*reply)) : nullptr;
        };
        TextReader readText = [read, path, logFailure](json::PaddedText& text, const LargeReplyWatcher& watcher) {
            return readLarge<R>(text, read, path, logFailure, watcher);
        };
        Deliver deliver = [done = std::move(done)](std::shared_ptr<void> value) {
            std::optional<R> reply;
            if (value) reply.emplace(std::move(*static_cast<R*>(value.get())));
            done(std::move(reply));
        };
        sendReading(method, call, std::move(body), context,
                    {{}, std::move(read), std::move(readText), std::move(deliver)}, std::move(options));
    }

    static constexpr qsizetype offThreadReplyBytes = 512 * 1024;
    static constexpr qsizetype arrivalPieceBytes = 1024 * 1024;
    // What the network may hold of a large reply that has not been taken yet: it waits to read more
    // from the connection, so the body is held about once, in the buffer it is taken into.
    static constexpr qsizetype networkBufferBytes = 2 * arrivalPieceBytes;

    // The steps of a large reply, with a size in bytes, for a measurement or a test to follow:
    // the buffer the body goes into, whenever its size is set (from the announced length, or grown
    // when none or a wrong one came); the body whole in it; its read on a worker starting and done
    // (the value made); the buffer freed; and a read's taking off the network paused while the text
    // of large replies held is at its bound (Settings::heldReplyTextBytes), and resumed, with the text
    // held then. The buffer's sizes and the pauses come on the thread that takes the body (a read's
    // own, see call()), the read steps on the worker's.
    enum class LargeReplyStep {
        BufferSized,
        BodyWhole,
        ReadStarted,
        ReadDone,
        BufferFreed,
        ReadingPaused,
        ReadingResumed
    };
    using LargeReplyWatcher = std::function<void(LargeReplyStep step, std::size_t bytes)>;
    // One watcher at a time; an empty one stops watching. Replies already on their way keep the one
    // they started with.
    void watchLargeReplies(LargeReplyWatcher watcher) { watcher_ = std::move(watcher); }

    // Each take of a reply's bytes off the network, with how many, for a test to follow: called on the
    // thread that takes them. An empty one stops watching; replies on their way keep the one they
    // started with.
    using BodyReadWatcher = std::function<void(qint64 bytes)>;
    void watchBodyReads(BodyReadWatcher watcher) { bodyReadWatcher_ = std::move(watcher); }

    int inFlight() const { return inFlight_; }

    // Each call as it is sent, with its declaration, for a test to follow; an empty one stops watching.
    using CallWatcher = std::function<void(Method method, const callKinds::Call& call)>;
    void watchCalls(CallWatcher watcher) { callWatcher_ = std::move(watcher); }
    // For tests: what every call of the run, whatever its client, passes before anything else; a call it
    // refuses is neither sent nor ended. Gives back the check it replaces; the program sets none.
    using CallCheck = std::function<bool(const callKinds::Call& call)>;
    static CallCheck checkCalls(CallCheck check);

    // While the completion of a write runs: how it ended. Nothing for a read, or outside a completion.
    std::optional<WriteOutcome> writeOutcome() const { return writeOutcome_; }
    // While the completion of a done write runs: its success says nothing more, because the change shows
    // itself on screen (a watch row that appears or leaves, a chat message that comes back) or the reply
    // says it was not done after all. Otherwise the API layer tells it once the completion returns.
    void leaveDoneUntold();

    // True when the address is the REST server's own scheme, host and port: the only place the
    // session headers go.
    bool sameOrigin(const QUrl& url) const;

    // The status policy for a reply from the REST server that did not come through send() (a
    // download): false when the reply is refused; a 401 or 403 may end the session.
    bool acceptsStatus(int status) { return statusPolicy(status) == Verdict::Accept; }

    // Reads a parsed reply (or none) into a value; safe on any thread.
    using Reader = std::function<std::shared_ptr<void>(const json::Object* root)>;

    // What the worker does with a large reply of other shapes: parse it, free the text and the
    // parser's working memory, then read the record from the document alone. Any thread, any size;
    // the text is empty after.
    static std::shared_ptr<void> readReleasing(json::PaddedText& text, const Reader& read, const QString& path = {},
                                               bool logFailure = false, const LargeReplyWatcher& watcher = {});

    // What the worker does with a large reply: a list reply is read a slice of rows at a time, its
    // text freed once every row is made; any other shape (or a text that does not cut into slices) as
    // readReleasing does. The same outcome either way; the text is empty after.
    template <class R>
    static std::shared_ptr<void> readLarge(json::PaddedText& text, const Reader& read, const QString& path = {},
                                           bool logFailure = false, const LargeReplyWatcher& watcher = {}) {
        if constexpr (requires {
                          typename R::Row;
                          R::listKey;
                      }) {
            if (std::optional<std::shared_ptr<void>> value = readInSlices<R>(text, path, logFailure)) {
                freeText(text, watcher);
                return std::move(*value);
            }
        }
        return readReleasing(text, read, path, logFailure, watcher);
    }

signals:
    // A write went out (`id` unique in the run) and its outcome has been told, whatever it was.
    void writeStarted(std::uint64_t id, const QString& description);
    void writeEnded(std::uint64_t id);

    // A write of this session ended without a reply of the server's own (dropped, cut short, timed out,
    // or answered by a gateway), after its completion ran: what it changed may or may not be on the
    // server. `touches` as the call declares them.
    void writeOutcomeUnknown(const QString& path, callKinds::Touches touches);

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
    static void freeText(json::PaddedText& text, const LargeReplyWatcher& watcher);

    // The reply read a slice of its rows at a time: the value (null when it does not read), or nothing
    // when the text does not cut into slices, for a whole parse to decide.
    template <class R>
    static std::optional<std::shared_ptr<void>> readInSlices(json::PaddedText& text, const QString& path,
                                                             bool logFailure) {
        json::ListSlices slices;
        if (!slices.open(text, R::listKey)) return std::nullopt;
        slices.releaseAsRead();
        const std::optional<json::Object> rest = slices.rest();
        if (!rest) return std::nullopt;
        std::optional<R> reply = readReply<R>(*rest, path, logFailure);
        if (!reply) return std::shared_ptr<void>();
        // Made to measure: a list that grew as it filled would hold its rows up to twice while it moves
        // them.
        reply->data.reserve(slices.itemCount());
        try {
            // What was read of the text is gone: a slice that does not parse leaves nothing to read whole.
            if (!slices.template appendItems<typename R::Row>(reply->data, R::listKey)) {
                logUnreadable(path, "a slice of its list is not JSON", logFailure);
                return std::shared_ptr<void>();
            }
        } catch (const json::ReadError& e) {
            logUnreadable(path, e.what(), logFailure);
            return std::shared_ptr<void>();
        }
        return std::shared_ptr<void>(std::make_shared<R>(std::move(*reply)));
    }

    // Hands the value read (null on any failure) to the caller, on the UI thread.
    using Deliver = std::function<void(std::shared_ptr<void> value)>;
    // Reads a large reply's text, on a worker.
    using TextReader = std::function<std::shared_ptr<void>(json::PaddedText& text, const LargeReplyWatcher& watcher)>;
    // Either a handler of the parsed root (always on the UI thread) or readers with their delivery.
    struct Completion {
        RootHandler handler;
        Reader read;
        TextReader readText;
        Deliver deliver;
    };

    static CallCheck& callCheck();
    void sendReading(Method method, const callKinds::Call& call, std::optional<nlohmann::ordered_json> body,
                     QObject* context, Completion completion, CallOptions options);
    // Sends on `network`, from the thread it lives on: a GET follows redirects within the server, a
    // write's body goes out once.
    QNetworkReply* transmit(QNetworkAccessManager& network, Method method, QNetworkRequest request,
                            const std::optional<nlohmann::ordered_json>& body, bool sendsOnce, bool logRequestBody,
                            const QString& path) const;
    // The body of a reply read off the UI thread, taken as it arrives once it is known to be large.
    struct ArrivingBody;
    // What finishing a call reads of its reply, taken on the thread the reply lives on.
    struct ReplyEnd;
    // Runs on the UI thread once a read sent from the reads' thread has ended, its body taken.
    using Ended = std::function<void(const ReplyEnd& ended, ArrivingBody& body)>;
    void sendOffThread(Method method, QNetworkRequest request, std::optional<nlohmann::ordered_json> body,
                       bool logRequestBody, const QString& path, std::shared_ptr<ArrivingBody> arriving, Ended ended);
    void endOffThread(std::uint64_t id, const ReplyEnd& ended, const std::shared_ptr<ArrivingBody>& body);
    void takeArrived(QNetworkReply* reply, const std::shared_ptr<ArrivingBody>& body);
    // On the reads' thread: takes what the reply holds, or pauses it (its time-out stopped) while the
    // text held has no room for it.
    void takeOffNetwork(QNetworkReply* reply, const std::shared_ptr<ArrivingBody>& body, QTimer* quiet, bool ended);
    // On the reads' thread, once a reply's text left the line: the paused ones try again.
    void resumeReads();
    // The text's place in the line goes with it and leaves once the value made of it is delivered.
    void readOffThread(json::PaddedText body, std::shared_ptr<HeldReplyText::Place> place, std::uint64_t generation,
                       const QPointer<QObject>& context, const Completion& completion, LargeReplyWatcher watcher);
    void deliverRead(std::uint64_t id, const std::shared_ptr<void>& value);
    // Hands the memory the allocator holds free back to the system, on a worker.
    void giveBackFreedMemory();

    struct PendingRead {
        std::uint64_t generation = 0;
        QPointer<QObject> context;
        Deliver deliver;
        // Its text's place in the line of large replies, left once the value is delivered.
        std::shared_ptr<HeldReplyText::Place> place;
    };

    enum class Verdict { Accept, Reject };
    Verdict statusPolicy(int status);
    // `write`: a call sent once, none for one that may go twice; `sent`: some of its request reached the
    // connection.
    void finish(QNetworkReply* reply, std::uint64_t generation, const QPointer<QObject>& context,
                const Completion& completion, const CallOptions& options, ArrivingBody* arriving,
                const std::optional<callKinds::Call>& write, bool sent);
    // A read's end; `reply` is null for one sent from the reads' thread, whose body is all in `arriving`.
    void finishRead(const ReplyEnd& ended, std::uint64_t generation, const QPointer<QObject>& context,
                    const Completion& completion, const CallOptions& options, ArrivingBody* arriving,
                    QNetworkReply* reply);
    // `sessionEnded`: the write's session ended while it was out; its end is told, heard through the mute
    // of a sign-out, and nothing of the session that stands now is touched.
    void finishWrite(QNetworkReply* reply, const QPointer<QObject>& context, const Completion& completion,
                     const CallOptions& options, ArrivingBody* arriving, const callKinds::Call& write, bool sent,
                     bool sessionEnded);
    // Fewer bytes than the reply announced (a connection closed early ends it as if whole).
    static bool cutShort(const QNetworkReply& reply, qint64 received);
    // A write whose records are busy: told (at most once a record in busyToldQuietMs) and ended as busy
    // on a later turn, unsent. False when none of its records is busy.
    bool refuseBusy(const callKinds::Call& call, QObject* context, const Completion& completion,
                    const CallOptions& options);
    // The caller's completion as a write ended: `outcome` readable meanwhile, and an error toast of the
    // caller's reported (utilities::WriteEndTold) when this layer told the end. A done write is told here
    // after the completion, whether its caller is there or gone, unless the completion left it untold.
    void completeWrite(const callKinds::Call& write, WriteOutcome outcome, const QPointer<QObject>& context,
                       const Completion& completion, const CallOptions& options, const json::Object* root);

    AppCore& core_;
    QUrl base_;
    json::Parser parser_;
    int inFlight_ = 0;
    std::optional<WriteOutcome> writeOutcome_;
    // The completion running left its done write untold.
    bool doneUntold_ = false;
    std::uint64_t lastWrite_ = 0;
    int writesOut_ = 0;
    // When each record's busy refusal was last told, in ms of the run's monotonic clock.
    QHash<QString, qint64> busyToldAt_;
    std::uint64_t lastRead_ = 0;
    std::unordered_map<std::uint64_t, PendingRead> pendingReads_;
    LargeReplyWatcher watcher_;
    BodyReadWatcher bodyReadWatcher_;
    CallWatcher callWatcher_;
    // The reads sent from their own thread, by id, until they end.
    std::uint64_t lastOffThread_ = 0;
    std::unordered_map<std::uint64_t, Ended> offThread_;
    // The reads' thread, made at the first read, and the object living there that owns its network access.
    std::unique_ptr<QThread> readsThread_;
    QObject* readsHome_ = nullptr;
    // Made there at the first read and kept, so no read looks for it; used on the reads' thread alone.
    QNetworkAccessManager* readsNetwork_ = nullptr;
    // The large reads held, bounded; the reads waiting for room, by body (reads' thread alone).
    std::shared_ptr<HeldReplyText> heldText_;
    std::unordered_map<const void*, std::function<void()>> pausedReads_;
    // A hand-back of freed memory is queued for the readers.
    std::atomic<bool> trimQueued_{false};
    // Last, so it is the first to go: its destruction waits for the reads still running, whose
    // deliveries this object then drops.
    std::unique_ptr<QThreadPool> readers_;
};

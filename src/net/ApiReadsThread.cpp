#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <utility>

#include "core/AppCore.h"
#include "net/ApiReplyParts.h"
#include "net/ApiService.h"

// The reads' own thread, which sends each read and takes its reply off the network, and the workers
// that read a large reply: no long body passes through the UI thread.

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
    // Timed there rather than by Qt, whose clock would run on while the reply waits for room.
    const int timeoutMs = request.transferTimeout();
    request.setTransferTimeout(0);
    arriving->line = heldText_;
    QMetaObject::invokeMethod(
        readsHome_,
        [this, id, home = readsHome_, method, request = std::move(request), body = std::move(body), logRequestBody,
         path, arriving = std::move(arriving), timeoutMs] {
            if (!readsNetwork_) readsNetwork_ = new QNetworkAccessManager(home);
            QNetworkReply* reply = transmit(*readsNetwork_, method, request, body, false, logRequestBody, path);
            // Taken as it arrives once it is known to be large; a small one stays there until it ends.
            boundNetworkBuffer(*reply);
            // Ends the reply once nothing moved for the time-out, as Qt's would, never while it waits.
            QTimer* quiet = nullptr;
            if (timeoutMs > 0) {
                quiet = new QTimer(reply);
                quiet->setSingleShot(true);
                quiet->setInterval(timeoutMs);
                connect(quiet, &QTimer::timeout, reply, &QNetworkReply::abort);
                const auto moved = [arriving, quiet] {
                    if (!arriving->paused) quiet->start();
                };
                connect(reply, &QNetworkReply::downloadProgress, quiet, moved);
                connect(reply, &QNetworkReply::uploadProgress, quiet, moved);
                quiet->start();
            }
            connect(reply, &QNetworkReply::readyRead, reply,
                    [this, reply, arriving, quiet] { takeOffNetwork(reply, arriving, quiet, false); });
            connect(reply, &QNetworkReply::finished, reply, [this, id, reply, arriving, quiet] {
                takeOffNetwork(reply, arriving, quiet, true);
                pausedReads_.erase(arriving.get());
                if (quiet) quiet->stop();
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

void ApiService::takeOffNetwork(QNetworkReply* reply, const std::shared_ptr<ArrivingBody>& body, QTimer* quiet,
                                bool ended) {
    const bool waited = body->paused;
    body->takeOnReadsThread(*reply, ended);
    // Tried again when a reply leaves the line.
    const auto wait = [&] {
        pausedReads_.insert_or_assign(body.get(), [this, reply = QPointer<QNetworkReply>(reply), body, quiet] {
            if (reply) takeOffNetwork(reply, body, quiet, false);
        });
    };
    if (body->paused == waited) {
        if (body->paused) wait();
        return;
    }
    if (body->watcher)
        body->watcher(body->paused ? LargeReplyStep::ReadingPaused : LargeReplyStep::ReadingResumed, heldText_->held());
    if (body->paused) {
        if (quiet) quiet->stop();
        wait();
    } else {
        if (quiet && !ended) quiet->start();
        pausedReads_.erase(body.get());
    }
}

void ApiService::resumeReads() {
    // Each tries again; one still without room waits on.
    const auto paused = std::exchange(pausedReads_, {});
    for (const auto& [body, resume] : paused) resume();
}

void ApiService::ArrivingBody::takeOnReadsThread(QNetworkReply& reply, bool ended) {
    if (failed) return;
    try {
        if (startTaking(reply)) {
            // It counts for what it announced from the start, so a long one waits before its first byte
            // while others are held.
            if (!place && line) {
                place = line->enter();
                place->hold(std::max(text.size(), announcedBytes));
            }
            // What is left once the reply ended is all in its buffer already (at most networkBufferBytes).
            paused = !ended && place && !place->mayTake();
            if (paused) return;
            take(reply, reply.bytesAvailable());
            if (place) place->hold(std::max(text.size(), announcedBytes));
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
        place.reset();
        paused = false;
        if (!ended) reply.abort();
    }
}

void ApiService::readOffThread(json::PaddedText body, std::shared_ptr<HeldReplyText::Place> place,
                               std::uint64_t generation, const QPointer<QObject>& context, const Completion& completion,
                               LargeReplyWatcher watcher) {
    // The delivery and what it holds stay on this thread; only the reader (which keeps nothing of the
    // caller) goes to the worker. Counted as in flight until delivered, and held in the line of large
    // replies until then: the rows it makes count as its text did, until the list they replace is gone.
    const std::uint64_t id = ++lastRead_;
    pendingReads_.emplace(id, PendingRead{generation, context, completion.deliver, std::move(place)});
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
    if (pending.generation == core_.state().sessionGeneration && pending.context) pending.deliver(value);
    // A reply waiting for room may come.
    pending.place.reset();
    giveBackFreedMemory();
}

void ApiService::giveBackFreedMemory() {
#if defined(__GLIBC__)
    // A large read's parse, and the list its rows replace, leave their memory free in the allocator's
    // arenas, one a thread, which keep it: over a long day that is as much again as the lists. It goes
    // back to the system once the list shown has taken its rows, off this thread.
    if (trimQueued_.exchange(true)) return;
    readers_->start([this] {
        trimQueued_ = false;
        ::malloc_trim(0);
    });
#endif
}

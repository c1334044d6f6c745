#pragma once

// What the API layer's files share of a reply on its way: the body as it arrives and what its end
// reads. Included by the API layer's sources only.

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <functional>
#include <optional>

#include "net/ApiService.h"

Q_DECLARE_LOGGING_CATEGORY(restLog)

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
    // On the reads' thread: the line of large replies' text it joins once known to be large, its place
    // there, and whether it waits for room (unread on the connection, its time-out stopped).
    std::shared_ptr<HeldReplyText> line;
    std::shared_ptr<HeldReplyText::Place> place;
    // The length the server announced for a large body, 0 when none.
    std::size_t announcedBytes = 0;
    bool paused = false;
    // The most an announced length reserves at once: a server's word is not memory enough for any size.
    static constexpr qint64 reservedAtMostBytes = 64 * 1024 * 1024;

    // Whether the body goes into `text` as it arrives: once it is known to be large. A small one so far
    // is left in the reply.
    bool startTaking(QNetworkReply& reply) {
        if (taking) return true;
        bool announced = false;
        const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced && length >= offThreadReplyBytes) {
            announcedBytes = static_cast<std::size_t>(length);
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
    // On the reads' thread: what the reply holds, as it arrives once the body is known to be large while
    // the line has room for it (else it pauses), and all of it once the reply has ended, a small body
    // whole.
    void takeOnReadsThread(QNetworkReply& reply, bool ended);
};

// What the network may hold of a reply not yet taken: past it the reply waits on its connection. Qt keeps
// no bound set on a request with a body before that request starts (it starts a turn later, once its
// body is buffered), and then holds all the server sends: it is set again as soon as it has started,
// before any of the reply can come, and once more when the request has gone.
inline void boundNetworkBuffer(QNetworkReply& reply) {
    const auto bound = [r = &reply] { r->setReadBufferSize(ApiService::networkBufferBytes); };
    bound();
    QMetaObject::invokeMethod(&reply, bound, Qt::QueuedConnection);
    QObject::connect(&reply, &QNetworkReply::requestSent, &reply, bound);
}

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

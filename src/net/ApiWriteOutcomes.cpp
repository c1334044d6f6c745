#include <QDeadlineTimer>
#include <QPointer>
#include <utility>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "net/ApiReplyParts.h"
#include "net/ApiService.h"
#include "net/calls/CallKinds.h"

// How a write ends, and what the trader reads of it: done, refused, not sent, not known, or busy.

namespace {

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

}  // namespace

void ApiService::finishWrite(QNetworkReply* reply, const QPointer<QObject>& context, const Completion& completion,
                             const CallOptions& options, ArrivingBody* arriving, const callKinds::Call& write,
                             bool sent, bool sessionEnded) {
    std::optional<utilities::HeardThroughMute> heard;
    if (sessionEnded) heard.emplace();
    const auto failed = [&](const auto& why) {
        if (options.logFailure) qCDebug(restLog) << reply->url().path() << "failed:" << why;
    };
    // Ended without the server's word: what it changed may or may not be on the server, which the trader
    // is told and the screens that show it hear of.
    const auto unknown = [&](const auto& why, bool emptyReply = false) {
        failed(why);
        utilities::showErrorToast(emptyReply ? emptyReplyText(write) : unknownOutcomeText(write));
        completeWrite(write, WriteOutcome::Unknown, context, completion, options, nullptr);
        // The lists of a session that has ended are gone; the one that stands loads its own.
        if (!sessionEnded) emit writeOutcomeUnknown(write.path(), write.touches());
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
            completeWrite(write, WriteOutcome::NotSent, context, completion, options, nullptr);
        } else {
            unknown(reply->errorString());
        }
        return;
    }
    if (options.onArrival && !sessionEnded) options.onArrival();
    if (status == 302) {
        unknown("redirected");
        return;
    }
    // A refusal for want of a session. The policy (a forced logout) is for the session that stands only.
    const std::uint64_t generation = core_.state().sessionGeneration;
    if (sessionEnded ? status == 401 || status == 403 : statusPolicy(status) == Verdict::Reject) {
        failed(status);
        // The forced logout says the session ended; this says what became of the write, as it ended with it.
        heard.emplace();
        utilities::showErrorToast(sessionEndedText(write));
        if (generation == core_.state().sessionGeneration)
            completeWrite(write, WriteOutcome::Refused, context, completion, options, nullptr);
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
        // An empty answer is one all the same: saying none came would read as a dropped connection.
        unknown("the reply is not in the server's envelope", bytes.empty());
        return;
    }
    if (*code != 200) {
        failed(*code);
        utilities::showErrorToast(replyText(*root).value_or(refusedText(*code)));
        completeWrite(write, WriteOutcome::Refused, context, completion, options, &*root);
        return;
    }
    completeWrite(write, WriteOutcome::Done, context, completion, options, &*root);
}

bool ApiService::refuseBusy(const callKinds::Call& call, QObject* context, const Completion& completion,
                            const CallOptions& options) {
    const WritesInFlight& registry = core_.writesInFlight();
    QStringList busy;
    for (const QString& record : options.records)
        if (registry.isBusy(record)) busy.push_back(record);
    if (busy.isEmpty()) return false;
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
        [this, call, generation, guard = QPointer<QObject>(context), completion, options] {
            --inFlight_;
            if (generation != core_.state().sessionGeneration) return;
            completeWrite(call, WriteOutcome::Busy, guard, completion, options, nullptr);
        },
        Qt::QueuedConnection);
    return true;
}

void ApiService::completeWrite(const callKinds::Call& write, WriteOutcome outcome, const QPointer<QObject>& context,
                               const Completion& completion, const CallOptions& options, const json::Object* root) {
    const std::optional<WriteOutcome> previous = std::exchange(writeOutcome_, outcome);
    const bool untoldBefore = std::exchange(doneUntold_, false);
    std::optional<utilities::WriteEndTold> told;
    if (outcome != WriteOutcome::Done) told.emplace();
    if (context) {
        if (completion.handler) {
            completion.handler(root);
        } else {
            std::shared_ptr<void> value = completion.read(root);
            // Done, but the caller gets no record: it has nothing to tell, this layer tells the success.
            if (!value && !told) told.emplace();
            completion.deliver(std::move(value));
        }
    }
    // Told here for every caller alike, open or gone, after what the caller did with the reply.
    if (outcome == WriteOutcome::Done && !doneUntold_)
        utilities::showSuccessToast(doneText(write, root ? replyText(*root) : std::nullopt, options.words.doneNote),
                                    {.bgColor = options.words.doneColor});
    doneUntold_ = untoldBefore;
    writeOutcome_ = previous;
}

void ApiService::leaveDoneUntold() {
    if (writeOutcome_ == WriteOutcome::Done) doneUntold_ = true;
}

QString ApiService::doneText(const callKinds::Call& write, const std::optional<QString>& serverText,
                             const QString& note) {
    QString text = serverText && !serverText->trimmed().isEmpty() ? serverText->trimmed() : write.doneText();
    if (note.isEmpty()) return text;
    // Two sentences: the server's ends with a stop unless it has one.
    if (!text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?')) text += u'.';
    return text + u' ' + note;
}

QString ApiService::unknownOutcomeText(const callKinds::Call& write) {
    return write.name() + QStringLiteral(": ") + unknownOutcomeMessage;
}

QString ApiService::emptyReplyText(const callKinds::Call& write) {
    return write.name() + QStringLiteral(": ") + emptyReplyMessage;
}

QString ApiService::notSentText(const callKinds::Call& write) {
    return write.name() + QLatin1Char(' ') + notSentMessage;
}

QString ApiService::sessionEndedText(const callKinds::Call& write) {
    return write.name() + QStringLiteral(" not carried out: the session had ended.");
}

QString ApiService::refusedText(std::int64_t statusCode) {
    return QStringLiteral("Refused by the server (code %1).").arg(statusCode);
}

QString ApiService::busyText(const QString& record) {
    return QStringLiteral("A request on this %1 is still on its way.").arg(writeRecords::kind(record));
}

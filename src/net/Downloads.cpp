#include "net/Downloads.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "net/ApiService.h"

Q_LOGGING_CATEGORY(downloadLog, "zoliq.download", QtWarningMsg)

namespace downloads {

namespace {

ProgressDialogOpener& progressDialogOpener() {
    static ProgressDialogOpener opener;
    return opener;
}

SaveFileChooser* currentChooser = nullptr;

constexpr int maxRedirects = 5;
// Long enough for any real name, short enough for every file system.
constexpr qsizetype maxNameLength = 100;
constexpr qint64 copyChunk = 1 << 16;

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Letters, digits, "-" and "_" stay; everything else (dots, slashes, spaces, controls) becomes "_".
QString keepSafe(const QString& text) {
    QString out;
    qsizetype kept = 0;
    for (const char32_t c : text.toUcs4()) {
        if (kept++ == maxNameLength) break;
        if (QChar::isLetter(c) || QChar::isDigit(c) || c == U'-' || c == U'_') {
            out += QString::fromUcs4(&c, 1);
        } else {
            out += QLatin1Char('_');
        }
    }
    return out;
}

}  // namespace

bool copyReplacing(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(copyChunk);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

void setProgressDialogOpener(ProgressDialogOpener opener) { progressDialogOpener() = std::move(opener); }

ProgressDialog openProgressDialog(std::shared_ptr<Observable<double>> value) {
    ProgressDialog dialog{value, {}};
    if (const ProgressDialogOpener& open = progressDialogOpener()) dialog.close = open(std::move(value));
    return dialog;
}

void setSaveFileChooser(SaveFileChooser* chooser) { currentChooser = chooser; }

SaveFileChooser* saveFileChooser() { return currentChooser; }

QString sanitisedName(const QString& name) {
    const QString safe = keepSafe(name);
    return safe.isEmpty() ? QStringLiteral("download") : safe;
}

QString baseName(const QUrl& address) {
    // The path only: a query or fragment is not part of the name.
    const QString path = address.path(QUrl::FullyDecoded);
    QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.indexOf(QLatin1Char('.'));
    if (dot >= 0) segment.truncate(dot);
    return sanitisedName(segment);
}

QString suggestedName(const QUrl& address, const QString& extension) {
    return baseName(address) + QLatin1Char('.') + keepSafe(extension);
}

struct Downloader::Running {
    Job job;
    QUrl url;
    std::uint64_t generation = 0;
    bool withSessionHeaders = false;
    bool diskError = false;
    bool knownTotal = false;
    int hops = 0;
    QString file;
    QString suggested;
    std::unique_ptr<QFile> out;
    QPointer<QNetworkReply> reply;

    int status() const {
        const QVariant v = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
        return v.isValid() ? v.toInt() : 0;
    }
    bool isSuccess() const {
        const int s = status();
        return s >= 200 && s < 300;
    }

    // Only a success's body is the file; a redirect's or an error's is read and dropped.
    void write() {
        if (!reply || !reply->isOpen()) return;
        const QByteArray chunk = reply->readAll();
        if (diskError || !out || !out->isOpen() || !isSuccess()) return;
        if (out->write(chunk) != chunk.size()) {
            diskError = true;
            reply->abort();
        }
    }

    void removeFile() {
        if (out) out->close();
        if (!file.isEmpty()) QFile::remove(file);
    }
};

Downloader& Downloader::shared() {
    AppCore& core = AppCore::current();
    // Owned by the run's core, so a new run (or test) gets a new directory.
    if (auto* existing = core.findChild<Downloader*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new Downloader(core);
}

Downloader::Downloader(AppCore& core) : QObject(&core), core_(core) {}

Downloader::~Downloader() = default;

QString Downloader::directory() {
    if (!directory_) {
        // Made owner-only by QTemporaryDir; removed with everything in it when the run ends.
        directory_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zoliq-downloads-XXXXXX"));
        if (!directory_->isValid()) {
            qCWarning(downloadLog) << "no temporary directory:" << directory_->errorString();
            directory_.reset();
            return {};
        }
    }
    return directory_->path();
}

bool Downloader::prepareFile(Running& run) {
    const QString root = directory();
    if (root.isEmpty()) return false;
    // A folder per download: two downloads of one name never share a file.
    const QString folder = root + QLatin1Char('/') + QString::number(++lastDownload_);
    if (!QDir().mkdir(folder)) return false;
    run.suggested = suggestedName(run.url, run.job.extension);
    run.file = folder + QLatin1Char('/') + run.suggested;
    run.out = std::make_unique<QFile>(run.file);
    return run.out->open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

void Downloader::start(Job job) {
    auto run = std::make_shared<Running>();
    run->job = std::move(job);
    run->generation = core_.state().sessionGeneration;
    run->url = QUrl(run->job.address);

    // Nothing is sent for an empty or non-web address, and the failure still comes later.
    if (run->job.address.isEmpty() || !isWebAddress(run->url) || !prepareFile(*run)) {
        QTimer::singleShot(0, this, [this, run] { fail(run); });
        return;
    }
    run->withSessionHeaders = ApiService::shared().sameOrigin(run->url);
    send(run, run->url);
}

void Downloader::send(const std::shared_ptr<Running>& run, const QUrl& url) {
    QNetworkRequest request(url);
    if (run->withSessionHeaders) {
        for (const auto& [name, value] : ApiService::shared().headers()) request.setRawHeader(name, value);
    }
    request.setTransferTimeout(core_.settings().restTimeoutMs);
    // Redirects are followed here, hop by hop, so every hop is checked before it is asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply = core_.network().get(request);
    run->reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [run] {
        if (!run->isSuccess()) return;
        run->knownTotal = run->reply->header(QNetworkRequest::ContentLengthHeader).isValid();
        // No length from the server: the dialog spins, and no fraction is reported (Qt's last
        // report of such a download, received over received, would be a made-up 1.0).
        if (!run->knownTotal && run->job.dialog.value) run->job.dialog.value->set(unknownTotal);
    });
    connect(reply, &QNetworkReply::readyRead, this, [run] { run->write(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, run](qint64 received, qint64 total) {
        if (sessionEnded(*run)) {
            if (run->reply) run->reply->abort();
            return;
        }
        if (!run->isSuccess() || !run->knownTotal || total <= 0) return;
        const double fraction = static_cast<double>(received) / static_cast<double>(total);
        qCDebug(downloadLog).noquote() << QStringLiteral("value======>") + QString::number(fraction);
        if (run->job.progress && run->job.context) run->job.progress(fraction);
    });
    connect(reply, &QNetworkReply::finished, this, [this, run] { finished(run); });
}

bool Downloader::sessionEnded(const Running& run) const { return core_.state().sessionGeneration != run.generation; }

std::optional<QUrl> Downloader::redirectTarget(const Running& run) const {
    QNetworkReply* reply = run.reply;
    const int status = run.status();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (location.isEmpty()) return std::nullopt;
    const QUrl target = reply->url().resolved(location);
    // A request that carries the session headers stays on the REST server; a plain one may go to
    // any web address. Never more than maxRedirects hops.
    const bool allowed = run.withSessionHeaders ? ApiService::shared().sameOrigin(target) : isWebAddress(target);
    if (!allowed || run.hops >= maxRedirects) return std::nullopt;
    return target;
}

void Downloader::finished(const std::shared_ptr<Running>& run) {
    QNetworkReply* reply = run->reply;
    if (!reply) return;
    reply->deleteLater();
    run->write();

    const int status = run->status();
    if (!sessionEnded(*run) && reply->error() == QNetworkReply::NoError) {
        if (const std::optional<QUrl> next = redirectTarget(*run)) {
            ++run->hops;
            send(run, *next);
            return;
        }
    }
    bool ok = !run->diskError && reply->error() == QNetworkReply::NoError && run->isSuccess();
    // The REST server's own replies pass its status policy (a 401 or 403 may end the session).
    if (!sessionEnded(*run) && run->withSessionHeaders && status != 0 && !ApiService::shared().acceptsStatus(status)) {
        ok = false;
    }
    if (ok && run->out) {
        ok = run->out->flush();
        run->out->close();
        ok = ok && run->out->error() == QFileDevice::NoError;
    }
    qCDebug(downloadLog) << "download ended, status" << status << reply->error();

    if (sessionEnded(*run)) {
        // The session that asked is gone, and its windows with it: no dialog, toast or completion.
        run->removeFile();
        run->job.dialog.closeIfOpen();
        emit ended();
        return;
    }
    if (!ok) {
        fail(run);
        return;
    }

    run->job.dialog.closeIfOpen();
    if (run->job.handsOverFlag) {
        Observable<bool>& flag = core_.state().isFileDwonloading;
        // Escape cleared it while the file came in: the user no longer wants it.
        if (!flag.value()) {
            complete(*run, std::nullopt);
            return;
        }
        flag.set(false);
    }
    offerSave(run);
}

void Downloader::offerSave(const std::shared_ptr<Running>& run) {
    SaveFileChooser* chooser = saveFileChooser();
    if (!chooser) {
        tellSaved(*run, SaveOutcome::Cancelled);
        complete(*run, run->file);
        return;
    }
    QPointer<Downloader> self(this);
    chooser->choose(saveDialogTitle, run->suggested, [self, run](std::optional<QString> target) {
        if (!self) return;
        // The temporary file is returned whatever became of the copy; `saved` tells which.
        SaveOutcome outcome = SaveOutcome::Cancelled;
        if (target && !target->isEmpty()) {
            outcome = copyReplacing(run->file, *target) ? SaveOutcome::Copied : SaveOutcome::CopyFailed;
            if (outcome == SaveOutcome::CopyFailed) qCDebug(downloadLog) << "the copy to the chosen file failed";
        }
        self->tellSaved(*run, outcome);
        self->complete(*run, run->file);
    });
}

void Downloader::fail(const std::shared_ptr<Running>& run) {
    run->removeFile();
    run->job.dialog.closeIfOpen();
    if (sessionEnded(*run)) {
        emit ended();
        return;
    }
    if (run->job.handsOverFlag) core_.state().isFileDwonloading.set(false);
    utilities::showErrorToast(failureMessage);
    complete(*run, std::nullopt);
}

void Downloader::tellSaved(const Running& run, SaveOutcome outcome) {
    if (!sessionEnded(run) && run.job.context && run.job.saved) run.job.saved(outcome);
}

void Downloader::complete(const Running& run, std::optional<QString> file) {
    if (!sessionEnded(run) && run.job.context && run.job.done) run.job.done(std::move(file));
    emit ended();
}

}  // namespace downloads

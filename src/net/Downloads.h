#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/Observable.h"

class AppCore;

// Files the server hands out, brought to the user's disk: the download itself, the progress dialog
// as this layer sees it (the ui layer draws it) and the save dialog behind an interface.
namespace downloads {

// The progress value of a download whose server sent no total length: the dialog spins instead of
// filling.
inline constexpr double unknownTotal = -1.0;

inline const QString saveDialogTitle = QStringLiteral("Please select an output file:");
inline const QString failureMessage = QStringLiteral("Something Went Wrong.");

// A progress dialog opened by AllApiCallService::showDownloadProgress.
struct ProgressDialog {
    std::shared_ptr<Observable<double>> value;
    // Closes this dialog when it is still open, and nothing else; any number of times.
    std::function<void()> close;

    void closeIfOpen() const {
        if (close) close();
    }
};

// Opens the progress dialog for `value` over the main window and returns what closes it. The ui
// layer installs one at start-up (net cannot reach widgets); until then no dialog shows.
using ProgressDialogOpener = std::function<std::function<void()>(std::shared_ptr<Observable<double>> value)>;
void setProgressDialogOpener(ProgressDialogOpener opener);
ProgressDialog openProgressDialog(std::shared_ptr<Observable<double>> value);

// Where a downloaded file should go. Asynchronous, so no nested event loop runs.
class SaveFileChooser {
public:
    using Answer = std::function<void(std::optional<QString> path)>;
    virtual ~SaveFileChooser() = default;
    // `answer` gets the chosen path, or nothing when the user cancels; exactly once.
    virtual void choose(const QString& title, const QString& suggestedName, Answer answer) = 0;
};

// The chooser downloads use; none (the default) counts as a cancelled dialog. Not owned.
void setSaveFileChooser(SaveFileChooser* chooser);
SaveFileChooser* saveFileChooser();

// Keeps letters, digits, "-" and "_"; anything else becomes "_"; empty becomes "download".
QString sanitisedName(const QString& name);
// The address's last path segment up to its first ".", sanitised; never a path.
QString baseName(const QUrl& address);
// What the save dialog suggests: base name, ".", extension.
QString suggestedName(const QUrl& address, const QString& extension);

// How the offered file went to the user's disk: copied to the chosen path, not copied because the
// user cancelled (or no chooser is installed), or the copy to the chosen path failed.
enum class SaveOutcome { Copied, Cancelled, CopyFailed };

// One download from start to end; see Downloader::start.
struct Job {
    QString address;
    QString extension;
    QPointer<QObject> context;
    std::function<void(std::optional<QString>)> done;
    bool handsOverFlag = false;            // the caller handed over isFileDwonloading
    std::function<void(double)> progress;  // the fraction received, when the total is known
    ProgressDialog dialog;                 // closed when the download ends, whatever the outcome
    // Told, right before `done`, how the save dialog ended; not told when the download failed.
    std::function<void(SaveOutcome)> saved;
};

// The downloads of one run, on the run's network manager, into a private temporary directory
// that lives as long as the run (its files are what the downloads return).
class Downloader : public QObject {
    Q_OBJECT
public:
    // The downloader of the current run, created at first use.
    static Downloader& shared();

    explicit Downloader(AppCore& core);
    ~Downloader() override;

    // Downloads `job.address` into the temporary directory, then offers the save dialog and
    // completes with the temporary file. Every failure clears the handed-over flag, closes the
    // job's dialog, shows the error toast and completes with nothing. Completions run later, never
    // inside this call, and only while the context lives and the session is the one that started.
    void start(Job job);

    // The private directory of this run's downloads; empty when it cannot be made.
    QString directory();

signals:
    // A download has ended, whatever the outcome (after its completion, if any, has run).
    void ended();

private:
    struct Running;

    void send(const std::shared_ptr<Running>& run, const QUrl& url);
    std::optional<QUrl> redirectTarget(const Running& run) const;
    void fail(const std::shared_ptr<Running>& run);
    void finished(const std::shared_ptr<Running>& run);
    void offerSave(const std::shared_ptr<Running>& run);
    bool sessionEnded(const Running& run) const;
    void complete(const Running& run, std::optional<QString> file);
    void tellSaved(const Running& run, SaveOutcome outcome);
    bool prepareFile(Running& run);

    AppCore& core_;
    std::unique_ptr<QTemporaryDir> directory_;
    std::uint64_t lastDownload_ = 0;
};

// Copies `from` to `to` through a save file, so a file at `to` is replaced only by a complete copy.
bool copyReplacing(const QString& from, const QString& to);

}  // namespace downloads

#include "export/Exports.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Toasts.h"
#include "export/PdfDocument.h"
#include "export/Workbook.h"
#include "net/Downloads.h"

namespace utilities {

namespace {

using exporting::PdfDocument;
using exporting::Sheet;

void finish(ExportOutcome outcome, const ExportDone& done) {
    if (outcome == ExportOutcome::Failed) showErrorToast(downloads::failureMessage);
    if (done) done(outcome);
}

// With no chooser installed there is no one to ask: the same as a cancelled dialog.
void askPath(const QString& suggested, downloads::SaveFileChooser::Answer answer) {
    downloads::SaveFileChooser* chooser = downloads::saveFileChooser();
    if (!chooser) {
        answer(std::nullopt);
        return;
    }
    chooser->choose(downloads::saveDialogTitle, suggested, std::move(answer));
}

// Paints a laid-out document into the chosen file one page per turn of the event loop, so a long
// table never holds the UI thread for more than a page. The file is replaced only when complete.
class PdfPages : public QObject {
public:
    PdfPages(std::unique_ptr<PdfDocument> document, const QString& path, ExportDone done)
        : QObject(QCoreApplication::instance()), document_(std::move(document)), file_(path), done_(std::move(done)) {}

    void start() {
        if (!file_.open(QIODevice::WriteOnly)) return end(false);
        writer_ = std::make_unique<QPdfWriter>(&file_);
        if (!document_->setUp(*writer_) || !painter_.begin(writer_.get())) return end(false);
        QTimer::singleShot(0, this, [this] { next(); });
    }

private:
    void next() {
        document_->paintPage(painter_, page_);
        if (++page_ < document_->pageCount()) {
            if (!writer_->newPage()) return end(false);
            QTimer::singleShot(0, this, [this] { next(); });
            return;
        }
        const bool painted = painter_.end();
        end(painted && file_.commit());
    }

    void end(bool written) {
        if (painter_.isActive()) painter_.end();
        if (!written) file_.cancelWriting();
        finish(written ? ExportOutcome::Written : ExportOutcome::Failed, done_);
        deleteLater();
    }

    std::unique_ptr<PdfDocument> document_;
    QSaveFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;  // ends before the writer and the file go
    int page_ = 0;
    ExportDone done_;
};

void offerPdf(std::unique_ptr<PdfDocument> document, const QString& suggested, ExportDone done) {
    if (!document) return finish(ExportOutcome::Failed, done);
    // The answer is a copyable function; the document goes to the writing once.
    auto held = std::make_shared<std::unique_ptr<PdfDocument>>(std::move(document));
    askPath(suggested, [held, done](std::optional<QString> path) {
        if (!path) return finish(ExportOutcome::Cancelled, done);
        (new PdfPages(std::move(*held), *path, done))->start();
    });
}

// Builds and writes a workbook on a thread of its own (a large one takes a while to compress) and
// reports on the UI thread.
class WorkbookWriting : public QObject {
public:
    WorkbookWriting(std::vector<Sheet> sheets, const QString& path, ExportDone done)
        : QObject(QCoreApplication::instance()), sheets_(std::move(sheets)), path_(path), done_(std::move(done)) {}

    ~WorkbookWriting() override {
        if (thread_) thread_->wait();
    }

    void start() {
        thread_ = QThread::create([this] {
            const bool written = exporting::writeWorkbook(path_, sheets_);
            QMetaObject::invokeMethod(
                this, [this, written] { end(written); }, Qt::QueuedConnection);
        });
        thread_->setParent(this);
        thread_->start();
    }

private:
    void end(bool written) {
        thread_->wait();
        finish(written ? ExportOutcome::Written : ExportOutcome::Failed, done_);
        deleteLater();
    }

    const std::vector<Sheet> sheets_;  // read by the thread alone while it runs
    const QString path_;
    ExportDone done_;
    QThread* thread_ = nullptr;
};

void offerWorkbook(const QString& fileName, std::vector<Sheet> sheets, ExportDone done) {
    askPath(exporting::spreadsheetName(fileName), [sheets = std::move(sheets), done](std::optional<QString> path) {
        if (!path) return finish(ExportOutcome::Cancelled, done);
        (new WorkbookWriting(sheets, *path, done))->start();
    });
}

}  // namespace

void exportPDFFile(const ExportRows& rows, const QString& fileName, const QString& title, const QStringList& headers,
                   double pageWidth, ExportDone done) {
    // Laid out before the dialog: what cannot be laid out is never offered.
    offerPdf(PdfDocument::titledTable(title, headers, rows, pageWidth), fileName + QStringLiteral(".pdf"),
             std::move(done));
}

void exportPDFWith2DataFile(const ExportRows& profitRows, const ExportRows& lossRows, const QStringList& headers,
                            double pageWidth, ExportDone done) {
    offerPdf(PdfDocument::profitAndLoss(headers, profitRows, lossRows, pageWidth), QStringLiteral("Settlement.pdf"),
             std::move(done));
}

void exportExcelFile(const QString& fileName, const QStringList& headers, const ExportRows& rows, ExportDone done) {
    offerWorkbook(fileName, {Sheet{QStringLiteral("Sheet1"), {}, headers, rows}}, std::move(done));
}

void exportExcelWithTwoSheetFile(const QString& fileName, const QStringList& headers, const ExportRows& profitRows,
                                 const ExportRows& lossRows, ExportDone done) {
    offerWorkbook(fileName,
                  {Sheet{QStringLiteral("Sheet1"), QStringLiteral("Profit"), headers, profitRows},
                   Sheet{QStringLiteral("Sheet2"), QStringLiteral("Loss"), headers, lossRows}},
                  std::move(done));
}

QStringList getAlphabetMap() {
    QStringList letters;
    letters.reserve(26 * 26);
    for (int n = 1; n <= 26 * 26; ++n) {
        if (n <= 26) {
            letters.append(QChar(64 + n));
        } else {
            const int m = n - 1;
            letters.append(QString(QChar(64 + m / 26)) + QChar(65 + m % 26));
        }
    }
    return letters;
}

}  // namespace utilities

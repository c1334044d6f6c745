#include "ui/widgets/SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "ui/widgets/WindowStack.h"

void FileDialogChooser::choose(const QString& title, const QString& suggestedName, Answer answer) {
    WindowStack* stack = WindowStack::current();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    auto* dialog = new QFileDialog(stack ? stack->host() : nullptr, title, QDir(folder).filePath(suggestedName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) {
            answer(files.first());
        } else {
            answer(std::nullopt);
        }
    });
    dialog->open();
}

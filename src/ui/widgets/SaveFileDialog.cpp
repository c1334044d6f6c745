/*
 * Asks the user where to save a file, starting in a folder that exists, and hands the chosen path
 * or nothing to a callback after the call has returned.
 */
#include "ui/widgets/SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/widgets/WindowStack.h"

QString FileDialogChooser::startFolder() {
    // Given a folder that does not exist, the dialog shows the working directory instead.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir()) return downloads;
    // If no home location is reported either, QDir supplies one, so the dialog still gets a
    // starting folder.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return home.isEmpty() ? QDir::homePath() : home;
}

void FileDialogChooser::choose(const QString& title, const QString& suggestedName, Answer answer) {
    WindowStack* stack = WindowStack::current();
    auto* dialog = new QFileDialog(stack ? stack->host() : nullptr, title, QDir(startFolder()).filePath(suggestedName));
    // Nobody keeps a pointer to the dialog; it deletes itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // finished comes for accepting and cancelling alike, so the caller gets an answer either way;
    // cancelling yields nullopt.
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

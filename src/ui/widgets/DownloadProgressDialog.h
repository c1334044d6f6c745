#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "model/Observable.h"

class QLabel;
class ProgressRing;

// The download progress dialog: a ring filled to the progress value in the primary blue and, beside
// it, "Please wait..." while the value is exactly 0, else "Downloading..." and the whole percent.
// A value of downloads::unknownTotal (no length from the server) spins the ring and shows
// "Downloading..." alone. It follows every change of the value and has no button.
class DownloadProgressDialog : public QWidget {
    Q_OBJECT
public:
    // The pop-up's name in the window stack, for the main window's Escape rule.
    static inline const QString popupName = QStringLiteral("downloadProgress");

    explicit DownloadProgressDialog(std::shared_ptr<Observable<double>> progress, QWidget* parent = nullptr);

    static QString textFor(double value);

    QString text() const;
    bool isIndeterminate() const;
    // What the ring is filled to, 0 to 1.
    double fraction() const;

    // Shows a dialog over the main window: modal, black at 25 % behind it, not closed by a click
    // beside it. Returns what closes exactly that dialog; nothing shows without a main window.
    static std::function<void()> open(std::shared_ptr<Observable<double>> progress);

private:
    void showValue(double value);

    std::shared_ptr<Observable<double>> progress_;
    ProgressRing* ring_;
    QLabel* label_;
};

// Gives the download layer its dialogs: this progress dialog and the platform's save dialog.
void installDownloadDialogs();

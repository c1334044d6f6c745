#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class AppCore;
class InternetProbe;
class WindowStack;
enum class ProbeOutcome;

// Looks the probe host up every 2 s for the whole run. A failed look-up shows the no-internet
// dialog (once); the first good look-up after it closes the dialog and lets the quote stream
// reconnect, when a session that uses the stream is signed in.
class InternetCheck : public QObject {
    Q_OBJECT
public:
    static inline const QString message = QStringLiteral("There is no internet connection");

    InternetCheck(AppCore& core, InternetProbe& probe, QObject* parent = nullptr);

    void start();
    void stop();
    // One check, as each tick runs it.
    void internetConnectivity();

    // Closes the quote stream (code 1000) and asks its debouncer to reconnect.
    void setQuoteStreamRecovery(std::function<void()> recovery) { recovery_ = std::move(recovery); }

    bool isDialogShowing() const { return !dialog_.isNull(); }
    QWidget* dialog() const { return dialog_; }

signals:
    void dialogShown();
    void dialogClosed();

private:
    void onOutcome(ProbeOutcome outcome);
    void showDialog(WindowStack& stack);

    AppCore& core_;
    InternetProbe& probe_;
    QTimer timer_;
    std::function<void()> recovery_;
    QPointer<QWidget> dialog_;
};

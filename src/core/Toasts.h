#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

enum class ToastKind { Warning, Error, Success };

struct ToastRequest {
    ToastKind kind = ToastKind::Warning;
    QString message;
    bool isFromTop = false;
    std::function<void()> onTap;    // bottom cards only
    std::optional<QColor> bgColor;  // bottom success cards only
    // Raised by the event channel, not by the user's own action: news, worth showing only while it
    // is fresh (see ToastHost).
    bool fromEventChannel = false;
    // Said for a load the trader did not ask for: it waits behind the trader's own words, and a text
    // already on screen or waiting is not queued again (see ToastHost).
    bool background = false;
};

// What shows toasts: the application window's toast layer.
class ToastSink {
public:
    virtual ~ToastSink() = default;
    virtual void enqueue(ToastRequest request) = 0;
    // Takes the toast on screen away now, if one is; the queued ones follow as usual.
    virtual void closeShown() {}
};

namespace utilities {

struct WarningToastOptions {
    bool isFromTop = false;
    std::function<void()> onTap;
    bool fromEventChannel = false;
    bool background = false;
};

struct ErrorToastOptions {
    bool isFromTop = false;
};

struct SuccessToastOptions {
    std::optional<QColor> bgColor;
    bool isFromTop = false;
    bool fromEventChannel = false;
};

// Toasts show one at a time in the order asked, for 3 s each; nothing shows while toasts are muted,
// nor a toast whose text is empty or blank.
// A toast of the event channel is dropped once it has waited longer than it would show; an error
// toast never is, so the error options carry no such mark.
void showWarningToast(const QString& message, WarningToastOptions options = {});
void showErrorToast(const QString& message, ErrorToastOptions options = {});
void showSuccessToast(const QString& message, SuccessToastOptions options = {});

// While one lives, the completion of a write whose end the API layer has told runs: an error toast
// raised then tells that end again, a caller's mistake. The toast shows all the same, and the check
// hears of it.
class WriteEndTold {
public:
    WriteEndTold();
    ~WriteEndTold();
    WriteEndTold(const WriteEndTold&) = delete;
    WriteEndTold& operator=(const WriteEndTold&) = delete;
};

// While one lives, toasts show even while toasts are muted after a sign-out: the end of a write the
// trader sent before it is still theirs to hear.
class HeardThroughMute {
public:
    HeardThroughMute();
    ~HeardThroughMute();
    HeardThroughMute(const HeardThroughMute&) = delete;
    HeardThroughMute& operator=(const HeardThroughMute&) = delete;
};

// What hears of an error toast raised under a WriteEndTold, with its text; gives back the check it
// replaces. Without one, a debug build says it as a critical message (the test programs set one that
// fails the test).
using RetoldCheck = std::function<void(const QString& message)>;
RetoldCheck checkRetold(RetoldCheck check);

// Closes the toast on screen, if any; never a window.
void closeShownToast();

// The sink toasts go to; none drops them.
void setToastSink(ToastSink* sink);
ToastSink* toastSink();

}  // namespace utilities

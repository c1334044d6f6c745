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

// A success: the server's text, or `fallback` when it has none, so a done action never looks like silence.
void showDoneToast(const std::optional<QString>& message, const QString& fallback, SuccessToastOptions options = {});

// While one lives, error toasts are dropped: a write's failure has been told by the API layer, and the
// completion that runs under it would tell it again.
class ErrorToastsTold {
public:
    ErrorToastsTold();
    ~ErrorToastsTold();
    ErrorToastsTold(const ErrorToastsTold&) = delete;
    ErrorToastsTold& operator=(const ErrorToastsTold&) = delete;
};

// Closes the toast on screen, if any; never a window.
void closeShownToast();

// The sink toasts go to; none drops them.
void setToastSink(ToastSink* sink);
ToastSink* toastSink();

}  // namespace utilities

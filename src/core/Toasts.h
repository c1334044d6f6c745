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
};

// What shows toasts: the application window's toast layer.
class ToastSink {
public:
    virtual ~ToastSink() = default;
    virtual void enqueue(ToastRequest request) = 0;
};

namespace utilities {

struct WarningToastOptions {
    bool isFromTop = false;
    std::function<void()> onTap;
};

struct ErrorToastOptions {
    bool isFromTop = false;
};

struct SuccessToastOptions {
    std::optional<QColor> bgColor;
    bool isFromTop = false;
};

// Toasts show one at a time in the order asked, for 3 s each; nothing shows while toasts are muted.
void showWarningToast(const QString& message, WarningToastOptions options = {});
void showErrorToast(const QString& message, ErrorToastOptions options = {});
void showSuccessToast(const QString& message, SuccessToastOptions options = {});

// The sink toasts go to; none drops them.
void setToastSink(ToastSink* sink);
ToastSink* toastSink();

}  // namespace utilities

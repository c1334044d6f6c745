#include "core/Toasts.h"

#include "core/AppCore.h"

namespace utilities {

namespace {

ToastSink* currentSink = nullptr;
int errorsTold = 0;

void enqueue(ToastRequest request) {
    // A toast without words tells nothing: a caller with nothing to say shows nothing.
    if (request.message.trimmed().isEmpty()) return;
    if (AppCore::exists() && AppCore::current().state().isToastsMuted) return;
    if (currentSink) currentSink->enqueue(std::move(request));
}

}  // namespace

void setToastSink(ToastSink* sink) { currentSink = sink; }

ToastSink* toastSink() { return currentSink; }

void closeShownToast() {
    if (currentSink) currentSink->closeShown();
}

void showWarningToast(const QString& message, WarningToastOptions options) {
    enqueue({ToastKind::Warning, message, options.isFromTop, std::move(options.onTap), std::nullopt,
             options.fromEventChannel});
}

void showErrorToast(const QString& message, ErrorToastOptions options) {
    if (errorsTold > 0) return;
    enqueue({ToastKind::Error, message, options.isFromTop, nullptr, std::nullopt, false});
}

void showSuccessToast(const QString& message, SuccessToastOptions options) {
    enqueue({ToastKind::Success, message, options.isFromTop, nullptr, options.bgColor, options.fromEventChannel});
}

void showDoneToast(const std::optional<QString>& message, const QString& fallback, SuccessToastOptions options) {
    const bool hasText = message && !message->trimmed().isEmpty();
    showSuccessToast(hasText ? *message : fallback, std::move(options));
}

ErrorToastsTold::ErrorToastsTold() { ++errorsTold; }
ErrorToastsTold::~ErrorToastsTold() { --errorsTold; }

}  // namespace utilities

#include "core/Toasts.h"

#include "core/AppCore.h"

namespace utilities {

namespace {

ToastSink* currentSink = nullptr;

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
    enqueue({ToastKind::Error, message, options.isFromTop, nullptr, std::nullopt, false});
}

void showSuccessToast(const QString& message, SuccessToastOptions options) {
    enqueue({ToastKind::Success, message, options.isFromTop, nullptr, options.bgColor, options.fromEventChannel});
}

}  // namespace utilities

/*
 * Turns each show call into a ToastRequest and passes it through one gate, enqueue, which drops it
 * or hands it to the current sink. The sink pointer, the retold check and the two guard counters
 * are shared without locking, so their use has to stay on one thread.
 */
#include "core/Toasts.h"

#include <QDebug>
#include <utility>

#include "core/AppCore.h"

namespace utilities {

namespace {

ToastSink* currentSink = nullptr;
// Counters rather than flags, so guards can nest: when the inner of two ends, 2 becomes 1 and the
// outer one still holds.
int writeEndsTold = 0;
int throughMute = 0;

RetoldCheck& retoldCheck() {
    static RetoldCheck check;
    return check;
}

void reportRetold(const QString& message) {
    if (const RetoldCheck& check = retoldCheck()) {
        check(message);
        return;
    }
#ifndef NDEBUG
    qCritical().noquote() << "A write's completion told again a failure the API layer told:" << message;
#endif
}

void enqueue(ToastRequest request) {
    // A toast without words tells nothing: a caller with nothing to say shows nothing.
    if (request.message.trimmed().isEmpty()) return;
    // exists() is asked before current(), so the mute flag is read only once there is a core;
    // without one, nothing is muted.
    if (throughMute == 0 && AppCore::exists() && AppCore::current().state().isToastsMuted) return;
    if (currentSink) currentSink->enqueue(std::move(request));
}

}  // namespace

// The pointer is kept without ownership: a sink has to be replaced or set to null before it is
// destroyed.
void setToastSink(ToastSink* sink) { currentSink = sink; }

ToastSink* toastSink() { return currentSink; }

void closeShownToast() {
    if (currentSink) currentSink->closeShown();
}

void showWarningToast(const QString& message, WarningToastOptions options) {
    enqueue({ToastKind::Warning, message, options.isFromTop, std::move(options.onTap), std::nullopt,
             options.fromEventChannel, options.background});
}

void showErrorToast(const QString& message, ErrorToastOptions options) {
    // Reported ahead of enqueue, so the check hears even of an error that is then dropped as
    // blank, muted or without a sink.
    if (writeEndsTold > 0) reportRetold(message);
    enqueue({ToastKind::Error, message, options.isFromTop, nullptr, std::nullopt, false});
}

void showSuccessToast(const QString& message, SuccessToastOptions options) {
    enqueue({ToastKind::Success, message, options.isFromTop, nullptr, options.bgColor, options.fromEventChannel});
}

RetoldCheck checkRetold(RetoldCheck check) { return std::exchange(retoldCheck(), std::move(check)); }

WriteEndTold::WriteEndTold() { ++writeEndsTold; }
WriteEndTold::~WriteEndTold() { --writeEndsTold; }

HeardThroughMute::HeardThroughMute() { ++throughMute; }
HeardThroughMute::~HeardThroughMute() { --throughMute; }

}  // namespace utilities

/*
 * Ties a window's quote subscription to the window's lifetime. A state registers at most one
 * callback at a time and remembers it by its handle, with 0 meaning none; show() makes the close
 * hook release it, and the destructor does so if the hook did not.
 */
#include "ui/userdetails/StandAloneWindow.h"

#include <QPointer>

#include "core/AppCore.h"

StandAloneState::StandAloneState(QObject* parent) : QObject(parent) {}

// The qualified name states which version runs: a derived override is out of reach in a base
// destructor, so a derived class must release its own resources itself.
StandAloneState::~StandAloneState() { StandAloneState::dispose(); }

void StandAloneState::addQuoteCallback(std::function<void(const Message&)> listen) {
    // A second call while a callback is registered is ignored and its listener discarded.
    if (quoteHandle_ != 0 || !AppCore::exists()) return;
    // The dispatcher walks a copy of the list: a window closed during the walk is skipped, not called.
    QPointer<StandAloneState> self(this);
    quoteHandle_ = AppCore::current().state().addSocketInterface([self, listen = std::move(listen)](const Message& m) {
        if (self) listen(m);
    });
}

void StandAloneState::dispose() {
    if (quoteHandle_ == 0) return;
    // At shutdown the AppCore may be gone before the window, leaving no list to remove from; the
    // handle is cleared either way.
    if (AppCore::exists()) AppCore::current().state().removeSocketInterface(quoteHandle_);
    quoteHandle_ = 0;
}

namespace standAloneWindow {

QWidget* show(QWidget* view, StandAloneState* state, const Frame& frame) {
    popUpFunctions::Popup popup;
    popup.name = frame.title;
    popup.width = popUpFunctions::Length::widthPercent(frame.widthPercent);
    popup.height = popUpFunctions::Length::heightPercent(frame.heightPercent);
    popup.box = {.border = true, .white = true};
    popup.clearBarrier = true;
    popup.tapOutsideCloses = false;
    popup.kind = frame.kind;
    QPointer<StandAloneState> owned(state);
    // The view owns the state and may delete it before the hook runs, hence the guarded pointer.
    popup.onClose = [owned] {
        if (owned) owned->dispose();
    };
    return popUpFunctions::showPopup(view, std::move(popup));
}

}  // namespace standAloneWindow

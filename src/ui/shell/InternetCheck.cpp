/*
 * A repeating timer drives look-ups through the probe, and their outcomes open or close a single
 * dialog. dialog_ decides what an outcome does: while it is set, further failures are ignored and
 * a success closes it; while it is null, successes are ignored and a SocketError opens one. The
 * close hook clears it, so a later failure can show a new dialog.
 */
#include "ui/shell/InternetCheck.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "net/InternetProbe.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/WindowStack.h"

InternetCheck::InternetCheck(AppCore& core, InternetProbe& probe, QObject* parent)
    : QObject(parent), core_(core), probe_(probe) {
    timer_.setInterval(core.settings().internetCheckIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &InternetCheck::internetConnectivity);
}

// The first look-up comes one full interval after this call, not at once.
void InternetCheck::start() { timer_.start(); }

void InternetCheck::stop() { timer_.stop(); }

void InternetCheck::internetConnectivity() {
    // Each tick starts its own look-up, whether or not the previous one has answered.
    probe_.lookup(core_.settings().probeHost, this, [this](ProbeOutcome outcome) { onOutcome(outcome); });
}

void InternetCheck::onOutcome(ProbeOutcome outcome) {
    switch (outcome) {
        case ProbeOutcome::Reachable: {
            if (!isDialogShowing()) return;
            const MainState& state = core_.state();
            // Only a signed-in session that uses the quote stream gets it back.
            if (state.isSignedIn() && state.isSocketConnect.value_or(false) && recovery_) recovery_();
            if (WindowStack* stack = WindowStack::current()) stack->close(dialog_);
            return;
        }
        case ProbeOutcome::SocketError:
            if (isDialogShowing()) return;
            // Without a current window stack dialog_ stays null, so the next failing look-up tries
            // again.
            if (WindowStack* stack = WindowStack::current()) showDialog(*stack);
            return;
        // Neither proves nor disproves the connection here: an open dialog stays and none is
        // opened.
        case ProbeOutcome::OtherError:
            return;
    }
}

void InternetCheck::showDialog(WindowStack& stack) {
    auto* box = new QWidget;
    box->setFixedHeight(50);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 0, 16, 0);
    auto* text = new QLabel(message, box);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(poppinsMedium(14));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().mainText.name()));
    layout->addWidget(text);

    auto* frame = new FloatingDialog(box, {.isDialog = true});
    // Not draggable in effect and never dismissed by the user: it goes when the network is back.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    PopupOptions options;
    options.name = QStringLiteral("noInternet");
    options.dismissOnOutsideClick = false;
    options.closesOnEscape = false;
    options.barrierColor = Qt::transparent;
    // The window may outlive this check.
    options.onClose = [self = QPointer<InternetCheck>(this)] {
        if (!self) return;
        // Cleared before the signal, so a slot that asks isDialogShowing() already gets false.
        self->dialog_ = nullptr;
        emit self->dialogClosed();
    };
    dialog_ = stack.open(frame, std::move(options));
    // Emitted after dialog_ is assigned, so a slot can reach the new window through dialog().
    emit dialogShown();
}

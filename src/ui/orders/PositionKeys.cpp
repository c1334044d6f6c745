/*
 * Turns raw key events into actions on the order window, or on the main window when there is none
 * to close. A press is matched to buy, sell or Esc; for buy and sell the controller is prepared at
 * once, while showing and closing go through the main window's keyDebouncer. The debounced calls
 * hold guarded pointers, so they do nothing once their target is destroyed.
 */
#include "ui/orders/PositionKeys.h"

#include <QKeyEvent>
#include <QPointer>

#include "core/AppCore.h"
#include "ui/orders/PositionController.h"
#include "ui/shell/MainContainerController.h"

namespace positionKeys {

namespace {

// The keypad modifier is required, so + or - on the main key block opens nothing.
bool positionKeysKeypad(const QKeyEvent& event, int key) {
    return event.key() == key && (event.modifiers() & Qt::KeypadModifier);
}

void positionKeysOpen(MainContainerController& main, PositionController& positions, bool isBuy) {
    // Preparing comes before the debounced call, so the order is bound to the row selected at the
    // key press, not to one selected later.
    if (!positions.prepareOrderWindow(isBuy)) return;
    QPointer<PositionController> p(&positions);
    main.keyDebouncer.run([p, isBuy] {
        if (p) p->buySellPopupDialog(isBuy);
    });
}

void positionKeysEscape(MainContainerController& main, PositionController* positions) {
    if (positions && positions->orderWindowType != -1) {
        QPointer<PositionController> p(positions);
        main.keyDebouncer.run([p] {
            if (p) p->closeOrderWindow();
        });
        return;
    }
    QPointer<MainContainerController> m(&main);
    main.keyDebouncer.run([m] {
        if (m) m->onKeyHite();
    });
}

}  // namespace

void handlePositionKeyEvent(MainContainerController& main, QKeyEvent* event) {
    if (!event || event->type() != QEvent::KeyPress || !AppCore::exists()) return;
    auto& registry = AppCore::current().registry();
    // A null controller is let through this far because Esc must still reach the main window
    // without one.
    PositionController* positions =
        registry.isRegistered<PositionController>() ? registry.find<PositionController>() : nullptr;
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        positionKeysEscape(main, positions);
    } else if (!positions) {
        return;
    } else if (key == Qt::Key_F1 || positionKeysKeypad(*event, Qt::Key_Plus)) {
        positionKeysOpen(main, *positions, true);
    } else if (key == Qt::Key_F2 || positionKeysKeypad(*event, Qt::Key_Minus)) {
        positionKeysOpen(main, *positions, false);
    }
}

void attach(MainContainerController& main) {
    QPointer<MainContainerController> m(&main);
    main.handlePositionKeyEvent = [m](QKeyEvent* event) {
        if (m) handlePositionKeyEvent(*m, event);
    };
}

}  // namespace positionKeys

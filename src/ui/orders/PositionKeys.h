#pragma once

class MainContainerController;
class QKeyEvent;

// The keys of the "Net Position" window: F1 / keypad + and F2 / keypad - open the client's order
// window for the selected row; Esc closes that window, or else the top-most window.
namespace positionKeys {

// One raw key event while "Net Position" is the open screen. Keys act on their press and repeats.
void handlePositionKeyEvent(MainContainerController& main, QKeyEvent* event);

// Puts the keys on the main window's hook.
void attach(MainContainerController& main);

}  // namespace positionKeys

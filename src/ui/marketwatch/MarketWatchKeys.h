#pragma once

class MainContainerController;
class QKeyEvent;

// The market watch's keys: order windows, the market picture, row deletion and separators, moving the
// selection, cut / paste / undo, horizontal scrolling and the type-ahead jump to a symbol.
namespace marketWatchKeys {

// One raw key event while the market watch is the main window's content. A key acts on its press and
// its repeats; the rows are tried in order and the first whose key it is acts alone, or, when its
// condition fails, nothing does.
void handleMarketWatchKeyEvents(MainContainerController& main, QKeyEvent* event);

// Puts the keys on the main window's hook, and the watch's order windows on its key debouncer.
void attach(MainContainerController& main);

}  // namespace marketWatchKeys

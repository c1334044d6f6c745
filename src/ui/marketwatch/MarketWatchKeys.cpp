#include "ui/marketwatch/MarketWatchKeys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <algorithm>

#include "core/AppCore.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/ScriptInfoPopUpScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/WindowStack.h"

namespace marketWatchKeys {

namespace {

using Quote = MarketWatchController::Quote;
using SymbolData = MarketWatchController::SymbolData;

const QString watchKeysTradesWindow = QStringLiteral("Trades");

// The first tab symbol whose symbolName is `symbol`; a separator has none.
const SymbolData* watchKeysTabSymbol(const MarketWatchController& watch, const QString& symbol) {
    if (symbol.isEmpty()) return nullptr;
    const auto& tab = watch.arrTabSymbol();
    const auto found =
        std::find_if(tab.begin(), tab.end(), [&](const SymbolData& s) { return s.symbolName == symbol; });
    return found != tab.end() ? &*found : nullptr;
}

bool watchKeysCommand(const QKeyEvent& event) {
    // Control and Command (Meta) are one key here.
    return event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

bool watchKeysKeypad(const QKeyEvent& event, int key) {
    return event.key() == key && (event.modifiers() & Qt::KeypadModifier);
}

bool watchKeysFree(const MarketWatchController& watch) {
    return watch.orderWindowType == MarketWatchController::noOrderWindow && !watch.isScriptPopupOpen;
}

// The selection's quote and the market picture's, copies of the row's of their own.
void watchKeysTakeRow(MarketWatchController& watch, int index, bool stampF5) {
    const Quote& row = *watch.rows.at(index);
    watch.selectedScript.set(std::make_shared<Quote>(row));
    auto shown = std::make_shared<Quote>(row);
    if (stampF5) shown->tickTime = watch.now();
    watch.selectedScriptForF5.set(std::move(shown));
}

void watchKeysEscape(MainContainerController& main, MarketWatchController& watch) {
    // A Trades download still running: its Esc belongs to the download. The Trades window is known by
    // its name in the stack, where it stands exactly while its controller is registered.
    WindowStack* open = WindowStack::current();
    if (AppCore::current().state().isFileDwonloading() && open && open->names().contains(watchKeysTradesWindow)) return;
    QPointer<MarketWatchController> w(&watch);
    if (watch.orderWindowType != MarketWatchController::noOrderWindow) {
        main.keyDebouncer.run([w] {
            if (w) w->closeOrderWindow();
        });
        return;
    }
    if (watch.isScriptPopupOpen) {
        main.keyDebouncer.run([w] {
            if (!w) return;
            WindowStack* stack = WindowStack::current();
            // A picker's open list goes first, alone.
            if (stack && stack->closeNamed(DropDownButton::menuPopupName)) return;
            // The market picture's close hook puts back its flag and quote.
            if (stack && stack->closeNamed(MarketWatchController::scriptDetailPopupName)) return;
            // The script info window, found by its name rather than taken to be the top-most.
            w->isScriptPopupOpen = false;
            w->selectedScriptForF5.set(watchRows::blankQuote());
            w->update();
            if (stack && !stack->closeNamed(MArketWatchScriptInfoPopUpScreen::popupName)) stack->closeTopOnEscape();
        });
        return;
    }
    main.keyDebouncer.run([w] {
        if (!w) return;
        w->isScriptPopupOpen = false;
        w->update();
        if (WindowStack* stack = WindowStack::current()) stack->closeTopOnEscape();
    });
}

void watchKeysDelete(MarketWatchController& watch) {
    const int index = watch.selectedScriptIndex;
    if (!watch.rows.isBlank(index)) {
        const SymbolData* symbol = watchKeysTabSymbol(watch, watch.rows.at(index)->symbol);
        // The row leaves once the server took the symbol off the tab.
        if (symbol && symbol->userTabSymbolId) watch.deleteSymbolFromTab(*symbol->userTabSymbolId);
        return;
    }
    watch.rows.remove(index);
    // The index stays; the selection is what now stands there.
    watch.retakeSelection();
    watch.storeScripsInDB();
    watch.update();
}

void watchKeysSpace(MarketWatchController& watch) {
    watch.rows.insert(watch.selectedScriptIndex + 1, watchRows::blankRow());
    watch.storeScripsInDB();
    watch.update();
}

void watchKeysStep(MarketWatchController& watch, int index) {
    watch.selectedScriptIndex = index;
    watchKeysTakeRow(watch, index, false);
    watch.upScrollToIndex(index);
    watch.update();
    // A separator leaves the tab symbol as it was.
    if (const SymbolData* symbol = watchKeysTabSymbol(watch, watch.rows.at(index)->symbol)) {
        watch.selectedSymbolData = *symbol;
        watch.update();
    }
}

void watchKeysTypeAhead(MainContainerController& main, MarketWatchController& watch, const QString& label) {
    watch.keySearchText += label;
    const QString prefix = watch.keySearchText.toLower();
    const WatchRows::List& rows = watch.arrScript();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const MarketWatchController::QuotePtr& row) {
        return row->symbol.toLower().startsWith(prefix);
    });
    if (found != rows.end()) {
        const int index = static_cast<int>(found - rows.begin());
        watch.selectedScriptIndex = index;
        watch.requestGridFocus();
        watchKeysTakeRow(watch, index, true);
        const QString& symbol = (*found)->symbol;
        const auto& tab = watch.arrTabSymbol();
        const auto record =
            std::find_if(tab.begin(), tab.end(), [&](const SymbolData& s) { return s.symbol == symbol; });
        if (record != tab.end()) watch.selectedSymbolData = *record;
        watch.upScrollToIndex(index);
        watch.update();
    }
    QPointer<MarketWatchController> w(&watch);
    main.typeAheadDebouncer.run([w] {
        if (w) w->keySearchText.clear();
    });
}

}  // namespace

void handleMarketWatchKeyEvents(MainContainerController& main, QKeyEvent* event) {
    if (!event || !AppCore::exists()) return;
    MarketWatchController* found = AppCore::current().registry().find<MarketWatchController>();
    if (!found) return;
    MarketWatchController& watch = *found;
    // A key acts while it is held: on its press and its repeats, never on its release.
    const bool held = event->type() == QEvent::KeyPress;
    const int key = event->key();
    if (!(held && key == Qt::Key_Escape) && !watch.gridFocusNode()) return;
    if (!held) return;

    const bool selected = watch.rows.isValid(watch.selectedScriptIndex);
    const bool command = watchKeysCommand(*event);

    if (key == Qt::Key_F1 || watchKeysKeypad(*event, Qt::Key_Plus)) {
        watch.openOrderWindow(true);
    } else if (key == Qt::Key_F2 || watchKeysKeypad(*event, Qt::Key_Minus)) {
        watch.openOrderWindow(false);
    } else if (key == Qt::Key_Escape) {
        watchKeysEscape(main, watch);
    } else if (key == Qt::Key_F5) {
        if (watchKeysFree(watch) && selected) watch.openScriptDetail();
    } else if (key == Qt::Key_Delete) {
        // One removal per press: a held key's repeats would take the rows the selection moves to.
        if (selected && !watch.isScriptPopupOpen && !event->isAutoRepeat()) watchKeysDelete(watch);
    } else if (key == Qt::Key_Space) {
        if (watchKeysFree(watch) && selected) watchKeysSpace(watch);
    } else if (key == Qt::Key_Down) {
        if (watchKeysFree(watch) && watch.selectedScriptIndex + 1 < watch.rows.size())
            watchKeysStep(watch, watch.selectedScriptIndex + 1);
    } else if (key == Qt::Key_Up) {
        if (watchKeysFree(watch) && watch.selectedScriptIndex > 0 && watch.selectedScriptIndex <= watch.rows.size())
            watchKeysStep(watch, watch.selectedScriptIndex - 1);
    } else if (command && key == Qt::Key_X) {
        if (watchKeysFree(watch)) watch.cutScript();
    } else if (command && key == Qt::Key_V) {
        if (watchKeysFree(watch)) watch.pasteScript();
    } else if (command && key == Qt::Key_Z) {
        watch.undoScript();
    } else if (key == Qt::Key_Left) {
        watch.scrollLeft();
        watch.requestGridFocus();
    } else if (key == Qt::Key_Right) {
        watch.scrollRight();
        watch.requestGridFocus();
    } else {
        // Typing: a first press, no modifier but the keypad's, a key of one character.
        const Qt::KeyboardModifiers chords =
            Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier;
        if (event->isAutoRepeat() || (event->modifiers() & chords)) return;
        const QString label = QKeySequence(key).toString();
        if (label.size() != 1) return;
        watchKeysTypeAhead(main, watch, label);
    }
}

void attach(MainContainerController& main) {
    QPointer<MainContainerController> m(&main);
    main.handleMarketWatchKeyEvents = [m](QKeyEvent* event) {
        if (m) handleMarketWatchKeyEvents(*m, event);
    };
    if (!AppCore::exists()) return;
    if (MarketWatchController* watch = AppCore::current().registry().find<MarketWatchController>()) {
        watch->keyDebounce = [m](std::function<void()> action) {
            if (m) m->keyDebouncer.run(std::move(action));
        };
    }
}

}  // namespace marketWatchKeys

#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <typeindex>

#include "core/AppCore.h"
#include "core/MainState.h"

class QWidget;

// The openers of the windows shown over the main window, the report-window frame and its title bar.
namespace popUpFunctions {

// A length in logical pixels or as a share of the main window, taken when the window opens.
struct Length {
    enum class Unit { Pixels, WindowWidth, WindowHeight };
    double value = 0;
    Unit unit = Unit::Pixels;

    static Length px(double v) { return {v, Unit::Pixels}; }
    static Length widthPercent(double v) { return {v, Unit::WindowWidth}; }
    static Length heightPercent(double v) { return {v, Unit::WindowHeight}; }
    int resolve(QSize window) const;
};

// R: corners clipped to radius 10; B: a 1-pixel grey border; W: white fill.
struct Box {
    bool rounded = false;
    bool border = false;
    bool white = false;
};

struct Popup {
    QString name;
    std::optional<Length> width;
    std::optional<Length> height;  // absent: the content's own height
    // Where the window's top-left corner goes in the main window; absent: centred.
    std::optional<Length> left;
    std::optional<Length> top;
    Box box;
    bool clearBarrier = false;  // else the dimmed one
    bool tapOutsideCloses = false;
    // Registered by the opener; it goes when the last window showing it closes.
    std::optional<std::type_index> controller;
    // Runs once when the window closes, whichever way.
    std::function<void()> onClose;
    // What the window is to the close chain: its flag or count follows the window (WindowStack).
    MainState::WindowKind kind = MainState::WindowKind::Other;
    // Opened by the program itself, not at the trader's asking (PopupOptions).
    bool unasked = false;
};

// Shows `view` in a floating window over the main window; returns the window's frame.
QWidget* showPopup(QWidget* view, Popup popup);

// Registers a new controller of type C unless one is registered; returns the registered one.
template <class C>
C* registerController(std::unique_ptr<C> fresh = std::make_unique<C>()) {
    return AppCore::current().registry().put<C>(std::move(fresh));
}

struct HeaderOptions {
    std::function<void()> closeClick;
    std::function<void()> excelClick;
    std::function<void()> filterClick;
    std::function<void()> pdfClick;
    bool isFilterAvailable = false;
    bool isFilterIconHide = false;
};

// The title bar of most windows; its close button runs `closeClick`, or else the main window's
// close rule, as Esc does.
QWidget* headerViewContent(const QString& title, HeaderOptions options = {});

struct GeneralOptions {
    std::function<void()> excelClick;
    std::function<void()> filterClick;
    std::function<void()> pdfClick;
    bool isFilterAvailable = false;
    bool isFilterIconHide = false;
    std::optional<Length> width;  // default 95 % of the main window
    // The screen's controller, registered by the caller.
    std::optional<std::type_index> controller;
};

// The report-window frame: title bar and screen in a white box, 95 % x 80 % of the main window,
// over the dimmed barrier; a tap outside does not close it. The caller has set currentOpenedScreen;
// isGeneralPopupOpen and the open-screen name then follow the report windows really open.
QWidget* generalContainerPopup(const QString& title, QWidget* screen, GeneralOptions options = {});

// Gives the keyboard focus to the first input of `window` in its Tab order (a text box, a number
// box or a drop-down) that is shown and enabled; false, and the focus unchanged, when it has none.
bool focusFirstInput(QWidget* window);
// The same for a window of the window stack opened by a key; when it closes, the keyboard focus
// goes back to the widget that had it before (the watch's grid, whose keys then work again).
void focusFirstInputWhileOpen(QWidget* window);

// The main window's close rule (what Esc runs). Until the main window sets one, the top-most
// window closes.
void setCloseRule(std::function<void()> rule);
void runCloseRule();

}  // namespace popUpFunctions

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class MyApp;
class QWidget;

// Opens, one after another, every window a signed-in user reaches from the menus, the function keys,
// the market watch's keys and row menu and the rows of each list, each with the stand-in's data
// loaded, and hands each to a callback while it is the one shown. Shared by the screen gallery and
// anything else that wants to look at every window.
namespace windowWalk {

struct Shown {
    // Where it was reached from, e.g. "Pending Orders" or "Pending Orders > Modify Order".
    QString name;
    // The window's own widget: the top of the window stack, or the main window's content view.
    QWidget* window = nullptr;
    // False when what it waited for had not all come in time.
    bool loaded = true;
};

using Visit = std::function<void(const Shown&)>;

// A window the walk knows of but cannot open yet, and why.
struct Unreachable {
    const char* window;
    const char* why;
};
const std::vector<Unreachable>& unreachable();

// Signs in to the started application as `user` and waits for the market watch's rows; empty on
// success, otherwise why not.
QString signIn(MyApp& app, const QString& user, const QString& password = QStringLiteral("Demo@123"));

// Walks every window of the signed-in user; `visit` sees each once, fully loaded or after the wait
// ran out. Returns the lines worth telling about (windows that opened nothing, data that never came).
QStringList walk(MyApp& app, const Visit& visit);

// The stand-in's start argument that pins its clock at 11:00 of today, local time: the times it
// stamps read alike from run to run, and today's lists still have today's rows.
QStringList pinnedClockArguments();

// Lets the program finish what it is doing: no call to the back end out, no window's opening step
// due, no key waiting out its debounce, no user window's teardown running, no paint held back, and
// so still after a few turns of the event loop and longer than a frame; then every quote asked for
// meanwhile has come, and what it set off has run. False when that had not come at the end of
// `timeoutMs`, which only catches a hang.
bool settle(int timeoutMs = 30'000);

}  // namespace windowWalk

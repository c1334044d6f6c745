#include "tools/WindowWalk.h"

#include <QAbstractAnimation>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWebSocket>
#include <QtTest/QTest>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "core/OncePerTurn.h"
#include "core/OpeningSteps.h"
#include "net/ApiService.h"
#include "net/SocketService.h"
#include "support/FakeTimeSource.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchGrid.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradesWindows.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/SignInScreen.h"
#include "ui/shell/WindowEntries.h"
#include "ui/userdetails/GroupSettingPopUpController.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/UserDetailTabs.h"
#include "ui/userdetails/UserDetailWindows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpScreen.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/FramePacer.h"
#include "ui/widgets/WindowStack.h"

namespace windowWalk {

namespace {

// How long a window may take to appear after its menu entry, key or tap, at most: the wait ends as
// soon as it is there, or as soon as nothing is left that could open it, so this only catches a hang.
constexpr int openTimeoutMs = 30'000;
// Turns of the event loop in a row with nothing out (see settle) after which nothing more comes: what
// a tap or a reply posts runs within a turn or two, what waits longer is counted as out.
constexpr int idleTurns = 3;

// Menu entries that switch something rather than open a window.
const QStringList notWindows = {QStringLiteral("Reconnect"), QStringLiteral("Logout"), QStringLiteral("Status Bar"),
                                QStringLiteral("Tool Bar")};

// Row-menu entries that change the stand-in's data or the list itself instead of opening a window.
const QStringList changesData = {QStringLiteral("Cancel"), QStringLiteral("Delete"), QStringLiteral("Remove"),
                                 QStringLiteral("Cut"),    QStringLiteral("Paste"),  QStringLiteral("Undo"),
                                 QStringLiteral("Grid"),   QStringLiteral("Fit to Size"), QStringLiteral("Square"),
                                 QStringLiteral("Execute"), QStringLiteral("Close")};

MainContainerController* mainController() {
    return AppCore::current().registry().find<MainContainerController>();
}

MarketWatchController* watchController() { return AppCore::current().registry().find<MarketWatchController>(); }

int contentIndex() {
    MainContainerController* main = mainController();
    return main ? main->contentIndex() : MainContainerController::MarketWatch;
}

int stackCount() { return WindowStack::current() ? WindowStack::current()->count() : 0; }

// Work held back for at most a screen frame (a repaint, a footer's totals, a grid's changed cells)
// on timers nothing counts: a wait ends only once the program has been still for longer.
constexpr int heldMs = OncePerTurn::frameMs;

// The clock of the delayed steps that can be put on a clock of the walk's own (see WalkClock); none
// outside a walk.
std::shared_ptr<class WalkClock> walkClock;

// The delayed steps of the windows a walk opens, where their owners take a clock: a window's second
// before it loads, a user window's teardown, a function key's delay. The clock moves to its next step
// as soon as nothing else is out (see doneOrIdle), so such a delay costs the walk no time, while the
// steps still run in their order and after the replies that came before them, as on a real desk. The
// time it tells is the machine's.
class WalkClock : public FakeTimeSource {
public:
    DateTime now() const override { return TimeSource::system()->now(); }
};

// What is out that would change what is shown (see settle), the first found; none when nothing is.
// The first three only events end, the others only time.
enum class Out { nothing, call, paint, motion, openingStep, sameIpWindow, keyDebounce, teardown };
constexpr const char* outNames[] = {"still",         "calls",          "paints",       "motions",
                                    "opening steps", "same-IP window", "key debounce", "user window teardown"};

Out outNow() {
    if (ApiService::shared().inFlight() > 0) return Out::call;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QObject* child : top->children()) {
            if (const auto* pacer = dynamic_cast<const FramePacer*>(child); pacer && !pacer->isIdle())
                return Out::paint;
        }
        // A panel sliding open, a list scrolling to its end; a spinner turns for as long as it is shown.
        for (const QAbstractAnimation* motion : top->findChildren<QAbstractAnimation*>()) {
            if (motion->state() == QAbstractAnimation::Running && motion->loopCount() == 1) return Out::motion;
        }
    }
    if (openingSteps::pending() > 0) return Out::openingStep;
    if (isSameIpOpenDue()) return Out::sameIpWindow;
    if (const MainContainerController* main = mainController(); main && main->keyDebouncer.isPending())
        return Out::keyDebounce;
    // A user window asked for while the last one tears down opens once the teardown is over.
    AppCore& core = AppCore::current();
    if (core.registry().isRegistered<UserDetailsPopUpController>() &&
        core.registry().find<UserDetailsPopUpController>()->isTearingDown())
        return Out::teardown;
    return Out::nothing;
}

// Where the walk's waits spent their time, by what was out (QT_LOGGING_RULES="zoliq.walk.debug=true").
Q_LOGGING_CATEGORY(walkLog, "zoliq.walk", QtWarningMsg)
double waitedMs[std::size(outNames)] = {};
double pongMs = 0;
int clockSteps = 0;

// Quote messages heard so far: work held back for a frame follows each (see heldMs).
int quotesHeard() {
    static QPointer<QWebSocket> listened;
    static int heard = 0;
    QWebSocket* channel = SocketService::shared().channel();
    if (channel && channel != listened) {
        listened = channel;
        QObject::connect(channel, &QWebSocket::textMessageReceived, [] { ++heard; });
        QObject::connect(channel, &QWebSocket::binaryMessageReceived, [] { ++heard; });
    }
    return heard;
}

// Runs what the event loop has; with nothing there, sleeps until the next event (a reply, a timer, a
// posted call) but at most `ms`.
void nextTurn(QTimer& wake, qint64 ms) {
    wake.start(int(std::clamp<qint64>(ms, 0, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wake.stop();
}

// Spins the event loop until `done` holds, or until nothing is left that could make it hold: nothing
// out (see settle) for a few turns in a row and for longer than work is held back. Sleeps only until
// the next event, and moves the walk's clock on when nothing but time is left. False when neither came
// before the time-out.
bool doneOrIdle(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    // Since the wait began, or since something other than a paint was last out.
    QElapsedTimer still;
    still.start();
    QElapsedTimer turn;
    turn.start();
    Out out = Out::nothing;
    int stillTurns = 0;
    int heard = quotesHeard();
    double spent[std::size(outNames)] = {};
    const auto finish = [&](bool result, const char* how) {
        spent[int(out)] += double(turn.nsecsElapsed()) / 1e6;
        QStringList parts;
        for (std::size_t i = 0; i < std::size(outNames); ++i) {
            waitedMs[i] += spent[i];
            if (spent[i] >= 1)
                parts << QStringLiteral("%1 %2 ms").arg(QLatin1String(outNames[i])).arg(qRound(spent[i]));
        }
        qCDebug(walkLog).noquote() << "wait ended" << how << "after" << still.elapsed()
                                   << "ms still:" << parts.join(", ");
        return result;
    };
    while (true) {
        spent[int(out)] += double(turn.nsecsElapsed()) / 1e6;
        turn.restart();
        if (done()) return finish(true, "by its event");
        flushEvents();
        if (quotesHeard() != heard) {
            heard = quotesHeard();
            still.restart();
        }
        out = outNow();
        if (out == Out::nothing) {
            ++stillTurns;
            if (stillTurns >= idleTurns && still.elapsed() > heldMs) return finish(true, "with nothing out");
        } else {
            stillTurns = 0;
            // A paint held back sets nothing else off: what set it off is waited out from its own time.
            if (out != Out::paint) still.restart();
            // Nothing but a delay left: as if its time had passed.
            if (out >= Out::openingStep && walkClock && walkClock->runNext()) {
                ++clockSteps;
                continue;
            }
        }
        if (deadline.hasExpired()) return finish(false, "at its time-out");
        // The idle turns follow each other at once; otherwise the next event, or the end of the stillness.
        const qint64 until = stillTurns == 0          ? deadline.remainingTime()
                             : stillTurns < idleTurns ? 0
                                                      : heldMs + 1 - still.elapsed();
        nextTurn(wake, std::min(until, deadline.remainingTime()));
    }
}

// What the walk is looking at now: the top-most window, else the main window's content.
QWidget* shownWindow(MyApp& app) {
    WindowStack* stack = WindowStack::current();
    QWidget* top = stack ? stack->topMost() : nullptr;
    return top ? top : static_cast<QWidget*>(&app.window());
}

class Walker {
public:
    Walker(MyApp& app, const Visit& visit) : app_(app), visit_(visit) {}

    QStringList run() {
        resetToWatch();
        show(QStringLiteral("Market Watch"));
        watchWindows();
        toolBarWindows();
        menuWindows();
        return notes_;
    }

private:
    // Runs `act` and waits for a window it opens: true when one did (a new layer on the stack, or
    // another content view in the main window).
    bool opens(const std::function<void()>& act) {
        WindowStack* stack = WindowStack::current();
        int opened = 0;
        QMetaObject::Connection counting;
        if (stack) counting = QObject::connect(stack, &WindowStack::popupOpened, [&opened] { ++opened; });
        const int content = contentIndex();
        act();
        const auto isOpen = [&] { return opened > 0 || contentIndex() != content; };
        doneOrIdle(isOpen, openTimeoutMs);
        QObject::disconnect(counting);
        return isOpen();
    }

    void show(const QString& name) {
        const bool loaded = settle();
        // The status bar's scrolling line starts over, so it stands in the same place in every picture.
        for (Marquee* line : app_.window().findChildren<Marquee*>()) {
            const QString text = line->text();
            line->setText(QString());
            line->setText(text);
        }
        if (!loaded) notes_ << name + QStringLiteral(": its data did not finish loading; saved as it was");
        visit_({name, shownWindow(app_), loaded});
    }

    void resetToWatch() {
        ContextMenuController::removeAny();
        if (WindowStack* stack = WindowStack::current()) stack->closeAll();
        if (MarketWatchController* watch = watchController()) {
            if (watch->orderWindowType != MarketWatchController::noOrderWindow) watch->closeOrderWindow();
            watch->isScriptPopupOpen = false;
        }
        if (MainContainerController* main = mainController();
            main && main->contentIndex() != MainContainerController::MarketWatch)
            main->contentIndex.set(MainContainerController::MarketWatch);
        AppCore::current().state().currentOpenedScreen = MainState::marketWatchScreen;
        settle();
    }

    // Closes the windows above `keep` layers, as their own close steps would.
    void closeAbove(int keep) {
        ContextMenuController::removeAny();
        WindowStack* stack = WindowStack::current();
        while (stack && stack->count() > keep && stack->closeTop()) {
        }
        if (MarketWatchController* watch = watchController(); watch && keep == 0) watch->isScriptPopupOpen = false;
        finishTurn();
    }

    void key(int code) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : static_cast<QWidget*>(&app_.window()), Qt::Key(code));
    }

    MarketWatchGrid* watchGrid() { return app_.window().findChild<MarketWatchGrid*>(); }

    bool selectFirstWatchRow() {
        MarketWatchGrid* grid = watchGrid();
        MarketWatchController* watch = watchController();
        if (!grid || !watch || watch->arrScript().empty()) return false;
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rowRect(0).center());
        if (!watch->gridFocusNode()) watch->requestGridFocus();
        return waitOnEvents([&] { return watch->gridFocusNode() && QApplication::focusWidget(); }, openTimeoutMs);
    }

    // The market watch's order windows, market picture and row menu.
    void watchWindows() {
        if (!selectFirstWatchRow()) {
            notes_ << QStringLiteral("Market Watch: no row to trade or open");
            return;
        }
        const std::pair<int, const char*> keys[] = {
            {Qt::Key_F1, "Buy Order (F1)"}, {Qt::Key_F2, "Sell Order (F2)"}, {Qt::Key_F5, "Market Picture (F5)"}};
        for (const auto& [code, label] : keys) {
            const QString name = QStringLiteral("Market Watch > ") + QString::fromLatin1(label);
            selectFirstWatchRow();
            if (opens([&] { key(code); })) {
                show(name);
                if (code == Qt::Key_F5) addAlertWindow(name);
            } else {
                notes_ << name + QStringLiteral(": opened nothing");
            }
            resetToWatch();
        }
        MarketWatchGrid* grid = watchGrid();
        const QPoint at = grid->rowRect(0).center();
        rowMenu(QStringLiteral("Market Watch"), [&] {
            QTest::mouseClick(grid, Qt::RightButton, {}, at);
        }, 0);
    }

    // The market picture's bell: a price alert for the selected watch row.
    void addAlertWindow(const QString& from) {
        auto* bell = shownWindow(app_)->findChild<QToolButton*>(QStringLiteral("scriptDetailAddAlert"));
        if (!bell || !bell->isVisible()) return;
        if (opens([&] { bell->click(); })) show(from + QStringLiteral(" > Add Alert"));
    }

    // Opens a row menu with `openMenu` and each of its window entries in turn.
    void rowMenu(const QString& from, const std::function<void()>& openMenu, int layers) {
        // Some menus come up a turn of the event loop after their tap.
        const auto menuShown = [] {
            const auto shown = [] { return ContextMenuController::shownMenu() != nullptr; };
            doneOrIdle(shown, openTimeoutMs);
            return shown();
        };
        openMenu();
        if (!menuShown()) return;
        QWidget* menu = ContextMenuController::shownMenu();
        QStringList entries;
        for (QPushButton* entry : menu->findChildren<QPushButton*>()) entries << entry->text();
        ContextMenuController::removeAny();
        for (const QString& entry : entries) {
            const bool skip = std::any_of(changesData.begin(), changesData.end(),
                                          [&](const QString& word) { return entry.startsWith(word); });
            if (skip) continue;
            if (!listShown(layers)) return;
            openMenu();
            menuShown();
            QWidget* shown = ContextMenuController::shownMenu();
            QPushButton* button = shown ? shown->findChild<QPushButton*>(entry) : nullptr;
            if (!button) {
                const auto all = shown ? shown->findChildren<QPushButton*>() : QList<QPushButton*>();
                const auto found = std::find_if(all.begin(), all.end(), [&](QPushButton* b) { return b->text() == entry; });
                button = found != all.end() ? *found : nullptr;
            }
            if (!button) continue;
            const QString name = from + QStringLiteral(" > ") + entry.simplified();
            if (opens([&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); })) {
                show(name);
                tradeInfoWindows(name, layers);
            }
            closeAbove(layers);
            settle();
        }
    }

    TradeInfoPopUpScreen* tradeInfoShown() {
        for (QWidget* child : shownWindow(app_)->findChildren<QWidget*>()) {
            if (auto* info = dynamic_cast<TradeInfoPopUpScreen*>(child)) return info;
        }
        return nullptr;
    }

    // The order's own windows behind the trade info window's buttons: the modify window, and the
    // question before an order is executed (left unanswered).
    void tradeInfoWindows(const QString& from, int layers) {
        for (const char* which : {"Modify Order", "Pending To Success"}) {
            // Named by the button that opens it.
            TradeInfoPopUpScreen* info = tradeInfoShown();
            if (!info) return;
            const bool modify = qstrcmp(which, "Modify Order") == 0;
            CustomButton* button = modify ? info->modifyButton() : info->pendingToSuccessButton();
            if (!button || !button->isVisible()) continue;
            if (opens([&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }))
                show(from + QStringLiteral(" > ") + QString::fromLatin1(which) + QStringLiteral(" button"));
            closeAbove(layers + 1);
            if (!tradeInfoShown()) return;
        }
    }

    // The tool bar's buttons, each opening its window without the title bar's tools.
    void toolBarWindows() {
        MainContainerController* main = mainController();
        if (!main) return;
        main->isToolBarVisible.set(true);
        finishTurn();
        show(QStringLiteral("Main Window with Tool Bar"));
        for (QToolButton* button : app_.window().findChildren<QToolButton*>()) {
            if (!button->objectName().startsWith(QStringLiteral("toolbar_"))) continue;
            const QString what = button->toolTip().isEmpty() ? button->objectName().mid(8) : button->toolTip();
            const QString name = QStringLiteral("Tool Bar > ") + what;
            if (button->objectName() == QStringLiteral("toolbar_watch")) continue;  // the watch itself
            if (opens([&] { button->click(); })) {
                show(name);
            } else {
                notes_ << name + QStringLiteral(": opened nothing");
            }
            resetToWatch();
        }
        main->isToolBarVisible.set(false);
        finishTurn();
    }

    // Every menu entry that opens a window, then the rows of the list it shows.
    void menuWindows() {
        auto* bar = app_.window().findChild<MyMenuBar*>();
        if (!bar) {
            notes_ << QStringLiteral("no menu bar");
            return;
        }
        struct Leaf {
            QString path;
            QAction* action;
        };
        std::vector<Leaf> leaves;
        const auto label = [](const QAction* a) { return QString(a->text()).replace(QStringLiteral("&&"), QStringLiteral("&")); };
        for (QAction* top : bar->actions()) {
            if (!top->menu()) {
                leaves.push_back({label(top), top});
                continue;
            }
            for (QAction* child : top->menu()->actions()) {
                if (child->isSeparator() || notWindows.contains(label(child))) continue;
                leaves.push_back({label(top) + QStringLiteral(" > ") + label(child), child});
            }
        }
        for (const Leaf& leaf : leaves) {
            const QString name = leaf.path.section(QStringLiteral(" > "), -1);
            if (!reachable(name)) {
                notes_ << leaf.path + QStringLiteral(": no window behind the entry yet");
                continue;
            }
            reopen_ = [action = leaf.action] { action->trigger(); };
            if (!opens(reopen_)) {
                notes_ << leaf.path + QStringLiteral(": opened nothing");
                resetToWatch();
                continue;
            }
            show(name);
            rowWindows(name);
            resetToWatch();
        }
    }

    // Whether the entry has a window to open: the main window's own content views, or a window
    // registered under the entry's name (or the name its opener goes by).
    static bool reachable(const QString& entry) {
        static const QStringList contentViews = {QStringLiteral("Dashboard"), QStringLiteral("Create User"),
                                                 QStringLiteral("Notification Alert")};
        static const std::map<QString, QStringList> openerNames = {
            {QStringLiteral("Market Timings"), {QStringLiteral("Market Timing")}},
            {QStringLiteral("Support"), {QStringLiteral("Support"), QStringLiteral("User Support")}}};
        if (contentViews.contains(entry)) return true;
        QStringList names{entry};
        if (const auto found = openerNames.find(entry); found != openerNames.end()) names = found->second;
        return std::any_of(names.begin(), names.end(), [](const QString& name) {
            const windowEntries::Entry* e = windowEntries::find(name);
            return e && e->open;
        });
    }

    QTableView* firstRows() {
        for (QTableView* view : shownWindow(app_)->findChildren<QTableView*>()) {
            if (view->isVisible() && view->model() && view->model()->rowCount() > 0) return view;
        }
        return nullptr;
    }

    // A list's filter panel, opened from its title bar and shown once its opening has run.
    void filterPanel(const QString& list) {
        QWidget* window = shownWindow(app_);
        auto* button = window->findChild<QWidget*>(QStringLiteral("filterButton"));
        if (!button || !button->isVisible()) return;
        const auto panels = window->findChildren<ReportFilterPanel*>();
        const auto shownOpen = [&] {
            return std::any_of(panels.begin(), panels.end(), [](const ReportFilterPanel* panel) {
                // Open and drawn; the quiet spell before the picture outlasts the rest of its opening.
                return panel->isVisible() && panel->isOpen() && panel->width() > 0;
            });
        };
        // Open from the start: the list's own picture shows it.
        if (shownOpen()) return;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        if (panels.empty()) {
            // A panel of the window's own making: the quiet spell before the picture outlasts its
            // opening.
            show(list + QStringLiteral(" > Filter"));
            return;
        }
        const bool opened = waitOnEvents(shownOpen, openTimeoutMs);
        if (opened) {
            show(list + QStringLiteral(" > Filter"));
        } else {
            notes_ << list + QStringLiteral(" > Filter: the panel did not open");
        }
    }

    // The windows a list's first row opens: a tap on it, its row menu and the order keys; then its
    // filter panel.
    void rowWindows(const QString& list) {
        rowTaps(list);
        closeAbove(layersUnder_);
        filterPanel(list);
    }

    // A tap on each cell of the first row: the cells that open a window (an edit form, a user's
    // menu, a limit) open it; a small window of buttons is a menu, whose entries are tried in turn.
    void cellTaps(const QString& list, int layers) {
        QTableView* view = firstRows();
        const int columns = view ? view->model()->columnCount() : 0;
        for (int column = 0; column < columns; ++column) {
            if (!listShown(layers)) return;
            view = firstRows();
            if (!view || view->isColumnHidden(column)) continue;
            const QRect cell = view->visualRect(view->model()->index(0, column));
            if (!view->viewport()->rect().contains(cell.center())) continue;
            QString title = view->model()->headerData(column, Qt::Horizontal).toString().simplified();
            if (title.isEmpty()) title = QStringLiteral("column %1").arg(column + 1);
            // Delivered to the widget under the point, as a real tap would be (cells may hold their own),
            // on the list as it is now (it may have been opened again meanwhile).
            const auto tap = [this, column] {
                QTableView* rows = firstRows();
                if (!rows) return;
                const QPoint at = rows->visualRect(rows->model()->index(0, column)).center();
                QWidget* viewport = rows->viewport();
                QWidget* target = viewport->childAt(at);
                if (!target) target = viewport;
                QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(viewport, at));
            };
            const QString name = list + QStringLiteral(" > ") + title;
            WindowStack* stack = WindowStack::current();
            const QPointer<QWidget> listWindow = stack ? stack->topMost() : nullptr;
            const bool inPopUp = listWindow != nullptr;
            const bool opened = opens(tap);
            const bool listGone = inPopUp && (!listWindow || !stack->isOpen(listWindow));
            if (opened && listGone && contentIndex() == MainContainerController::MarketWatch) {
                // An address of the same-IP list closes the list and opens Trades a moment later:
                // that window, then the list again for the next cells.
                show(name);
                // Trades stands where the list stood.
                closeAbove(layers - 1);
                if (!reopen_ || !opens(reopen_)) return;
                settle();
                listWindow_ = stackCount() > 0 ? WindowStack::current()->topMost() : nullptr;
                continue;
            }
            if (!opened) {
                // A cell with a menu of its own (a user's actions): each entry's window.
                if (ContextMenuController::shownMenu()) {
                    ContextMenuController::removeAny();
                    rowMenu(name, tap, layers);
                }
                continue;
            }
            show(name);
            userWindowTabs(name);
            const bool content = contentIndex() != MainContainerController::MarketWatch;
            QStringList entries;
            if (!content && shownWindow(app_)->findChildren<QTableView*>().isEmpty()) {
                for (QPushButton* button : shownWindow(app_)->findChildren<QPushButton*>()) {
                    const QString text = button->text();
                    const bool skip = text.isEmpty() || std::any_of(changesData.begin(), changesData.end(), [&](const QString& word) {
                        return text.startsWith(word);
                    });
                    if (!skip && button->isVisible()) entries << text;
                }
            }
            closeAbove(layers);
            settle();
            if (content) {
                // The list gave way to a form in the main window: open it again for the next cells.
                resetToWatch();
                if (!reopen_ || !opens(reopen_)) return;
                settle();
                listWindow_ = stackCount() > 0 ? WindowStack::current()->topMost() : nullptr;
                continue;
            }
            // More than one button: a menu of windows rather than a window of its own.
            if (entries.size() < 2) continue;
            for (const QString& entry : entries) {
                if (!opens(tap)) break;
                const auto buttons = shownWindow(app_)->findChildren<QPushButton*>();
                const auto found = std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->text() == entry; });
                if (found != buttons.end() && opens([&] { (*found)->click(); }))
                    show(name + QStringLiteral(" > ") + entry.simplified());
                closeAbove(layers);
                settle();
            }
        }
    }

    // A window that closes the list beneath it as it goes: the list again, for what is left of it.
    // False when it is not there and cannot be opened again.
    bool listShown(int layers) {
        WindowStack* stack = WindowStack::current();
        if (layers != layersUnder_) return stackCount() >= layers;
        // A list in the main window stays; a list in a pop-up is there while that pop-up is open.
        if (layers == 0 || (listWindow_ && stack && stack->isOpen(listWindow_))) return true;
        if (!reopen_) return false;
        resetToWatch();
        if (!opens(reopen_)) return false;
        settle();
        listWindow_ = stack ? stack->topMost() : nullptr;
        return stackCount() >= layers;
    }

    // The user window on top, when it is.
    UserDetailsPopUpScreen* userWindow() const {
        QWidget* top = shownWindow(app_);
        if (!top) return nullptr;
        for (QWidget* child : top->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<UserDetailsPopUpScreen*>(child)) return view;
        return nullptr;
    }

    // Each built tab of a user window after its first, through its menu entry. A tab looks the same
    // whichever list opened its window, so each is walked the first time a user window offers it.
    void userWindowTabs(const QString& name) {
        UserDetailsPopUpScreen* window = userWindow();
        if (!window) return;
        for (std::size_t i = 1; window && i < window->menuEntries().size(); ++i) {
            QPushButton* entry = window->menuEntries()[i];
            const QString label = entry->text();
            if (!entry->isVisible() || !userDetailTabs::byLabel(label)) continue;
            if (tabsWalked_.contains(label)) {
                // Quantity Settings opens from a group: a later user may have one where the first had none.
                if (label == GroupSettingPopUpController::tabLabel &&
                    !tabsWalked_.contains(QuantitySettingPopUpController::tabLabel)) {
                    entry->click();
                    settle();
                    viewFirstGroup(name);
                    window = userWindow();
                }
                continue;
            }
            tabsWalked_.insert(label);
            entry->click();
            show(name + QStringLiteral(" > ") + label);
            if (label == GroupSettingPopUpController::tabLabel) viewFirstGroup(name);
            window = userWindow();
        }
    }

    // Quantity Settings takes no menu room until selected: its way in is a group's VIEW.
    void viewFirstGroup(const QString& name) {
        const QString label = QuantitySettingPopUpController::tabLabel;
        auto* groups = app_.core().registry().find<GroupSettingPopUpController>();
        if (tabsWalked_.contains(label) || !groups || groups->rows.rowCount() == 0) return;
        tabsWalked_.insert(label);
        const GridCell view = groups->rows.cellAt(0, groups->rows.columnOf(QStringLiteral("VIEW")));
        if (!view.onClickImage) return;
        view.onClickImage();
        show(name + QStringLiteral(" > ") + label);
    }

    void rowTaps(const QString& list) {
        const int layers = stackCount();
        layersUnder_ = layers;
        listWindow_ = layers > 0 ? WindowStack::current()->topMost() : nullptr;
        QTableView* view = firstRows();
        if (!view) return;
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        cellTaps(list, layers);
        view = stackCount() >= layers && contentIndex() == MainContainerController::MarketWatch ? firstRows() : nullptr;
        if (!view) return;
        const QPointer<QTableView> guard(view);
        rowMenu(list, [&] {
            if (!guard) return;
            QTest::mousePress(guard->viewport(), Qt::RightButton, {}, at);
            QTest::mouseRelease(guard->viewport(), Qt::RightButton, {}, at);
        }, layers);
        // Of the lists, only Net Position takes the order keys (the main window hands them on).
        if (list != QLatin1String("Net Position")) return;
        const std::pair<int, const char*> keys[] = {{Qt::Key_F1, "Buy Order (F1)"}, {Qt::Key_F2, "Sell Order (F2)"}};
        for (const auto& [code, label] : keys) {
            if (!guard) return;
            QTest::mouseClick(guard->viewport(), Qt::LeftButton, {}, at);
            closeAbove(layers);
            if (opens([&] { key(code); })) {
                show(list + QStringLiteral(" > ") + QString::fromLatin1(label));
                closeAbove(layers);
            }
        }
    }

    MyApp& app_;
    const Visit& visit_;
    // The layers of the list whose rows are being tried, and how it opens.
    int layersUnder_ = 0;
    QPointer<QWidget> listWindow_;
    std::function<void()> reopen_;
    QSet<QString> tabsWalked_;
    QStringList notes_;
};

}  // namespace

const std::vector<Unreachable>& unreachable() {
    // Windows that exist, or are wired, but that no menu, key or tap of the walk opens yet.
    static const std::vector<Unreachable> all = {
        {"User Support (a master's)", "opened for a master only from a new-message toast, which the walk does not raise"},
        {"Announcement pop-up", "opened by an announcement the event channel pushes; the walk pushes none"},
        {"IP Alert Trades", "opened by an IP-trade alert the event channel pushes; the walk pushes none"},
        {"Trade Details", "opened by a bulk-trade alert the event channel pushes; the walk pushes none"},
    };
    return all;
}

QStringList pinnedClockArguments() {
    const QDateTime at(QDate::currentDate(), QTime(11, 0));
    return {QStringLiteral("--clock"), at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate)};
}

bool settle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (!doneOrIdle([] { return false; }, int(deadline.remainingTime()))) return false;
        // The quotes a window subscribed to: the stand-in answers a subscription before it reads a later
        // ping, so the pong comes after them.
        QWebSocket* quotes = SocketService::shared().channel();
        if (!quotes || !quotes->isValid()) return true;
        const int heard = quotesHeard();
        QElapsedTimer pong;
        pong.start();
        const bool read = peerHasRead(*quotes, int(deadline.remainingTime()));
        pongMs += double(pong.nsecsElapsed()) / 1e6;
        if (!read) return false;
        // What they set off (totals, repaints) is waited out as well.
        if (quotesHeard() == heard) return true;
    }
}

QString signIn(MyApp& app, const QString& user, const QString& password) {
    auto* screen = qobject_cast<SignInScreen*>(app.window().screen());
    if (!screen) return QStringLiteral("the sign-in screen is not shown");
    screen->userNameField()->setText(user);
    screen->passwordField()->setText(password);
    screen->logInButton()->click();
    if (!waitOnEvents([&] { return app.core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
        return QStringLiteral("sign-in as %1 did not reach the main window in %2 s")
            .arg(user)
            .arg(startUpBoundMs / 1000);
    if (!waitOnEvents(
            [&] {
                MarketWatchController* watch = watchController();
                return watch && !watch->isTabLoading() && !watch->arrScript().empty();
            },
            startUpBoundMs))
        return QStringLiteral("the market watch of %1 showed no rows in %2 s").arg(user).arg(startUpBoundMs / 1000);
    settle();
    return {};
}

QStringList walk(MyApp& app, const Visit& visit) {
    QElapsedTimer took;
    took.start();
    std::fill(std::begin(waitedMs), std::end(waitedMs), 0.0);
    pongMs = 0;
    clockSteps = 0;
    // The delayed steps of the windows it opens run on the walk's clock while it lasts.
    walkClock = std::make_shared<WalkClock>();
    userDetailWindows::setTimeSource(walkClock);
    MainContainerController* main = mainController();
    if (main) main->setTimeSource(walkClock);
    QStringList notes = Walker(app, visit).run();
    settle();
    // Steps nothing waits for (a key's debounce left over) run before their clock goes.
    while (walkClock->runNext()) flushEvents();
    if (main) main->setTimeSource(nullptr);
    userDetailWindows::setTimeSource(nullptr);
    walkClock.reset();
    QStringList parts;
    double waited = pongMs;
    for (std::size_t i = 0; i < std::size(outNames); ++i) {
        waited += waitedMs[i];
        parts << QStringLiteral("%1 %2 ms").arg(QLatin1String(outNames[i])).arg(qRound(waitedMs[i]));
    }
    qCDebug(walkLog).noquote() << "walk took" << took.elapsed() << "ms, waiting" << qRound(waited)
                               << "ms:" << parts.join(", ") << "; quotes' pong" << qRound(pongMs) << "ms;" << clockSteps
                               << "delayed steps run on the walk's clock";
    return notes;
}

}  // namespace windowWalk

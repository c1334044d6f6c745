#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "core/BaseController.h"
#include "core/MainState.h"
#include "net/SocketService.h"
#include "ui/widgets/PopUpFunctions.h"

class QWidget;

// The state of a stand-alone window (open position, profit-and-loss summary, settlement): it registers
// no controller, keeps its grid's column layout in a BaseController of its own that is never
// registered, and may take quotes through the session's callback list while it is open. The window's
// close hook runs dispose(), whichever way the window closes.
class StandAloneState : public QObject {
    Q_OBJECT
public:
    using Message = SocketService::Message;

    explicit StandAloneState(QObject* parent = nullptr);
    ~StandAloneState() override;

    // The holder of the grid's column layout.
    BaseController columnController;

    // Adds `listen` to the session's quote callbacks until dispose; it is not called once this state
    // is gone, even by a walk of the list that began before.
    void addQuoteCallback(std::function<void(const Message&)> listen);
    bool hasQuoteCallback() const { return quoteHandle_ != 0; }
    // Removes the quote callback; runs once.
    virtual void dispose();

    // Asks the view to show the state again.
    void update() { emit rebuildRequested(); }

signals:
    void rebuildRequested();

private:
    int quoteHandle_ = 0;
};

namespace standAloneWindow {

struct Frame {
    QString title;
    double widthPercent = 85;
    double heightPercent = 75;
    MainState::WindowKind kind = MainState::WindowKind::Other;
};

// Shows `view` (which owns `state`) in a movable window with a 1-pixel grey border over a clear
// barrier that an outside tap does not close; its kind counts it while it is open, and its close hook
// disposes the state.
QWidget* show(QWidget* view, StandAloneState* state, const Frame& frame);

// Installs the openers of the three stand-alone windows beside whatever openers are installed.
void installOpeners();

}  // namespace standAloneWindow

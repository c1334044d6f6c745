#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "core/OncePerTurn.h"
#include "core/TimeSource.h"

// Work that arrives in bursts (a socket hands over everything it buffered in one event), done in
// pieces after the current turn of the event loop, a few milliseconds of it a turn: what is left
// waits for the next turn, so a backlog never freezes the window. A lone piece still runs at the
// next turn.
class TurnWork : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultBudgetUs = 4000;

    // `piece` does one piece of the work and says whether there was one to do.
    explicit TurnWork(std::function<bool()> piece, QObject* parent = nullptr);

    // Pieces run in a turn until this much time has gone; at least one runs. 0: one piece a turn.
    void setBudgetUs(int us) { budgetNs_ = static_cast<qint64>(us) * 1000; }
    int budgetUs() const { return static_cast<int>(budgetNs_ / 1000); }
    // Where the time of a turn is read: the machine's steady clock unless set (a test's clock).
    void setClock(std::shared_ptr<TimeSource> clock) { clock_ = std::move(clock); }

    // Asked at the start of each turn: false lets this turn go by without a piece and comes back at the
    // next (for work better done once more of it has come).
    void setTurnGate(std::function<bool()> gate) { gate_ = std::move(gate); }

    // New work came: pieces run from the next turn on until none is left.
    void schedule();
    // Nothing runs until the next schedule.
    void cancel() { once_.cancel(); }
    bool isPending() const { return once_.isPending(); }

private:
    void runTurn();

    std::function<bool()> piece_;
    std::function<bool()> gate_;
    qint64 budgetNs_ = static_cast<qint64>(defaultBudgetUs) * 1000;
    std::shared_ptr<TimeSource> clock_;
    OncePerTurn once_;
};

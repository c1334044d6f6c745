/*
 * Runs queued work in slices: schedule books one turn, and runTurn calls the piece until it
 * reports nothing left or the budget is spent, then books another turn for the rest.
 */
#include "core/TurnWork.h"

#include <QElapsedTimer>
#include <utility>

TurnWork::TurnWork(std::function<bool()> piece, QObject* parent) : QObject(parent), piece_(std::move(piece)) {}

void TurnWork::schedule() {
    if (!once_.isPending()) once_.schedule([this] { runTurn(); });
}

void TurnWork::runTurn() {
    if (gate_ && !gate_()) {
        schedule();
        return;
    }
    QElapsedTimer steady;
    steady.start();
    const qint64 startUs = clock_ ? clock_->now().epochMicros() : 0;
    const auto spentNs = [&] {
        // A set clock counts microseconds, hence the factor 1000. While it stands still the time
        // spent is 0, so a budget above 0 never ends the turn.
        return clock_ ? (clock_->now().epochMicros() - startUs) * 1000 : steady.nsecsElapsed();
    };
    while (piece_()) {
        if (spentNs() >= budgetNs_) {
            // The rest after whatever else waits in this turn: sockets, timers, a paint.
            schedule();
            return;
        }
    }
}

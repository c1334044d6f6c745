#pragma once

#include <QObject>
#include <functional>

// Runs a piece of work once, after the current turn of the event loop, however often it is asked for
// during the turn: quotes move live figures many times a frame, and their sums and repaints need
// following only once. Asking again before it runs replaces the work; a work that asks again runs in
// the next turn. Destroying the helper (or its parent) drops a pending run.
class OncePerTurn : public QObject {
    Q_OBJECT
public:
    explicit OncePerTurn(QObject* parent = nullptr);

    void schedule(std::function<void()> work);
    void cancel();
    bool isPending() const { return static_cast<bool>(work_); }

private:
    void runPending();

    std::function<void()> work_;
    // A queued call is on its way; a cancelled work leaves it to run nothing.
    bool queued_ = false;
};

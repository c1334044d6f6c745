#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class QTimer;

// Runs a piece of work once, after the current turn of the event loop, however often it is asked for
// during the turn: quotes move live figures many times a frame, and their sums and repaints need
// following only once. Asking again before it runs replaces the work; a work that asks again runs in
// the next turn. Destroying the helper (or its parent) drops a pending run.
//
// With a spacing, runs are also at least that far apart: work for the screen only (a footer's texts)
// needs following no more often than the screen is painted. A run asked for sooner waits for the rest
// of the spacing; one asked for later runs after the turn as without it.
class OncePerTurn : public QObject {
    Q_OBJECT
public:
    // A screen frame: the window is painted at most this often.
    static constexpr int frameMs = 16;

    explicit OncePerTurn(QObject* parent = nullptr);
    OncePerTurn(int spacingMs, QObject* parent);

    void schedule(std::function<void()> work);
    void cancel();
    bool isPending() const { return static_cast<bool>(work_); }

private:
    void runPending();

    std::function<void()> work_;
    // A queued call or the spacing timer is on its way; a cancelled work leaves it to run nothing.
    bool queued_ = false;
    int spacingMs_ = 0;
    QElapsedTimer sinceRun_;
    QTimer* spacing_ = nullptr;
};

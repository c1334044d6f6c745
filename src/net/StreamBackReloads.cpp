#include "net/StreamBackReloads.h"

#include <QPointer>
#include <algorithm>
#include <deque>
#include <utility>

namespace streamBackReloads {

namespace {

struct Waiting {
    QPointer<QObject> window;
    std::function<void()> start;
};

struct Queue {
    std::deque<Waiting> waiting;
    // The window whose load was let go, until it ends or the window goes.
    const QObject* loading = nullptr;
};

Queue& queue() {
    static Queue q;
    return q;
}

void next() {
    Queue& q = queue();
    while (!q.loading && !q.waiting.empty()) {
        Waiting first = std::move(q.waiting.front());
        q.waiting.pop_front();
        if (!first.window) continue;
        q.loading = first.window;
        first.start();
    }
}

}  // namespace

void ask(QObject* window, std::function<void()> start) {
    if (!window || isQueued(window)) return;
    Queue& q = queue();
    q.waiting.push_back({window, std::move(start)});
    // A window closed while it waits or loads gives its turn to the next.
    QObject::connect(window, &QObject::destroyed, [](QObject* gone) {
        Queue& left = queue();
        if (left.loading == gone) left.loading = nullptr;
        std::erase_if(left.waiting, [gone](const Waiting& w) { return w.window == gone || !w.window; });
        next();
    });
    next();
}

void ended(const QObject* window) {
    Queue& q = queue();
    if (!window || q.loading != window) return;
    q.loading = nullptr;
    next();
}

bool isQueued(const QObject* window) {
    const Queue& q = queue();
    return q.loading == window ||
           std::any_of(q.waiting.begin(), q.waiting.end(), [window](const Waiting& w) { return w.window == window; });
}

}  // namespace streamBackReloads

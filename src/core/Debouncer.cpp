#include "core/Debouncer.h"

Debouncer::Debouncer(int delayMs, QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        auto action = std::move(action_);
        action_ = nullptr;
        if (action) action();
    });
}

void Debouncer::run(std::function<void()> action) {
    action_ = std::move(action);
    timer_.start();
}

void Debouncer::cancel() {
    timer_.stop();
    action_ = nullptr;
}

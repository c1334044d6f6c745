#pragma once

#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// A value whose change notifies its listeners; setting an equal value notifies nobody.
// A listener bound to a context object is dropped once that object is gone.
template <class T>
class Observable {
public:
    using Listener = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& value() const { return value_; }
    const T& operator()() const { return value_; }

    void set(T next) {
        if (next == value_) return;
        value_ = std::move(next);
        notify();
    }

    // Notifies even though the value compares equal (for in-place changes of a held record).
    void refresh() { notify(); }

    int listen(QObject* context, Listener listener) {
        const int id = ++lastId_;
        listeners_.push_back({id, QPointer<QObject>(context), context != nullptr, std::move(listener)});
        return id;
    }

    void unlisten(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }

    void clearListeners() { listeners_.clear(); }

private:
    struct Entry {
        int id;
        QPointer<QObject> context;
        bool bound;
        Listener listener;
    };

    void notify() {
        // Most values set on a hot path (a row's quote) are watched by nobody.
        if (listeners_.empty()) return;
        std::erase_if(listeners_, [](const Entry& e) { return e.bound && e.context.isNull(); });
        // Listeners may add or remove listeners while being called.
        const auto snapshot = listeners_;
        const T current = value_;
        for (const Entry& e : snapshot) {
            if (e.bound && e.context.isNull()) continue;
            e.listener(current);
        }
    }

    T value_{};
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

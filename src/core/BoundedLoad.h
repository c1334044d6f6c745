#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>

#include "core/EventReloads.h"
#include "core/TimeSource.h"
#include "core/UnaskedLoads.h"

// A target the program loads again by itself that is not a grid list (a profile, a chat's conversation,
// a report window). Every load of it, the trader's too, tells it when it goes out and how it ended, so
// the program's own loads go through the target's bound (one per EventReloads::spanMs, never over a
// load that is out). An event's edit of the target made while a load is out is made again once that
// load's target is in place: the server may have made its reply before the event.
class BoundedLoad {
public:
    // One load out; copies share it. Dropped without an end (a completion that never runs), it ends
    // as a failure.
    class Load {
    public:
        Load() = default;
        // Its target is in place: the edits kept since it went out are made again on it.
        void landed();
        // It brought nothing: the target stays as it was.
        void failed();

    private:
        friend class BoundedLoad;
        struct Out;
        std::shared_ptr<Out> out_;
    };

    // `load` loads the target, telling started() when its request goes out.
    BoundedLoad(QObject* context, std::function<void()> load, std::shared_ptr<TimeSource> clock = TimeSource::system());
    ~BoundedLoad();
    BoundedLoad(const BoundedLoad&) = delete;
    BoundedLoad& operator=(const BoundedLoad&) = delete;

    // Loads the target again for the program (an event, a catch-up, an unknown outcome), within the bound.
    void ask() { reloads_.ask(); }
    // A load of the target goes out now.
    Load started();
    bool isLoading() const;
    // An event changes the target now: `change` runs now and again on the target of every load out now
    // when it lands. It finds the target anew each time.
    void edit(const std::function<void()>& change);

    EventReloads& reloads() { return reloads_; }
    // Marked while a load the program started by itself failed, until one lands.
    const unaskedLoads::ListFreshness& freshness() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    EventReloads reloads_;
};

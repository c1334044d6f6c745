#pragma once

#include <functional>
#include <typeindex>
#include <utility>

#include "core/BaseController.h"
#include "core/ControllerRegistry.h"
#include "core/TradeEventTargets.h"
#include "net/calls/CallKinds.h"

class AppCore;

// The one table of what follows the day: each screen registers once (in registerScreens) with the
// events it takes, whether it catches up after a gap in the event channel, which writes' unknown
// outcomes it shows, and how it loads again for each: through its bound (EventReloads), so a burst of
// causes loads it once. A screen added here is caught up and reloaded
// with no other change; a closed one (not in the controller registry) is left alone.
namespace dayFollowers {

template <class C>
struct Follows {
    // The "trade" events lost while the event channel was down: the list shown loads again.
    std::function<void(C&)> catchUp;
    // A write that touches any of these ended without a reply: this load shows which way it went.
    callKinds::Touches outcomes;
    std::function<void(C&)> outcomeReload;
};

struct Entry {
    std::function<void(BaseController&)> catchUp;
    callKinds::Touches outcomes;
    std::function<void(BaseController&)> outcomeReload;
    // The event channel's "trade" event edits it.
    bool takesEvents = false;
};
void addEntry(std::type_index controller, Entry entry);

// Screen C follows the day as `follows` says; a later add for C replaces it where it stands.
template <class C>
void add(Follows<C> follows, bool takesEvents = false) {
    Entry entry;
    entry.takesEvents = takesEvents;
    if (follows.catchUp) entry.catchUp = [f = std::move(follows.catchUp)](BaseController& c) { f(static_cast<C&>(c)); };
    if (follows.outcomeReload) {
        entry.outcomes = follows.outcomes;
        entry.outcomeReload = [f = std::move(follows.outcomeReload)](BaseController& c) { f(static_cast<C&>(c)); };
    }
    addEntry(typeid(C), std::move(entry));
}

// The same for a window the event channel's "trade" event edits as kind K.
template <tradeEventTargets::Kind K, class C>
void add(Follows<C> follows = {}) {
    tradeEventTargets::add<K, C>();
    add<C>(std::move(follows), true);
}

// Every open screen that catches up loads again, in the order they were added.
void catchUp(ControllerRegistry& registry);
// The event channel joined its rooms: everything loaded before may miss what it sent meanwhile. Catches up
// after a gap in the channel, and at its first connection once a screen the events edit is open (whose
// load may predate the connection); a first connection before any is open has nothing to catch up.
void joined(ControllerRegistry& registry, bool afterGap);
// Every open screen that shows what a write touching `touches` changes loads again, but `loadsItself`.
void reloadTouched(ControllerRegistry& registry, callKinds::Touches touches,
                   const BaseController* loadsItself = nullptr);

// Listens to the run's event channel and REST client from now on.
void install(AppCore& core);

// Empties the table (tests).
void clear();

}  // namespace dayFollowers

/*
 * Keeps one process-wide table of screens and loads the open ones again when what they show may be
 * out of date. install() ties two signals to it: a join of the event channel leads to catchUp(), a
 * write of unknown outcome to reloadTouched(). Both go through forOpen(), which picks entries by
 * what they registered and passes over controllers that are not in the registry.
 */
#include "net/DayFollowers.h"

#include <algorithm>
#include <vector>

#include "core/AppCore.h"
#include "core/UnaskedLoads.h"
#include "net/ApiService.h"
#include "net/SocketIOService.h"

namespace dayFollowers {

namespace {

struct Follower {
    std::type_index controller;
    Entry entry;
};

std::vector<Follower>& followers() {
    static std::vector<Follower> all;
    return all;
}

// Runs `step` on each open screen whose entry `wants`; a lazy registration makes its controller here.
template <class Wants, class Step>
void forOpen(ControllerRegistry& registry, Wants wants, Step step) {
    // A copy: a load may register or remove screens, and a step may add to the table in a test.
    const std::vector<Follower> all = followers();
    for (const Follower& f : all) {
        if (!wants(f.entry) || !registry.isRegisteredType(f.controller)) continue;
        if (BaseController* c = registry.findType(f.controller)) step(f.entry, *c);
    }
}

}  // namespace

void addEntry(std::type_index controller, Entry entry) {
    for (Follower& f : followers())
        if (f.controller == controller) {
            // Replaced in place, so the screen keeps its turn in the loading order.
            f.entry = std::move(entry);
            return;
        }
    followers().push_back({controller, std::move(entry)});
}

void catchUp(ControllerRegistry& registry) {
    const unaskedLoads::Scope unasked;
    forOpen(
        registry, [](const Entry& e) { return bool(e.catchUp); },
        [](const Entry& e, BaseController& c) { e.catchUp(c); });
}

void joined(ControllerRegistry& registry, bool afterGap) {
    const std::vector<Follower>& all = followers();
    // Asks only whether the type is registered, so the test itself makes no lazy controller. One
    // match is enough for catchUp() to load every open screen that has a catchUp, not just the
    // matching one.
    const bool eventsEditOne = std::any_of(all.begin(), all.end(), [&registry](const Follower& f) {
        return f.entry.takesEvents && f.entry.catchUp && registry.isRegisteredType(f.controller);
    });
    if (afterGap || eventsEditOne) catchUp(registry);
}

void reloadTouched(ControllerRegistry& registry, callKinds::Touches touches, const BaseController* loadsItself) {
    const unaskedLoads::Scope unasked;
    // One shared bit is enough: outcomes 0b011 against touches 0b010 loads the screen, against
    // 0b100 it does not.
    forOpen(
        registry, [touches](const Entry& e) { return e.outcomeReload && (e.outcomes & touches); },
        [loadsItself](const Entry& e, BaseController& c) {
            if (&c != loadsItself) e.outcomeReload(c);
        });
}

// With the core as context both connections end when it is destroyed; a second call on the same
// core would connect twice and run each reload twice.
void install(AppCore& core) {
    QObject::connect(&SocketIOService::of(core), &SocketIOService::joined, &core,
                     [&core](bool afterGap) { joined(core.registry(), afterGap); });
    QObject::connect(&ApiService::shared(), &ApiService::writeOutcomeUnknown, &core,
                     [&core](const QString&, callKinds::Touches touches) { reloadTouched(core.registry(), touches); });
}

void clear() { followers().clear(); }

}  // namespace dayFollowers

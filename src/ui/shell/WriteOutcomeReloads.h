#pragma once

#include <QString>

#include "net/calls/CallKinds.h"

class AppCore;

// A write that ended without a reply may or may not have been carried out: the open screens that
// would show what it changed load again, so the trader sees which before sending it again. What a
// write changes is what its call declares (src/net/calls/).
namespace writeOutcomeReloads {

// Listens to the run's REST client from now on.
void install(AppCore& core);

// Reloads the open screens that show what a write that touches `touches` changes.
void reloadTouched(AppCore& core, callKinds::Touches touches);

}  // namespace writeOutcomeReloads

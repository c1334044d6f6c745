#pragma once

#include <QString>

class AppCore;

// A write that ended without a reply may or may not have been carried out: the open screens that
// would show what it changed load again, so the trader sees which before sending it again.
namespace writeOutcomeReloads {

// Listens to the run's REST client from now on.
void install(AppCore& core);

// Reloads the open screens that show what a write of `path` changes; none for a path not named.
void reloadFor(AppCore& core, const QString& path);

}  // namespace writeOutcomeReloads

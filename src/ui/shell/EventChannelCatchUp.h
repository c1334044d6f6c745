#pragma once

class AppCore;

// The "trade" events sent while the event channel was down are lost: once it is back, the open lists
// it edits load again, each with its own query and within its bound, so an order that filled
// meanwhile does not stay in Pending Orders as working.
namespace eventChannelCatchUp {

// Listens to the run's event channel from now on.
void install(AppCore& core);

// Loads again the open lists the event channel edits.
void reloadLists(AppCore& core);

}  // namespace eventChannelCatchUp

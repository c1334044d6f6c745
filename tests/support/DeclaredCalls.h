#pragma once

#include "net/calls/CallKinds.h"

// The API layer's check in every test: it sends the calls of the table (callKinds::declared()) and the
// tests' own calls, whose paths are under test/ (answered by the stand-in only when a test queues a
// reply). Any other call is refused, unsent, and fails the test that made it.
namespace declaredCalls {

bool admitted(const callKinds::Call& call);

// Set once, by every test executable's main.
void refuseOthers();

}  // namespace declaredCalls

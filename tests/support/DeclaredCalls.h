#pragma once

// The API layer's check in every test: it sends the calls of the table (callKinds::declared()) and the
// calls that the tests of the API layer itself make up, whose paths are under test/. Any other call is
// refused, unsent, and fails the test that made it.
namespace declaredCalls {

// Set once, by every test executable's main.
void refuseOthers();

}  // namespace declaredCalls

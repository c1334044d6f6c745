/*
 * Hands ApiService a predicate that looks a call up by prefix, then in the declared table, and
 * turns a miss into a test failure.
 */
#include "support/DeclaredCalls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net/ApiService.h"
#include "net/calls/CallKinds.h"

namespace declaredCalls {

namespace {

bool admitted(const callKinds::Call& call) {
    // The slash counts: "test/a" passes here, "tests/a" must be in the table.
    if (call.path().startsWith(QLatin1String("test/"))) return true;
    const std::vector<callKinds::Call>& table = callKinds::declared();
    return std::find(table.begin(), table.end(), call) != table.end();
}

}  // namespace

void refuseOthers() {
    ApiService::checkCalls([](const callKinds::Call& call) {
        if (admitted(call)) return true;
        // Non-fatal, so control still reaches the return that refuses the call.
        ADD_FAILURE() << "the API layer refused a call not declared in src/net/calls/: " << call.path().toStdString();
        return false;
    });
}

}  // namespace declaredCalls

/*
 * Strips leading slashes from each call's path and joins the session, read and write lists into
 * one table, built on first use.
 */
#include "net/calls/CallKinds.h"

#include "net/calls/Reads.h"
#include "net/calls/Writes.h"

namespace callKinds {

// Every leading slash goes, so "//user/login" is kept as "user/login".
Call::Call(const QString& path, Kind kind, Touches touches, const QString& name, const QString& doneText)
    : path_(path), kind_(kind), touches_(touches), name_(name), doneText_(doneText) {
    while (path_.startsWith(QLatin1Char('/'))) path_.remove(0, 1);
}

const std::vector<Call>& declared() {
    static const std::vector<Call> every = [] {
        std::vector<Call> calls = ownSession::all();
        calls.insert(calls.end(), reads::all().begin(), reads::all().end());
        calls.insert(calls.end(), writes::all().begin(), writes::all().end());
        return calls;
    }();
    return every;
}

}  // namespace callKinds

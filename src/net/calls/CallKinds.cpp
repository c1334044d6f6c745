#include "net/calls/CallKinds.h"

namespace callKinds {

Call::Call(const QString& path, Kind kind, Touches touches, const QString& name, const QString& doneText)
    : path_(path), kind_(kind), touches_(touches), name_(name), doneText_(doneText) {
    while (path_.startsWith(QLatin1Char('/'))) path_.remove(0, 1);
}

}  // namespace callKinds

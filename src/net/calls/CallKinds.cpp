#include "net/calls/CallKinds.h"

namespace callKinds {

Call::Call(const QString& path, Kind kind, Touches touches) : path_(path), kind_(kind), touches_(touches) {
    while (path_.startsWith(QLatin1Char('/'))) path_.remove(0, 1);
}

}  // namespace callKinds

/*
 * Turns the own profile's user id into the name of the local database file and passes it, or none,
 * to the core's database with the tab count.
 */
#include "core/UserDatabase.h"

#include <cmath>

#include "core/AppCore.h"
#include "model/NumText.h"
#include "model/myUserListModelClass.h"

std::optional<QString> userDatabaseName(const MainState& state) {
    if (!state.ownProfile || !state.ownProfile->userId) return std::nullopt;
    const Num id = *state.ownProfile->userId;
    // A whole id names the same file whether it arrived as 42 or as 42.0.
    if (id.isInteger()) return QString::number(id.toInt());
    const double value = id.toDouble();
    // Below 9.0e15 a double holds each whole number exactly, so the cast loses nothing; 42.5 falls
    // through to its received text.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    return numText::asReceived(id);
}

void initUserDatabase(AppCore& core, int tabCount) { core.db().initDatabase(tabCount, userDatabaseName(core.state())); }

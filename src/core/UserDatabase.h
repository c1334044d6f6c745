#pragma once

#include <QString>

#include <optional>

class AppCore;
struct MainState;

// The local database file of the signed-in user is named by the own profile's user id in decimal
// digits; nothing without a profile or without an id.
std::optional<QString> userDatabaseName(const MainState& state);

// Opens the signed-in user's database for `tabCount` watch-list tabs; without an own profile nothing
// is opened (the clean-up of older files still runs and the open file is closed).
void initUserDatabase(AppCore& core, int tabCount);

#pragma once

#include <QString>

#include "model/Observable.h"
#include "model/myUserListModelClass.h"

// A list's user box and its query agree: the user type-ahead keeps a pick only while its text is the
// picked user's name, so an emptied box filters nothing and a text with no pick names no user.
namespace userPick {

// What is said when the box reads a text no user was picked for.
QString noUserPicked(const QString& text);

// The box (`text`: the type-ahead's text as its view handed it over, none before a view) reads a text
// no user was picked for: says so and returns true; the caller then asks nothing.
bool refused(const Observable<QString>* text, const myUserListModelClass::UserData& picked);

}  // namespace userPick

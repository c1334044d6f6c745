#pragma once

#include <QString>
#include <QStringList>

// How a screen that shows symbols joins them to the quote stream: the run's subscription list keeps
// the newest names first and is always sent whole.
namespace symbolSubscription {

// Puts each of `names` the list lacks at its front, one after the other (so the last new name ends
// first), then sends {"symbols": the whole list} when the list is not empty. Empty names (separator
// rows) are skipped.
void subscribe(const QStringList& names);

// Puts `name` at the front even when the list already holds it, then sends the whole list.
void putFirst(const QString& name);

}  // namespace symbolSubscription

#pragma once

#include <QString>

// Small dense numbers for symbol names, one table for the whole run, so that an index keyed by symbol
// is a vector and a quote's symbol is hashed about once however many screens take it: every screen is
// handed the same text of a quote, and the text last numbered on a thread is recognised by its storage.
// Safe from any thread.
namespace symbolIds {

// The number of `symbol`, given one at first sight.
int idOf(const QString& symbol);
// The number of `symbol` when it has one; -1 otherwise, giving none.
int find(const QString& symbol);

}  // namespace symbolIds

#pragma once

#include <memory>

#include "model/getScriptFromSocket.h"

// The watch's rows and its separators.
namespace watchRows {

using Quote = getScriptFromSocket::ScriptData;
using QuotePtr = std::shared_ptr<Quote>;

// One grid row: the quote it shows and the quote before it, which its cells are coloured against.
struct WatchRow {
    QuotePtr script;
    QuotePtr previous;
};

// A quote of its own with every number 0.0 and every text empty: what the selection, the market
// picture and the order window hold while they hold nothing.
QuotePtr blankQuote();
// A separator row: a blank quote for the row and another for its previous quote.
WatchRow blankRow();
// A row is a separator when its quote has no symbol.
bool isBlank(const Quote& quote);

}  // namespace watchRows

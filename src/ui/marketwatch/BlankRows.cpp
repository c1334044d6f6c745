#include "ui/marketwatch/BlankRows.h"

namespace watchRows {

// A quote made without a message already holds 0.0 in every number and nothing in every text.
QuotePtr blankQuote() { return std::make_shared<Quote>(); }

WatchRow blankRow() { return {blankQuote(), blankQuote()}; }

bool isBlank(const Quote& quote) { return quote.symbol.isEmpty(); }

}  // namespace watchRows

// The market watch's live quotes: each quote of the stream applied to the market picture, the
// last-price log, the order window's quote and price, the selection and its row.

#include "model/NumText.h"
#include "ui/marketwatch/MarketWatchController.h"

void MarketWatchController::listenScriptFromSocket(const SocketService::Message& message) {
    if (!message.isLive() || !message.data) return;
    // One record for the row, the selection, the order and the market picture: what is done to it
    // shows in each. Copied from the message when one of them takes the quote, into the record a quote
    // last pushed out when no one holds that any more, which spares an allocation per quote.
    QuotePtr quote;
    const Quote* q = &*message.data;
    const auto record = [&]() -> const QuotePtr& {
        if (quote) return quote;
        quote = std::move(spareQuote_);
        if (quote)
            *quote = *message.data;
        else
            quote = std::make_shared<Quote>(*message.data);
        q = quote.get();
        return quote;
    };
    // Read through `q`, wherever the quote is at the time.
    const auto symbol = [&q]() -> const QString& { return q->symbol; };

    if (!isScriptListLoading) {
        const Quote& shown = *selectedScriptForF5();
        if (shown.symbol == symbol() || shown.name == symbol()) selectedScriptForF5.set(record());
    }

    const DateTime now = clock_->now();
    arrLtpUpdate.note(symbol(), q->ltp, now, -1, message.ltpChangedMeanwhile);

    // The order follows its own symbol, wherever its row went meanwhile, and whatever row is selected.
    if (orderWindowType != noOrderWindow && orderScript()->symbol == symbol()) {
        orderScript.set(record());
        const QString typeName = selectedOrderType().name.value_or(QString());
        if (typeName == QStringLiteral("Market") || typeName == QStringLiteral("Intraday"))
            priceController.set(numText::asReceived(orderWindowType == buyWindow ? q->ask : q->bid));
    }

    const WatchRows::Found found = rows.find(symbol());
    const int row = found.row;
    if (row < 0) return;
    if (rows.at(row)->symbol == selectedScript()->symbol) selectedScript.set(record());

    // Out of step, the row is left as it is.
    const int previous = found.previous;
    if (previous < 0) return;
    const SymbolData* tabSymbol = found.value >= 0 ? &arrTabSymbol_[static_cast<std::size_t>(found.value)] : nullptr;
    const auto complete = [&](Quote& taken) {
        taken.masterName = taken.name;
        taken.tickTime = now;
        if (tabSymbol) {
            taken.strikePrice = tabSymbol->strikePrice;
            // Mostly the text the quote brought already: then nothing is written.
            static const QString noType;
            const QString& type = tabSymbol->instrumentType ? *tabSymbol->instrumentType : noType;
            if (taken.instrumentType != type) taken.instrumentType = type;
        }
    };
    // A quote standing for several brings the one before it: the row's previous quote is that one,
    // as if each had been applied in turn.
    QuotePtr gone = message.previousData ? rows.takeQuotes(row, previous, record(),
                                                           std::make_shared<Quote>(*message.previousData), complete)
                                         : rows.takeQuote(row, previous, record(), complete);
    if (gone.use_count() == 1) spareQuote_ = std::move(gone);
}

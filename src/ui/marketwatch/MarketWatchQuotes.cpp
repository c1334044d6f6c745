// The market watch's live quotes: each quote of the stream applied to the market picture, the
// last-price log, the order window's quote and price, the selection and its row; and whether a row's
// price is live.

#include "core/AppCore.h"
#include "model/NumText.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/marketwatch/MarketWatchController.h"

bool MarketWatchController::isPriceLive(const QString& symbol) const {
    // A watch drawn without a running program (a measurement's) has no stream to have lost.
    if (!AppCore::exists()) return true;
    return SocketService::shared().isPriceLive(symbol, snapshotMark_);
}

bool MarketWatchController::isPriceLive(int row) const {
    if (!rows.isValid(row) || rows.isBlank(row)) return true;
    return isPriceLive(rows.at(row)->symbol);
}

std::optional<DateTime> MarketWatchController::priceTime(int row) const {
    if (!rows.isValid(row) || rows.isBlank(row)) return std::nullopt;
    std::optional<DateTime> at = SocketService::shared().quotedAt(rows.at(row)->symbol);
    if (snapshotAt_ && (!at || *at < *snapshotAt_)) at = snapshotAt_;
    return at;
}

void MarketWatchController::tookSnapshot(SocketService::Mark mark) {
    // A snapshot asked before the stream was lost never makes a newer one look old.
    if (snapshotMark_ && *snapshotMark_ >= mark) return;
    snapshotMark_ = mark;
    snapshotAt_ = clock_->now();
    emit pricesLivenessChanged();
}

void MarketWatchController::loadQuoteSnapshot() {
    if (!selectedTab || !selectedTab->userTabId) return;
    // The tab load on its way was asked before the stream came back: this one follows it.
    if (loadInFlight_) {
        snapshotDue_ = true;
        return;
    }
    const RowsTicket ticket = currentRows();
    const SocketService::Mark mark = SocketService::shared().liveMark();
    dropdownFunctions::service().getAllSymbolTabWiseListCall(
        *selectedTab->userTabId, this,
        [this, ticket, mark](std::optional<AllApiCallService::TabWiseSymbolListModel> reply) {
            // Another tab, or a load of this one, lays out rows of its own.
            if (!isCurrent(ticket) || loadInFlight_) return;
            if (!reply || !reply->isSuccess()) {
                // The rows stay marked: a failed load says so.
                listLoads::sayFailed(reply);
                return;
            }
            const SocketService& stream = SocketService::shared();
            for (const SymbolData& symbol : reply->data) {
                // A quote that came since the stream was back is newer than this.
                if (!stream.isLiveMark(mark) || stream.isPriceLive(symbol.symbol)) continue;
                QuotePtr quote;
                try {
                    quote = tabMerge::quoteFromSymbol(symbol);
                } catch (const json::ReadError&) {
                    continue;
                }
                SocketService::Message message;
                message.status = true;
                message.data = std::move(*quote);
                listenScriptFromSocket(message);
            }
            tookSnapshot(mark);
        });
}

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

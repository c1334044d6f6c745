#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "ui/marketwatch/BlankRows.h"

// The watch's rows: one list of quotes and the parallel list of their previous quotes, always of the
// same length and changed only here, each change made at the same index in both lists and announced
// to the views (never as a reset). A symbol index finds the first row of a symbol.
class WatchRows : public QObject {
    Q_OBJECT
public:
    using Quote = watchRows::Quote;
    using QuotePtr = watchRows::QuotePtr;
    using WatchRow = watchRows::WatchRow;
    using List = std::vector<QuotePtr>;

    explicit WatchRows(QObject* parent = nullptr);

    const List& arrScript() const { return script_; }
    const List& arrPreviousScript() const { return previous_; }
    int size() const { return static_cast<int>(script_.size()); }
    bool isEmpty() const { return script_.empty(); }
    bool isValid(int row) const { return row >= 0 && row < size(); }
    const QuotePtr& at(int row) const { return script_[static_cast<std::size_t>(row)]; }
    const QuotePtr& previousAt(int row) const { return previous_[static_cast<std::size_t>(row)]; }
    bool isBlank(int row) const { return watchRows::isBlank(*at(row)); }

    // The first row showing `symbol`, the first previous quote of it, and the number the owner keeps
    // for it (see setSymbolValues); -1 when none. An empty symbol finds nothing: separators are not
    // looked up. One look-up answers all three, once per quote.
    struct Found {
        int row = -1;
        int previous = -1;
        int value = -1;
    };
    Found find(const QString& symbol) const;
    // A number per symbol that `find` gives with its rows (the watch: where its tab symbol is).
    void setSymbolValues(QHash<QString, int> values);
    int firstRowOf(const QString& symbol) const { return find(symbol).row; }
    int firstPreviousOf(const QString& symbol) const { return find(symbol).previous; }

    void insert(int index, WatchRow row);
    void insert(int index, std::vector<WatchRow> rows);
    void append(WatchRow row) { insert(size(), std::move(row)); }
    void remove(int index);
    // The row at `from` goes to `to` (counted after it left); the rows between shift by one.
    void move(int from, int to);
    // Another row in place of the one at `index`.
    void replace(int index, WatchRow row);
    void clear();

    // A quote arrives for the row at `row`: that row's quote becomes the previous quote at `previous`
    // and `quote` takes the row; `complete` finishes the quote in place before the change is announced.
    // Gives back the previous quote that left.
    template <class Complete>
    QuotePtr takeQuote(int row, int previous, QuotePtr quote, Complete&& complete) {
        QuotePtr& slot = script_[static_cast<std::size_t>(row)];
        QuotePtr gone =
            std::exchange(previous_[static_cast<std::size_t>(previous)], std::exchange(slot, std::move(quote)));
        complete(*slot);
        tellQuote(row, false);
        if (previous != row) tellQuote(previous, false);
        return gone;
    }
    // The same for a quote that stands for several that waited together: `before`, the one received
    // just before it, becomes the previous quote at `previous` in place of the row's own quote, and
    // `complete` finishes both. Gives back the row's quote that left.
    template <class Complete>
    QuotePtr takeQuotes(int row, int previous, QuotePtr quote, QuotePtr before, Complete&& complete) {
        QuotePtr& slot = script_[static_cast<std::size_t>(row)];
        QuotePtr& previousSlot = previous_[static_cast<std::size_t>(previous)];
        QuotePtr gone = std::exchange(slot, std::move(quote));
        previousSlot = std::move(before);
        complete(*slot);
        complete(*previousSlot);
        tellQuote(row, true);
        if (previous != row) tellQuote(previous, true);
        return gone;
    }

    // Told of each quote a row takes: the cells showing its quote, and their colours against the
    // previous quote, may differ (quoteFields::changed tells which), nothing else. With
    // `previousReplaced` the previous quote is not what the row showed before, so what changed is
    // not known: any cell of the row may differ. A plain call rather than a signal, as it comes with
    // every quote; dropped once `context` is gone (none: kept).
    void listenQuotes(QObject* context, std::function<void(int row, bool previousReplaced)> listener);
    void listenQuotes(QObject* context, std::function<void(int row)> listener);

signals:
    // Rows coming, going or moving are told before (a table model's begin) and after (its end).
    void rowsAboutToBeInserted(int first, int count);
    void rowsInserted(int first, int count);
    void rowsAboutToBeRemoved(int first, int count);
    void rowsRemoved(int first, int count);
    void rowAboutToMove(int from, int to);
    void rowMoved(int from, int to);
    // The row at `row` holds other records (both lists): every cell may differ.
    void rowReplaced(int row);

private:
    struct QuoteListener {
        QPointer<QObject> context;
        bool bound;
        std::function<void(int, bool)> listener;
    };

    void indexChanged() { indexed_ = false; }
    void tellQuote(int row, bool previousReplaced) {
        for (const QuoteListener& l : quoteListeners_) {
            if (!l.bound || l.context) l.listener(row, previousReplaced);
        }
    }
    void buildIndex() const;

    List script_;
    List previous_;
    std::vector<QuoteListener> quoteListeners_;
    QHash<QString, int> values_;
    // By symbol number (symbolIds): a quote's symbol is found without hashing its text.
    mutable std::vector<Found> first_;
    mutable bool indexed_ = true;
};

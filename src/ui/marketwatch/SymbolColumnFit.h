#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/OncePerTurn.h"
#include "model/tableColumnsModelClass.h"

class MarketWatchController;

// The watch's SYMBOL column on the tab shown. Where the cut of a name to the column would make two
// rows read alike, the column is drawn as wide as tells them apart, for as long as those rows are
// shown; the layout keeps, and stores, the width the trader set. A width the trader set by hand (one
// other than the column's start width) stays as set: the tooltip then tells the rows apart.
class SymbolColumnFit : public QObject {
    Q_OBJECT
public:
    explicit SymbolColumnFit(MarketWatchController& watch);

    // The width `column` is drawn with on the tab shown.
    double width(const tableColumnsModelClass::ColumnItem& column) const;

private:
    // What the widening was worked out for; any change works it out again.
    struct Inputs {
        QString fontStyle;
        double fontSize = 0;
        double width = 0;
        std::uint64_t rows = 0;
        bool operator==(const Inputs&) const = default;
    };

    // The rows or their names changed: the views lay out again when the width they give changed.
    void rowsChanged();
    void onQuote(int row);
    double widened(double width) const;

    MarketWatchController& watch_;
    // Counts the changes of the rows' names.
    std::uint64_t rowsVersion_ = 0;
    // Per row, the name its SYMBOL cell showed when last read: a quote that brings another name (the
    // first quote names an option in full) counts as a change.
    std::vector<QString> names_;
    // Names come with the first quotes, row by row over the first moments of a tab: read again at
    // most this often.
    static constexpr int recheckSpacingMs = 200;
    OncePerTurn recheck_{recheckSpacingMs, this};
    mutable Inputs worked_;
    mutable double widened_ = 0;
    mutable bool hasWorked_ = false;
    // The SYMBOL width last given to the views, to know whether a change of the rows moves it.
    mutable double lastWidth_ = -1;
};

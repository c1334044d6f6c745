/*
 * Works out how wide the SYMBOL column is drawn so that names cut to it do not read alike. Changes
 * of the rows reach rowsChanged() at once, while quotes pass through onQuote(), which asks for a
 * delayed recheck only when a name differs. rowsChanged() raises a version number, reads the names
 * again and calls width(), whose costly part is cached in widened() by font, width and version.
 * The views are updated only when the resulting width moved.
 */
#include "ui/marketwatch/SymbolColumnFit.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

#include "core/ContractText.h"
#include "ui/marketwatch/HeaderResize.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchCells.h"
#include "ui/widgets/Fonts.h"

namespace {

const QString symbolColumnTitle = QStringLiteral("SYMBOL");

bool isSymbolColumn(const tableColumnsModelClass::ColumnItem& column) { return column.title == symbolColumnTitle; }

}  // namespace

SymbolColumnFit::SymbolColumnFit(MarketWatchController& watch) : QObject(&watch), watch_(watch) {
    WatchRows& rows = watch_.rows;
    connect(&rows, &WatchRows::rowsInserted, this, [this] { rowsChanged(); });
    connect(&rows, &WatchRows::rowsRemoved, this, [this] { rowsChanged(); });
    connect(&rows, &WatchRows::rowMoved, this, [this] { rowsChanged(); });
    connect(&rows, &WatchRows::rowReplaced, this, [this] { rowsChanged(); });
    rows.listenQuotes(this, [this](int row) { onQuote(row); });
}

double MarketWatchController::shownWidth(const ColumnItem& column) const { return symbolFit_->width(column); }

double SymbolColumnFit::width(const tableColumnsModelClass::ColumnItem& column) const {
    const double own = headerResize::shownWidth(column);
    if (!isSymbolColumn(column)) return own;
    const bool setByHand = column.width && column.updatedWidth && *column.width != *column.updatedWidth;
    // With width 100 and updatedWidth 140 the column counts as set by hand and keeps its own
    // width. Otherwise it can only grow, as widened() gives 0 when no widening is needed.
    lastWidth_ = setByHand ? own : std::max(own, widened(own));
    return lastWidth_;
}

double SymbolColumnFit::widened(double width) const {
    const Inputs now{watch_.fontStyle, watch_.fontSize, width, rowsVersion_};
    // The flag keeps the default-made inputs from passing for a finished result before the first
    // run.
    if (hasWorked_ && now == worked_) return widened_;
    const WatchRows& rows = watch_.rows;
    QStringList names;
    names.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        if (!rows.isBlank(i)) names << watchCells::symbolText(*rows.at(i));
    // The room the grid cuts a name to, between the cell's insets.
    const int room = std::max(0, static_cast<int>(width) - 2 * watchCells::textInset);
    const QFontMetrics metrics(fonts::face(watch_.fontStyle, watch_.fontSize));
    const int apart = contractText::widthApart(names, metrics, room);
    // With an inset of 4, a width of 100 leaves room for 92. Names that differ only from 110 on
    // give 118; names already apart within 92 give 0.
    widened_ = apart > room ? apart + 2 * watchCells::textInset : 0;
    worked_ = now;
    hasWorked_ = true;
    return widened_;
}

void SymbolColumnFit::rowsChanged() {
    // Must come before the call of width() below, or widened() would return the result cached for
    // the old names.
    ++rowsVersion_;
    const WatchRows& rows = watch_.rows;
    names_.assign(static_cast<std::size_t>(rows.size()), QString());
    for (int i = 0; i < rows.size(); ++i) names_[static_cast<std::size_t>(i)] = watchCells::symbolText(*rows.at(i));
    // The names have just been read, so a recheck still waiting has nothing left to do.
    recheck_.cancel();
    const auto symbol = std::find_if(watch_.columnList.begin(), watch_.columnList.end(), isSymbolColumn);
    if (symbol == watch_.columnList.end()) return;
    // Saved first because width() overwrites lastWidth_.
    const double before = lastWidth_;
    if (width(*symbol) != before) watch_.update();
}

void SymbolColumnFit::onQuote(int row) {
    // A waiting recheck reads every name anyway, so further quotes need no comparison until it has
    // run.
    if (row < 0 || static_cast<std::size_t>(row) >= names_.size() || recheck_.isPending()) return;
    if (watchCells::symbolText(*watch_.rows.at(row)) == names_[static_cast<std::size_t>(row)]) return;
    // Many rows take their first quote together: the names are read again once.
    recheck_.schedule([this] { rowsChanged(); });
}

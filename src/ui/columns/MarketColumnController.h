#pragma once

#include <QString>
#include <vector>

#include "core/BaseController.h"

class MarketWatchController;

// The market watch's column chooser. It works on the watch's own columns, held by column id: a tick
// changes the watch's column at once, while the order of `arrColumn` is the chooser's working order
// until "Save" (or the next tick) hands it to the watch.
class MarketColumnController : public BaseController {
    Q_OBJECT
public:
    // The watch's columns, hidden ones included, by column id.
    std::vector<QString> arrColumn;

    // Starts from the watch's current column order.
    void onInit() override;

    // The watch's column of row `index`; nullptr when the row or the column is gone.
    ColumnItem* columnAt(int index) const;

    // A tap on a row or its box: flips the column, hands the working order to the watch and stores
    // the whole layout.
    void toggleColumn(int index);
    // A row dragged from `from` and dropped at `droppedAt`, counted with the row still in place:
    // the working order only.
    void moveColumn(int from, int droppedAt);
    // "Save": the watch takes the working order and stores it. Closing is the view's.
    void save();

    // The key a column is held by.
    static QString keyOf(const ColumnItem& column);

private:
    MarketWatchController* watch() const;
    // Refills the watch's list in the working order (columns the chooser does not know stay, after
    // them) and stores it.
    void applyToWatch(MarketWatchController& watch);
};

#pragma once

#include <functional>

// Where a symbol added to the tab lands among the rows, next to the selected row: into a separator
// beside it when there is one, else just below it.
namespace rowPlacement {

struct Placement {
    enum class Kind { Append, Insert, Replace };
    Kind kind = Kind::Append;
    int index = 0;  // the new row's index (for Append, the row count)

    friend bool operator==(const Placement&, const Placement&) = default;
};

// `selected` is the selected row (-1 none), `rowCount` the rows there are, `isBlank` tells a
// separator by index. The selection itself does not move.
Placement placeAddedRow(int selected, int rowCount, const std::function<bool(int)>& isBlank);

}  // namespace rowPlacement

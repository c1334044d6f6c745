#include "ui/marketwatch/RowPlacement.h"

namespace rowPlacement {

Placement placeAddedRow(int selected, int rowCount, const std::function<bool(int)>& isBlank) {
    using Kind = Placement::Kind;
    const int s = selected;
    const int n = rowCount;
    // The last row selected (and, with no rows, no selection), no selection, or one past the rows.
    if (s == n - 1 || s < 0 || s >= n) return {Kind::Append, n};
    if (s == 0) return isBlank(1) ? Placement{Kind::Replace, 1} : Placement{Kind::Insert, 1};
    if (isBlank(s - 1)) return {Kind::Replace, s - 1};
    if (isBlank(s + 1)) return {Kind::Replace, s + 1};
    return {Kind::Insert, s + 1};
}

}  // namespace rowPlacement

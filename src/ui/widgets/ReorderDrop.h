#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Reordering by drag and drop: the view reports the dragged item's old index and the index it was
// dropped on, counted while the dragged item still stands at its old place.
namespace reorderDrop {

// Where the item ends up once taken out of a list of `size` items: one less when it moves down, since
// taking it out shifts the later items up; never beyond the end. -1 when the drop names no item.
constexpr int targetIndex(int from, int droppedAt, int size) {
    if (from < 0 || from >= size || droppedAt < 0) return -1;
    const int to = from < droppedAt ? droppedAt - 1 : droppedAt;
    return std::min(to, size - 1);
}

// Moves the item in place; returns its new index, or -1 when nothing moved.
template <typename T>
int move(std::vector<T>& items, int from, int droppedAt) {
    const int to = targetIndex(from, droppedAt, static_cast<int>(items.size()));
    if (to < 0 || to == from) return to < 0 ? -1 : to;
    T item = std::move(items[static_cast<std::size_t>(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
    return to;
}

}  // namespace reorderDrop

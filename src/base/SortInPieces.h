#pragma once

#include <QList>

#include <algorithm>
#include <utility>

namespace sundrask {

// Sorts `items` by `less` as std::stable_sort would, in small pieces with a call of `between()`
// after each one, so that sorting hundreds of thousands of items can let window events run every
// few milliseconds (PeriodicYield::yieldWhenDue) instead of holding the window for the whole
// sort. `between` may throw to abandon the sort; the items are then left in an unspecified state.
//
// A bottom-up merge sort: short runs sorted one at a time, then merged in pairs, a piece of each
// merge at a time.
template <class T, class Less, class Between>
void sortInPieces(QList<T>& items, Less less, Between between) {
    constexpr qsizetype Piece = 64;
    const qsizetype count = items.size();
    T* from = items.data();
    for (qsizetype start = 0; start < count; start += Piece) {
        std::stable_sort(from + start, from + std::min(count, start + Piece), less);
        between();
    }
    if (count <= Piece)
        return;

    QList<T> other(count);
    T* to = other.data();
    for (qsizetype width = Piece; width < count; width *= 2) {
        for (qsizetype low = 0; low < count; low += 2 * width) {
            const qsizetype middle = std::min(count, low + width);
            const qsizetype high = std::min(count, low + 2 * width);
            qsizetype left = low;
            qsizetype right = middle;
            qsizetype out = low;
            while (left < middle && right < high) {
                // Equal items keep their order: the left one goes first.
                to[out++] = less(from[right], from[left]) ? std::move(from[right++])
                                                          : std::move(from[left++]);
                if (out % Piece == 0)
                    between();
            }
            // What is left of one of the two runs.
            T* const rest = std::move(from + left, from + middle, to + out);
            std::move(from + right, from + high, rest);
            between();
        }
        std::swap(from, to);
    }
    if (from != items.data())
        items = std::move(other);
}

} // namespace sundrask

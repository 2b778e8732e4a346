// The order of a selection sort, largest value first, found without the
// sort's n²/2 comparisons.
//
// The plain procedure: for each place i from the first, take the first
// place m of the largest value among places i to n - 1 (a later equal
// value does not move the choice) and exchange the entries at i and m.
// Equal values need not keep their order of entry (the values 5, 7, 5, 7
// of the entries A, B, C, D give B, D, C, A), and the displays and
// listings built on this sort show that exact order, ties included:
//
// - the display jobs' tally table sorts its counts, largest first;
// - dlsort sorts its listings by key, smallest first, and hands in each
//   entry's rank among the keys negated: the smallest key has the largest
//   value, equal keys have equal values, and the choice among them goes by
//   place, as in its plain sort.
//
// The exchanges made are those of the plain procedure, in its order, but
// the steps that keep an entry where it is cost nothing: each run of
// places that already stand in order (each value at least as large as
// every value after it) is passed over without a step of work, and the
// largest value of the rest is found with a tree of maxima over the
// places. So a table still almost in order from its last sort costs about
// one pass over it, and any other about n log n.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tallix {

// Sorts `values`, and `entries` beside them, as the plain procedure does.
// Every value must be above the lowest 32-bit number, which stands for "no
// value" in the tree. `tree` is the tree's storage, which a caller that
// sorts again and again keeps from one sort to the next. With `places`,
// places[e] is kept as the place of entry e for each entry moved (the
// tally table finds its entries so; one sweep after each of its sorts
// would cost a pass over the table where the sort costs next to none).
void selectionSortLargestFirst(std::span<std::int32_t> values, std::span<std::uint32_t> entries,
                               std::vector<std::int32_t>& tree, std::span<std::uint32_t> places = {});

}  // namespace tallix

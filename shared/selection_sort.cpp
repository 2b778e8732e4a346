#include "shared/selection_sort.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

namespace tallix {
namespace {

// Below every value: the tree's places beyond n.
constexpr std::int32_t kNoValue = std::numeric_limits<std::int32_t>::min();

// The largest values of the places from a given one on. The places are cut
// into blocks of kBlock, and a tree of maxima stands over the blocks: node
// k covers nodes 2k and 2k + 1, the leaves (one a block, kNoValue beyond
// the last) start at `leaves`. Building it is one sweep over the values.
//
// The sort asks only from places it has not settled, and changes values
// only at the place it settles and at the place it took that place's value
// from, which it tells the tree; so no block after the asking place's own
// holds a settled place, and its maximum stays right. The asking place's
// own block is read directly.
class MaximaTree {
 public:
  static constexpr std::size_t kBlock = 32;

  MaximaTree(std::vector<std::int32_t>& nodes, const std::int32_t* values, std::size_t n)
      : nodes_(nodes), values_(values), n_(n) {
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    while (leaves_ < blocks) leaves_ *= 2;
    nodes_.resize(2 * leaves_);
    for (std::size_t b = 0; b < blocks; ++b) nodes_[leaves_ + b] = blockLargest(b);
    std::fill(nodes_.begin() + static_cast<std::ptrdiff_t>(leaves_ + blocks), nodes_.end(), kNoValue);
    for (std::size_t k = leaves_ - 1; k >= 1; --k)
      nodes_[k] = std::max(nodes_[2 * k], nodes_[2 * k + 1]);
  }

  // The value at `place` has changed.
  void changed(std::size_t place) {
    std::size_t k = leaves_ + place / kBlock;
    nodes_[k] = blockLargest(place / kBlock);
    for (k /= 2; k >= 1; k /= 2) nodes_[k] = std::max(nodes_[2 * k], nodes_[2 * k + 1]);
  }

  // The first place of the largest value among places `from` to n - 1.
  std::size_t firstLargestFrom(std::size_t from) const {
    const std::size_t block = from / kBlock;
    std::size_t best = from;
    for (std::size_t p = from + 1, end = std::min(n_, (block + 1) * kBlock); p < end; ++p)
      if (values_[p] > values_[best]) best = p;
    // The blocks after it: the nodes that cover them, met from left to
    // right; the first of the largest holds the first block of it.
    std::int32_t largest = values_[best];
    std::size_t node = 0;
    for (std::size_t k = leaves_ + block + 1, end = 2 * leaves_; k < end; k /= 2, end /= 2) {
      if (k & 1) {
        if (nodes_[k] > largest) {
          largest = nodes_[k];
          node = k;
        }
        ++k;
      }
    }
    if (node == 0) return best;
    while (node < leaves_) {
      node *= 2;
      if (nodes_[node] != largest) ++node;
    }
    std::size_t p = (node - leaves_) * kBlock;
    while (values_[p] != largest) ++p;
    return p;
  }

 private:
  std::int32_t blockLargest(std::size_t block) const {
    const std::size_t first = block * kBlock;
    const std::size_t end = std::min(n_, first + kBlock);
    return *std::max_element(values_ + first, values_ + end);
  }

  std::vector<std::int32_t>& nodes_;
  const std::int32_t* values_;
  std::size_t n_;
  std::size_t leaves_ = 1;
};

}  // namespace

// The plain procedure's steps, skipping the ones that exchange an entry
// with itself. Step i keeps entry i where it is exactly when its value is
// at least every value after it. Places i to runEnd - 1 stand in order
// among themselves (each value at most the one before), so each of them
// that is at least the largest value from runEnd on is such a step. The
// first that is not exchanges with the first place of that largest value,
// which is past runEnd; the places before it are not touched, so the run
// stays known and is only ever extended.
void selectionSortLargestFirst(std::span<std::int32_t> values, std::span<std::uint32_t> entries,
                               std::vector<std::int32_t>& tree, std::span<std::uint32_t> places) {
  const std::size_t n = values.size();
  if (n < 2) return;
  std::int32_t* const value = values.data();
  MaximaTree maxima(tree, value, n);
  std::size_t i = 0;
  std::size_t runEnd = 1;
  while (i + 1 < n) {
    if (runEnd <= i) runEnd = i + 1;
    while (runEnd < n && value[runEnd] <= value[runEnd - 1]) ++runEnd;
    if (runEnd == n) break;  // the rest stands in order: every step left keeps its entry
    const std::size_t m = maxima.firstLargestFrom(runEnd);
    const std::int32_t largest = value[m];
    // Stops before runEnd, as value[runEnd] is larger than the value before it.
    while (value[i] >= largest) ++i;
    std::swap(value[i], value[m]);
    std::swap(entries[i], entries[m]);
    if (!places.empty()) {
      places[entries[i]] = static_cast<std::uint32_t>(i);
      places[entries[m]] = static_cast<std::uint32_t>(m);
    }
    maxima.changed(m);
    ++i;
  }
}

}  // namespace tallix

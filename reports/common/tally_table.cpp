#include "reports/common/tally_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <span>

#include "shared/selection_sort.h"

namespace tallix {
namespace {

constexpr std::size_t kPruned = 100;

// The standard library's hash of the key, cut to the 32 bits kept beside
// each slot. (A hash a word at a time, with the key compared a word at a
// time, gained at most 1.09 times on the jobs of the table.)
std::uint32_t hashKey(std::string_view key) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

}  // namespace

TallyTable::TallyTable(std::size_t capacity, std::size_t keyWidth)
    : capacity_(capacity),
      keyWidth_(std::min<std::size_t>(keyWidth, std::numeric_limits<std::uint16_t>::max())),
      keyBytes_(capacity * keyWidth_),
      keyLengths_(capacity),
      keyHashes_(capacity),
      order_(capacity),
      counts_(capacity) {
  std::iota(order_.begin(), order_.end(), 0u);
  places_ = order_;
  std::size_t buckets = 16;
  while (buckets < 2 * capacity) buckets *= 2;
  buckets_.assign(buckets, Bucket{kNoSlot, 0});
}

std::string_view TallyTable::slotKey(std::uint32_t slot) const {
  return std::string_view(keyBytes_.data() + slot * keyWidth_, keyLengths_[slot]);
}

// Takes a dropped slot out of the index. Its hash was kept, so the key
// need not be hashed again; the entries after it in its probe run move back
// so that no search stops short at the hole.
void TallyTable::eraseSlot(std::uint32_t slot) {
  const std::size_t mask = bucketMask();
  std::size_t hole = keyHashes_[slot] & mask;
  while (buckets_[hole].slot != slot) hole = (hole + 1) & mask;
  for (std::size_t next = (hole + 1) & mask; buckets_[next].slot != kNoSlot; next = (next + 1) & mask) {
    const std::size_t home = buckets_[next].hash & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      buckets_[hole] = buckets_[next];
      hole = next;
    }
  }
  buckets_[hole].slot = kNoSlot;
}

void TallyTable::startPass() {
  n_ = 0;
  std::fill(buckets_.begin(), buckets_.end(), Bucket{kNoSlot, 0});
  std::fill(counts_.begin(), counts_.end(), 0);
}

bool TallyTable::countKey(std::string_view key) {
  if (key.size() > keyWidth_) key = key.substr(0, keyWidth_);
  const std::uint32_t hash = hashKey(key);
  const std::size_t mask = bucketMask();
  std::size_t b = hash & mask;
  for (; buckets_[b].slot != kNoSlot; b = (b + 1) & mask) {
    const Bucket& bucket = buckets_[b];
    if (bucket.hash == hash && slotKey(bucket.slot) == key) {
      ++counts_[places_[bucket.slot]];
      return false;
    }
  }
  const std::uint32_t slot = order_[n_];
  counts_[n_++] = 1;
  if (!key.empty()) std::memcpy(keyBytes_.data() + slot * keyWidth_, key.data(), key.size());
  keyLengths_[slot] = static_cast<std::uint16_t>(key.size());
  keyHashes_[slot] = hash;
  buckets_[b] = Bucket{slot, hash};
  if (n_ < capacity_) return false;
  sort();
  for (std::size_t i = capacity_ - kPruned; i < capacity_; ++i) eraseSlot(order_[i]);
  n_ = capacity_ - kPruned;
  return true;
}

// The counts are sorted with the slot numbers beside them, and the place
// of each slot moved follows it.
void TallyTable::sort() {
  if (n_ < 2) return;
  selectionSortLargestFirst(std::span(counts_.data(), n_), std::span(order_.data(), n_), maxima_, places_);
}

std::string_view TallyTable::key(std::size_t i) const {
  if (i < 1 || i > n_) return {};
  return slotKey(order_[i - 1]);
}

std::int32_t TallyTable::count(std::size_t i) const {
  if (i < 1 || i > n_) return 0;
  return counts_[i - 1];
}

}  // namespace tallix

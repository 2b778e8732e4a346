#include "reports/common/tally_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

#include "platform/console.h"
#include "shared/packed_text.h"

namespace tallix {
namespace {

constexpr std::size_t kPruned = 100;
// Below every count: the tree's places beyond n.
constexpr std::int32_t kNoCount = std::numeric_limits<std::int32_t>::min();

// The words of a key, the last one ending with the key (so overlapping the
// one before it), so that no byte count is handed to memcpy; a key of less
// than eight bytes is one word of its bytes. Each word is added and
// multiplied in, one step each; the finish spreads every bit of the sum
// over the low bits that pick a bucket.
std::uint32_t hashKey(std::string_view key) {
  constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
  const char* const data = key.data();
  const std::size_t size = key.size();
  std::uint64_t h = size * kStep;
  if (size > 24) {
    for (std::size_t at = 0; at + 8 < size; at += 8) h = (h + packing::load<8>(data + at)) * kStep;
    h = (h + packing::load<8>(data + size - 8)) * kStep;
  } else if (size >= 8) {
    // At most three words, the names and file names of the tables.
    h = (h + packing::load<8>(data)) * kStep;
    if (size > 16) h = (h + packing::load<8>(data + 8)) * kStep;
    if (size > 8) h = (h + packing::load<8>(data + size - 8)) * kStep;
  } else {
    h = (h + packing::gather(data, size)) * kStep;
  }
  h ^= h >> 29;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

std::size_t bucketMask(const TallyTable& table) { return table.buckets.size() - 1; }

std::string_view slotKey(const TallyTable& table, std::uint32_t slot) {
  return std::string_view(table.keyBytes.data() + slot * table.keyWidth, table.keyLengths[slot]);
}

// Takes a dropped slot out of the index. Its hash was kept, so the key
// need not be hashed again; the entries after it in its probe run move back
// so that no search stops short at the hole.
void eraseSlot(TallyTable& table, std::uint32_t slot) {
  const std::size_t mask = bucketMask(table);
  std::size_t hole = table.keyHashes[slot] & mask;
  while (table.buckets[hole].slot != slot) hole = (hole + 1) & mask;
  for (std::size_t next = (hole + 1) & mask; table.buckets[next].slot != kNoTallySlot;
       next = (next + 1) & mask) {
    const std::size_t home = table.buckets[next].hash & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      table.buckets[hole] = table.buckets[next];
      hole = next;
    }
  }
  table.buckets[hole].slot = kNoTallySlot;
}

// The largest counts of the places from a given one on. The places are cut
// into blocks of kBlock, and a tree of maxima stands over the blocks: node
// k covers nodes 2k and 2k + 1, the leaves (one a block, kNoCount beyond
// the last) start at `leaves`. Building it is one sweep over the counts.
//
// The sort asks only from places it has not settled, and changes counts
// only at a settled place and at the place it asks about next, so a block
// after the asking place's own block never holds a settled place and its
// maximum stays right; the asking place's own block is read directly.
class MaximaTree {
 public:
  static constexpr std::size_t kBlock = 32;

  MaximaTree(std::vector<std::int32_t>& nodes, const std::int32_t* counts, std::size_t n)
      : nodes_(nodes), counts_(counts), n_(n) {
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    while (leaves_ < blocks) leaves_ *= 2;
    nodes_.resize(2 * leaves_);
    for (std::size_t b = 0; b < blocks; ++b) nodes_[leaves_ + b] = blockLargest(b);
    std::fill(nodes_.begin() + static_cast<std::ptrdiff_t>(leaves_ + blocks), nodes_.end(), kNoCount);
    for (std::size_t k = leaves_ - 1; k >= 1; --k)
      nodes_[k] = std::max(nodes_[2 * k], nodes_[2 * k + 1]);
  }

  // The count at `place` has changed.
  void changed(std::size_t place) {
    std::size_t k = leaves_ + place / kBlock;
    nodes_[k] = blockLargest(place / kBlock);
    for (k /= 2; k >= 1; k /= 2) nodes_[k] = std::max(nodes_[2 * k], nodes_[2 * k + 1]);
  }

  // The first place of the largest count among places `from` to n - 1.
  std::size_t firstLargestFrom(std::size_t from) const {
    const std::size_t block = from / kBlock;
    std::size_t best = from;
    for (std::size_t p = from + 1, end = std::min(n_, (block + 1) * kBlock); p < end; ++p)
      if (counts_[p] > counts_[best]) best = p;
    // The blocks after it: the nodes that cover them, met from left to
    // right; the first of the largest holds the first block of it.
    std::int32_t largest = counts_[best];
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
    while (counts_[p] != largest) ++p;
    return p;
  }

 private:
  std::int32_t blockLargest(std::size_t block) const {
    const std::size_t first = block * kBlock;
    const std::size_t end = std::min(n_, first + kBlock);
    return *std::max_element(counts_ + first, counts_ + end);
  }

  std::vector<std::int32_t>& nodes_;
  const std::int32_t* counts_;
  std::size_t n_;
  std::size_t leaves_ = 1;
};

}  // namespace

TallyTable makeTallyTable(std::size_t capacity, std::size_t keyWidth,
                          std::string progressText) {
  TallyTable table;
  table.capacity = capacity;
  table.keyWidth = std::min<std::size_t>(keyWidth, std::numeric_limits<std::uint16_t>::max());
  table.progressText = std::move(progressText);
  table.keyBytes.resize(capacity * table.keyWidth);
  table.keyLengths.resize(capacity);
  table.keyHashes.resize(capacity);
  table.order.resize(capacity);
  std::iota(table.order.begin(), table.order.end(), 0u);
  table.places = table.order;
  table.counts.resize(capacity);
  std::size_t buckets = 16;
  while (buckets < 2 * capacity) buckets *= 2;
  table.buckets.assign(buckets, TallyBucket{kNoTallySlot, 0});
  return table;
}

void startTallyPass(TallyTable& table) {
  table.n = 0;
  std::fill(table.buckets.begin(), table.buckets.end(), TallyBucket{kNoTallySlot, 0});
  std::fill(table.counts.begin(), table.counts.end(), 0);
}

void countKey(TallyTable& table, std::string_view key) {
  if (key.size() > table.keyWidth) key = key.substr(0, table.keyWidth);
  const std::uint32_t hash = hashKey(key);
  const std::size_t mask = bucketMask(table);
  std::size_t b = hash & mask;
  for (; table.buckets[b].slot != kNoTallySlot; b = (b + 1) & mask) {
    const TallyBucket& bucket = table.buckets[b];
    if (bucket.hash == hash && sameText(slotKey(table, bucket.slot), key)) {
      ++table.counts[table.places[bucket.slot]];
      return;
    }
  }
  const std::uint32_t slot = table.order[table.n];
  table.counts[table.n++] = 1;
  if (!key.empty())
    std::memcpy(table.keyBytes.data() + slot * table.keyWidth, key.data(), key.size());
  table.keyLengths[slot] = static_cast<std::uint16_t>(key.size());
  table.keyHashes[slot] = hash;
  table.buckets[b] = TallyBucket{slot, hash};
  if (table.n == table.capacity) {
    sortTallyTable(table);
    for (std::size_t i = table.capacity - kPruned; i < table.capacity; ++i)
      eraseSlot(table, table.order[i]);
    table.n = table.capacity - kPruned;
  }
}

// The selection sort's steps, skipping the ones that exchange an entry with
// itself. Step i of the plain procedure keeps entry i where it is exactly
// when its count is at least every count after it. Places i to runEnd - 1
// stand in order among themselves (each count at most the one before), so
// each of them that is at least the largest count from runEnd on is such a
// step. The first that is not exchanges with the first place of that
// largest count, which is past runEnd; the places before it are not
// touched, so the run stays known and is only ever extended.
void sortTallyTable(TallyTable& table) {
  consoleWriteLine(table.progressText);
  const std::size_t n = table.n;
  if (n < 2) return;
  const std::int32_t* const count = table.counts.data();
  MaximaTree tree(table.maxima, count, n);
  std::size_t i = 0;
  std::size_t runEnd = 1;
  while (i + 1 < n) {
    if (runEnd <= i) runEnd = i + 1;
    while (runEnd < n && count[runEnd] <= count[runEnd - 1]) ++runEnd;
    if (runEnd == n) break;  // the rest stands in order: every step left keeps its entry
    const std::size_t m = tree.firstLargestFrom(runEnd);
    const std::int32_t largest = count[m];
    // Stops before runEnd, as count[runEnd] is larger than the count before it.
    while (count[i] >= largest) ++i;
    std::swap(table.counts[i], table.counts[m]);
    std::swap(table.order[i], table.order[m]);
    table.places[table.order[i]] = static_cast<std::uint32_t>(i);
    table.places[table.order[m]] = static_cast<std::uint32_t>(m);
    tree.changed(m);
    ++i;
  }
}

std::string_view tallyKey(const TallyTable& table, std::size_t i) {
  if (i < 1 || i > table.n) return {};
  return slotKey(table, table.order[i - 1]);
}

std::int32_t tallyCount(const TallyTable& table, std::size_t i) {
  if (i < 1 || i > table.n) return 0;
  return table.counts[i - 1];
}

}  // namespace tallix

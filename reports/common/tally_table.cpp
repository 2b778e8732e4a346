#include "reports/common/tally_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

#include "platform/console.h"
#include "shared/packed_text.h"
#include "shared/selection_sort.h"

namespace tallix {
namespace {

constexpr std::size_t kPruned = 100;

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

// The counts are sorted with the slot numbers beside them; the places of
// the entries sorted are then set anew from the order, in one sweep.
void sortTallyTable(TallyTable& table) {
  consoleWriteLine(table.progressText);
  const std::size_t n = table.n;
  if (n < 2) return;
  selectionSortLargestFirst(std::span(table.counts.data(), n), std::span(table.order.data(), n), table.maxima);
  for (std::size_t i = 0; i < n; ++i) table.places[table.order[i]] = static_cast<std::uint32_t>(i);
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

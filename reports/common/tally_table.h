// A bounded table of key texts with counts, in table order. When it fills
// up it is sorted and its last 100 entries are dropped, so its memory stays
// fixed whatever the number of distinct keys; a dropped key met again starts
// afresh at 1.
//
// The sort leaves the entries exactly as a selection sort does that takes,
// for each place from the top, the first entry of the largest count in the
// rest of the table and exchanges it with the entry standing there; so
// equal counts need not keep their order of entry (A 5, B 7, C 5, D 7 gives
// B 7, D 7, C 5, A 5). The results are those of that plain procedure, but
// it is not done that way:
//
// - Every key lives in a fixed slot (its bytes packed W to a slot, its
//   length and hash beside them), and the table order is a list of slot
//   numbers beside the list of counts. The hash index points at slots, so a sort moves slot
//   numbers alone and no key is hashed again after it was first counted;
//   the slots of dropped entries are the ones the next new keys take.
// - The sort is the selection sort of shared/selection_sort.h over the
//   counts, with the slot numbers beside them: it passes over each run of
//   places that already stand in order (each at least as large as every
//   count after it) without a step of work, and finds the largest count of
//   the rest with a tree of maxima over the places, so a table still almost
//   in order from the last prune costs about one pass over it. The tree's
//   storage is kept from one sort to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {

struct TallyBucket {
  std::uint32_t slot;  // kNoTallySlot when empty
  std::uint32_t hash;
};

inline constexpr std::uint32_t kNoTallySlot = 0xFFFFFFFFu;

struct TallyTable {
  std::size_t capacity = 0;  // C
  std::size_t keyWidth = 0;  // W: a longer key keeps its first W characters
  std::string progressText;  // written on the console at every sort
  std::size_t n = 0;         // entries in use: entries 1 to n

  // Slot s holds its key in keyBytes[s * W, s * W + keyLengths[s]).
  std::vector<char> keyBytes;
  std::vector<std::uint16_t> keyLengths;
  std::vector<std::uint32_t> keyHashes;
  // Entry i (1-based) is in slot order[i - 1] and has the count
  // counts[i - 1]; order[n..C-1] are the free slots, and places is the
  // inverse of order. Counts stand in table order so that the sort reads
  // them in one sweep; they are kept in 32 bits, so that a count never
  // wraps round to a negative value.
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> places;
  std::vector<std::int32_t> counts;
  // Key -> slot, open addressing with linear probing; a power of two of
  // buckets, at most half of them in use.
  std::vector<TallyBucket> buckets;
  // The sort's tree of maxima over the places.
  std::vector<std::int32_t> maxima;
};

// A table of `capacity` entries (more than 100) of keys of `keyWidth`.
TallyTable makeTallyTable(std::size_t capacity, std::size_t keyWidth,
                          std::string progressText);

// Starts a pass: no entries, every count 0.
void startTallyPass(TallyTable& table);

// Adds one to the key's count, adding the key with a count of 1 when it is
// not in the table. When the table has just filled up it is sorted and cut
// back to capacity - 100 entries.
void countKey(TallyTable& table, std::string_view key);

// Writes the progress text on the console and sorts the entries, largest
// count first.
void sortTallyTable(TallyTable& table);

// Entry i (1-based); an entry beyond n has an empty key and a count of 0.
std::string_view tallyKey(const TallyTable& table, std::size_t i);
std::int32_t tallyCount(const TallyTable& table, std::size_t i);

}  // namespace tallix

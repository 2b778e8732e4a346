// A bounded table of key texts with counts, in table order. When it fills
// up it is sorted and its last 100 entries are dropped, so its memory stays
// fixed whatever the number of distinct keys; a dropped key met again starts
// afresh at 1.
//
// The sort leaves the entries exactly as a selection sort does that takes,
// for each place from the top, the first entry of the largest count in the
// rest of the table and exchanges it with the entry standing there; so
// equal counts need not keep their order of entry (A 5, B 7, C 5, D 7 gives
// B 7, D 7, C 5, A 5). Look-ups go through a hash index and the sort runs in
// O(n log n), but the results are those of the plain procedure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tallix {

struct TallyTable {
  std::size_t capacity = 0;  // C
  std::size_t keyWidth = 0;  // W: a longer key keeps its first W characters
  std::string progressText;  // written on the console at every sort
  // Entries 1 to n of the table are keys[0..n-1] and counts[0..n-1].
  std::vector<std::string> keys;
  // Kept in 32 bits, so that a count never wraps round to a negative value.
  std::vector<std::int32_t> counts;
  std::size_t n = 0;
  // Key -> its place (0-based) among the entries in use.
  std::unordered_map<std::string, std::size_t> index;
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

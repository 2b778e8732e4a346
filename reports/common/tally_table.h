// A bounded table of key texts with counts, in table order. When it fills
// up it is sorted and its last 100 entries are dropped, so its memory stays
// fixed whatever the number of distinct keys; a dropped key met again starts
// afresh at 1. The table writes nothing: each job writes its own line on
// the console at every sort (countKey says when a key has filled the table
// and it was sorted).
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
//   numbers beside the list of counts. The hash index points at slots, so
//   a sort moves slot numbers alone and no key is hashed again after it
//   was first counted; the slots of dropped entries are the ones the next
//   new keys take.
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
#include <string_view>
#include <vector>

namespace tallix {

class TallyTable {
 public:
  // A table of `capacity` entries (more than 100) of keys of `keyWidth`:
  // a longer key keeps its first keyWidth characters.
  TallyTable(std::size_t capacity, std::size_t keyWidth);

  // Starts a pass: no entries, every count 0.
  void startPass();

  // Adds one to the key's count, adding the key with a count of 1 when it
  // is not in the table. True when the key has filled the table up, which
  // was then sorted and cut back to capacity - 100 entries: the caller
  // writes its sorting line then, as after every sort.
  bool countKey(std::string_view key);

  // Sorts the entries, largest count first.
  void sort();

  // The entries in use: entries 1 to size().
  std::size_t size() const { return n_; }
  // Entry i (1-based); an entry beyond size() has an empty key and a count
  // of 0.
  std::string_view key(std::size_t i) const;
  std::int32_t count(std::size_t i) const;

 private:
  struct Bucket {
    std::uint32_t slot;  // kNoSlot when empty
    std::uint32_t hash;
  };
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

  std::string_view slotKey(std::uint32_t slot) const;
  std::size_t bucketMask() const { return buckets_.size() - 1; }
  void eraseSlot(std::uint32_t slot);

  std::size_t capacity_;  // C
  std::size_t keyWidth_;  // W
  std::size_t n_ = 0;

  // Slot s holds its key in keyBytes_[s * W, s * W + keyLengths_[s]).
  std::vector<char> keyBytes_;
  std::vector<std::uint16_t> keyLengths_;
  std::vector<std::uint32_t> keyHashes_;
  // Entry i (1-based) is in slot order_[i - 1] and has the count
  // counts_[i - 1]; order_[n..C-1] are the free slots, and places_ is the
  // inverse of order_. Counts stand in table order so that the sort reads
  // them in one sweep; they are kept in 32 bits, so that a count never
  // wraps round to a negative value.
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> places_;
  std::vector<std::int32_t> counts_;
  // Key -> slot, open addressing with linear probing; a power of two of
  // buckets, at most half of them in use.
  std::vector<Bucket> buckets_;
  // The sort's tree of maxima over the places.
  std::vector<std::int32_t> maxima_;
};

}  // namespace tallix

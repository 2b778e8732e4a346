// The tables behind the history's exact counts. A board's download file may
// name a hundred thousand files fetched once each, and every one needs an
// entry, so a name is kept packed at the width of its field beside its
// entry (not as a string of its own with its allocation), the entries stand
// in blocks that never move, and a name is found by open addressing in a
// table of 4-byte slots, each an id with a byte of its name's hash, so that
// a probe that passes over another name rarely reads that name. The plain
// twin of a table is a std::map from the name to its entry, and of the set
// of pairs a std::set: their tests hold each against its twin on random
// names, and the history's test the whole count against a plain one.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tallix {

namespace name_hashing {
// 8 bytes at `at`, in host order.
inline std::uint64_t word(const char* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}
// Spreads every bit of `h` over the whole word (MurmurHash3's finalizer).
inline std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}
// Whether a table of `slots` holds one more entry than `count`: at most
// seven in ten slots are taken, which keeps the runs that a probe walks
// short.
inline bool roomFor(std::size_t count, std::size_t slots) { return 10 * (count + 1) <= 7 * slots; }
}  // namespace name_hashing

// Names of exactly Width bytes (at least 8), each with an Entry. Ids count
// from 0 in the order the names first came and stay valid, as do
// references to entries, while the table grows. A slot holds an id in its
// low 24 bits and a byte of its name's hash above them, so that a probe
// reads one word: the table takes up to 2^24 - 1 names (a single-line
// board makes some 2.6 million downloads in a century), and one more is
// refused with std::length_error rather than counted wrong.
template <std::size_t Width, class Entry>
class NameTable {
  static_assert(Width >= 8);

 public:
  static constexpr std::uint32_t kMostNames = (1u << 24) - 1;

  // The id of `name`, added with a fresh Entry when it is new. A name
  // shorter than Width is padded with NULs. A whole name is read where it
  // stands: a copy of it, read back at once a word at a time across the
  // copy's own pieces, would wait on each of them.
  std::uint32_t idOf(std::string_view text) {
    if (text.size() == Width) return idOfWhole(text.data());
    char name[Width];
    padded(text, name);
    return idOfWhole(name);
  }

  Entry& entry(std::uint32_t id) { return item(id).entry; }
  const Entry& entry(std::uint32_t id) const { return item(id).entry; }
  std::string_view name(std::uint32_t id) const { return {item(id).name, Width}; }
  std::uint32_t size() const { return count_; }

 private:
  static void padded(std::string_view text, char* name) {
    std::memset(name, 0, Width);
    std::memcpy(name, text.data(), text.size() < Width ? text.size() : Width);
  }

  // The id of the name of Width bytes at `name`.
  std::uint32_t idOfWhole(const char* name) {
    if (!name_hashing::roomFor(count_, slots_.size())) grow();
    const std::uint64_t hash = hashOf(name);
    const std::uint32_t tag = tagOf(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slotOf(hash);; at = (at + 1) & mask) {
      const std::uint32_t slot = slots_[at];
      if (slot == kFree) {
        const std::uint32_t id = add(name);
        slots_[at] = tag | id;
        return id;
      }
      if ((slot & kTagBits) == tag && sameName(item(slot & kIdBits).name, name)) return slot & kIdBits;
    }
  }

  struct Item {
    char name[Width];
    Entry entry;
  };
  static constexpr std::size_t kBlockItems = 4096;
  static constexpr int kFirstSlotBits = 10;
  static constexpr std::size_t kFirstSlots = std::size_t{1} << kFirstSlotBits;
  static constexpr std::uint32_t kIdBits = kMostNames;
  static constexpr std::uint32_t kTagBits = ~kIdBits;
  static constexpr std::uint32_t kFree = 0;  // no tag is 0

  // Whole words, the last one overlapping the one before it, each times a
  // constant of its own (the products do not wait on each other), summed
  // and multiplied once more: the top bits of the result depend on every
  // byte of the name.
  static std::uint64_t hashOf(const char* name) {
    std::uint64_t h = name_hashing::word(name + Width - 8) * 0x9E3779B97F4A7C15ull;
    std::uint64_t factor = 0xC2B2AE3D27D4EB4Full;
    for (std::size_t at = 0; at + 8 < Width; at += 8, factor += 0x165667B19E3779F8ull)
      h += name_hashing::word(name + at) * factor;
    return (h ^ h >> 32) * 0xD6E8FEB86659FD93ull;
  }
  // The slot from the top bits of the hash (24 at the most), the tag from
  // bits 32 to 39, below them (in the top byte of a slot, and never 0).
  std::size_t slotOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }
  static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32 | 1) << 24; }

  static bool sameName(const char* a, const char* b) {
    for (std::size_t at = 0; at + 8 < Width; at += 8)
      if (name_hashing::word(a + at) != name_hashing::word(b + at)) return false;
    return name_hashing::word(a + Width - 8) == name_hashing::word(b + Width - 8);
  }

  Item& item(std::uint32_t id) { return blocks_[id / kBlockItems][id % kBlockItems]; }
  const Item& item(std::uint32_t id) const { return blocks_[id / kBlockItems][id % kBlockItems]; }

  std::uint32_t add(const char* name) {
    if (count_ == kMostNames) throw std::length_error("more distinct names than the table can count");
    if (count_ % kBlockItems == 0) blocks_.push_back(std::unique_ptr<Item[]>(new Item[kBlockItems]));
    std::memcpy(item(count_).name, name, Width);
    return count_++;
  }

  void grow() {
    std::vector<std::uint32_t> slots(slots_.empty() ? kFirstSlots : 2 * slots_.size(), kFree);
    shift_ = slots_.empty() ? 64 - kFirstSlotBits : shift_ - 1;
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t id = 0; id < count_; ++id) {
      const std::uint64_t hash = hashOf(item(id).name);
      std::size_t at = slotOf(hash);
      while (slots[at] != kFree) at = (at + 1) & mask;
      slots[at] = tagOf(hash) | id;
    }
    slots_.swap(slots);
  }

  std::vector<std::unique_ptr<Item[]>> blocks_;
  std::vector<std::uint32_t> slots_;  // kFree, or a tag and an id
  int shift_ = 64;                    // 64 less the bits of a slot's number
  std::uint32_t count_ = 0;
};

// A set of pairs of ids (a caller and a month he called in), by open
// addressing.
class IdPairSet {
 public:
  // True when the pair was not in the set before.
  bool insert(std::uint32_t first, std::uint32_t second) {
    const std::uint64_t key = keyOf(first, second);
    if (!name_hashing::roomFor(count_, slots_.size())) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(name_hashing::mix(key)) & mask;; at = (at + 1) & mask) {
      if (slots_[at] == key) return false;
      if (slots_[at] == kFree) {
        slots_[at] = key;
        ++count_;
        return true;
      }
    }
  }
  std::size_t size() const { return count_; }

 private:
  static std::uint64_t keyOf(std::uint32_t first, std::uint32_t second) { return std::uint64_t{first} << 32 | second; }
  // No pair is this key: ids stay below UINT32_MAX.
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};

  void grow() {
    std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : 2 * slots_.size(), kFree);
    const std::size_t mask = slots.size() - 1;
    for (const std::uint64_t key : slots_) {
      if (key == kFree) continue;
      std::size_t at = static_cast<std::size_t>(name_hashing::mix(key)) & mask;
      while (slots[at] != kFree) at = (at + 1) & mask;
      slots[at] = key;
    }
    slots_.swap(slots);
  }

  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

}  // namespace tallix

// The tables behind the history's exact counts. A board's download file may
// name a hundred thousand files fetched once each, and every one needs an
// entry, so a name is kept packed at the width of its field beside its
// entry (not as a string of its own with its allocation), the entries stand
// in blocks that never move, and a name is found by open addressing in a
// table of 4-byte ids. The plain twin of all this is a std::map from the
// name to its entry; the history's test holds the two against each other.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tallix {

namespace name_hashing {
// A word of 8 bytes; the bytes of `at` in host order.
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
}  // namespace name_hashing

// Names of exactly Width bytes (at least 8), each with an Entry. Ids count
// from 0 in the order the names first came and stay valid, as do
// references to entries, while the table grows.
template <std::size_t Width, class Entry>
class NameTable {
  static_assert(Width >= 8);

 public:
  using Name = std::array<char, Width>;

  // The id of `name`, added with a fresh Entry when it is new. A name
  // shorter than Width is padded with NULs, which no field holds.
  std::uint32_t idOf(std::string_view text) {
    Name name{};
    std::memcpy(name.data(), text.data(), text.size() < Width ? text.size() : Width);
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hashOf(name) & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = add(name) + 1;
        return count_ - 1;
      }
      if (item(slot - 1).name == name) return slot - 1;
    }
  }

  Entry& entry(std::uint32_t id) { return item(id).entry; }
  const Entry& entry(std::uint32_t id) const { return item(id).entry; }
  std::string_view name(std::uint32_t id) const { return {item(id).name.data(), Width}; }
  std::uint32_t size() const { return count_; }

 private:
  struct Item {
    Name name;
    Entry entry;
  };
  static constexpr std::size_t kBlockItems = 4096;

  static std::size_t hashOf(const Name& name) {
    // Whole words, the last one overlapping the one before it.
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::size_t at = 0; at + 8 < Width; at += 8) h = (h ^ name_hashing::word(name.data() + at)) * 0x100000001B3ull;
    h ^= name_hashing::word(name.data() + Width - 8);
    return static_cast<std::size_t>(name_hashing::mix(h));
  }

  Item& item(std::uint32_t id) { return blocks_[id / kBlockItems][id % kBlockItems]; }
  const Item& item(std::uint32_t id) const { return blocks_[id / kBlockItems][id % kBlockItems]; }

  std::uint32_t add(const Name& name) {
    if (count_ == UINT32_MAX - 1) throw std::length_error("too many names for the table");
    if (count_ % kBlockItems == 0) blocks_.push_back(std::make_unique<Item[]>(kBlockItems));
    Item& added = item(count_);
    added.name = name;
    return count_++;
  }

  void grow() {
    std::vector<std::uint32_t> slots(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t id = 0; id < count_; ++id) {
      std::size_t at = hashOf(item(id).name) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = id + 1;
    }
    slots_.swap(slots);
  }

  std::vector<std::unique_ptr<Item[]>> blocks_;
  std::vector<std::uint32_t> slots_;  // id + 1, or 0 for a free slot
  std::uint32_t count_ = 0;
};

// A set of pairs of ids (a file and a caller who fetched it, a caller and a
// month he called in), by open addressing.
class IdPairSet {
 public:
  // True when the pair was not in the set before.
  bool insert(std::uint32_t first, std::uint32_t second) {
    const std::uint64_t key = std::uint64_t{first} << 32 | second;
    if (2 * (count_ + 1) > slots_.size()) grow();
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
  // No pair is this key: an id is below UINT32_MAX.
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

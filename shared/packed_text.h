// Short texts packed into two words, so that a job finds the row of a
// record's short field (a door, a security level) by comparing numbers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tallix {

// A text of at most 15 characters packed with its length into two words:
// two packs are equal exactly when their texts are, blanks and length
// included. A job that finds a record's row by a short field (a door, a
// security level) compares packs, not texts.
struct PackedText {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  friend bool operator==(const PackedText&, const PackedText&) = default;
};
inline constexpr std::size_t kPackedTextWidth = 15;
// The loads that packText is made of.
namespace packing {
// N bytes, the first lowest: one load on a little-endian host.
template <std::size_t N>
inline std::uint64_t load(const char* at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, N);
    return word;
  } else {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < N; ++i)
      word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    return word;
  }
}
// Bytes [0, size) of `data`, size at most 8, by at most two loads of a
// fixed size that overlap (their common bytes are the same, so or-ing them
// does no harm).
inline std::uint64_t gather(const char* data, std::size_t size) {
  if (size >= 4) return load<4>(data) | load<4>(data + size - 4) << (8 * (size - 4));
  if (size >= 2) return load<2>(data) | load<2>(data + size - 2) << (8 * (size - 2));
  return size == 1 ? load<1>(data) : 0;
}
}  // namespace packing

// Whether two texts are the same: ==, kept under this name for the
// viewer. (A comparison a word at a time gained at most 1.09 times on the
// display jobs that compare a field of every record.)
inline bool sameText(std::string_view a, std::string_view b) { return a == b; }

// `text` is cut to 15 characters first. Inline, as the read loops pack a
// field of every record: byte i of the text goes to bits 8 * i of the pair
// (the low word first), the length to the top byte of the high word.
inline PackedText packText(std::string_view text) {
  const std::size_t size = text.size() < kPackedTextWidth ? text.size() : kPackedTextWidth;
  const char* const data = text.data();
  PackedText packed;
  if (size > 8) {
    packed.low = packing::load<8>(data);
    packed.high = packing::gather(data + 8, size - 8);
  } else {
    packed.low = packing::gather(data, size);
  }
  packed.high |= std::uint64_t{size} << 56;
  return packed;
}

}  // namespace tallix

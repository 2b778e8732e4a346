// Text and number helpers used by every job.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tallix {

// A text variable holds at most `maximum` characters: a longer value keeps
// its first characters.
std::string bounded(std::string_view value, std::size_t maximum);

// A value written into a field of `width`: padded on the left with blanks,
// never cut; a value already that long or longer is written whole.
std::string field(std::string_view value, std::size_t width);
std::string field(std::int64_t value, std::size_t width);
// The same written on at the end of `line`, with no text of its own.
void appendField(std::string& line, std::string_view value, std::size_t width);
// Padded on the right with blanks to at least `width`.
std::string padRight(std::string_view value, std::size_t width);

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
// The loads that packText and sameText are made of.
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

// Whether two texts are the same, compared a word at a time (the last word
// overlapping the one before it) without a call, for the read loops that
// compare a field of every record.
inline bool sameText(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (b.size() != size) return false;
  const char* const x = a.data();
  const char* const y = b.data();
  if (size < 8) return packing::gather(x, size) == packing::gather(y, size);
  // The words before the last: none, one or more (a name of twenty has two).
  const bool last = packing::load<8>(x + size - 8) == packing::load<8>(y + size - 8);
  if (size <= 16) return last && packing::load<8>(x) == packing::load<8>(y);
  if (size <= 24)
    return last && packing::load<8>(x) == packing::load<8>(y) &&
           packing::load<8>(x + 8) == packing::load<8>(y + 8);
  for (std::size_t at = 0; at + 8 < size; at += 8)
    if (packing::load<8>(x + at) != packing::load<8>(y + at)) return false;
  return last;
}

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

// Letters a to z become A to Z; every other byte (CP437 accented letters
// included) is left alone.
std::string upperCase(std::string_view text);

// Without its leading blanks / trailing blanks.
std::string_view withoutLeadingBlanks(std::string_view text);
std::string_view withoutTrailingBlanks(std::string_view text);

// The whole-number rule of database and log fields: leading blanks, an
// optional sign, digits and nothing after them. nullopt for an empty text,
// anything after the digits (a trailing blank too), or a value outside
// [low, high].
std::optional<std::int64_t> parseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high);

// The usual field, blanks and then at most 18 digits, read where it is
// used: no such run of digits can overflow. False for anything else (a
// sign, a blank after the digits, no digits), which the full rule reads.
inline bool readPlainDigits(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n || n - i > 18) return false;
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + static_cast<std::int64_t>(digit);
  }
  value = magnitude;
  return true;
}

// The same as parseWholeNumber, where a text that is no whole number reads 0.
std::int64_t readWholeNumberByRule(std::string_view text, std::int64_t low, std::int64_t high);
inline std::int64_t readWholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  if (readPlainDigits(text, value)) return value < low || value > high ? 0 : value;
  return readWholeNumberByRule(text, low, high);
}
inline std::int16_t readInt16(std::string_view text) {
  return static_cast<std::int16_t>(readWholeNumber(text, -32768, 32767));
}
inline std::int32_t readInt32(std::string_view text) {
  return static_cast<std::int32_t>(
      readWholeNumber(text, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max()));
}

// The first word of a line as a number typed at the console or written in
// the configuration: blanks before it are skipped and the rest of the line
// after the word is ignored. nullopt when there is no word (an empty or
// blank line); `valid` false when the word is not a whole number within
// [low, high].
struct NumberWord {
  bool present = false;
  bool valid = false;
  std::int64_t value = 0;
};
NumberWord readNumberWord(std::string_view line, std::int64_t low, std::int64_t high);

}  // namespace tallix

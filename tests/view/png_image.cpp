/*
 * Turns the bytes of a PNG file into rows of RGB pixels, or into a reason why it cannot. readPng
 * walks the chunks, takes the size and pixel form from IHDR and joins the IDAT data, which
 * Inflater then unpacks into filtered rows. Those rows are unfiltered from top to bottom, each
 * needing the finished row above it, and copied out without alpha. An Inflater carries its bit
 * position from call to call, so its reads must come in the order the stream lays its fields out,
 * and one object serves one stream.
 */
#include "view/png_image.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tallix::test {
namespace {

// The caller makes sure that at + 3 is inside the string. The casts to unsigned char keep a byte
// of 0x80 or more from being sign-extended into the higher bytes.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Inflate (RFC 1951) of a zlib stream (RFC 1950), the plain way: the bits
// read one at a time, each code found by its length's canonical order.
class Inflater {
 public:
  explicit Inflater(const std::string& data) : data_(data) {}

  bool run(std::vector<std::uint8_t>& out, std::string& error) {
    if (data_.size() < 2) return fail(error, "no zlib header");
    pos_ = 2;  // the zlib header; no preset dictionary in a PNG
    for (bool last = false; !last;) {
      // A block's three header bits are the last-block flag and then the two-bit type. A low byte
      // of 0x05 reads as flag 1 and type 2: a last block with code tables of its own.
      last = bits(1) == 1;
      const unsigned type = bits(2);
      if (type == 0) {
        // A stored block starts at the next whole byte.
        if (bit_ != 0) {
          bit_ = 0;
          ++pos_;
        }
        if (pos_ + 4 > data_.size()) return fail(error, "a stored block cut short");
        const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(data_[pos_])) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(data_[pos_ + 1])) << 8;
        // The four bytes are the length and its complement; the complement is passed over without
        // being compared.
        pos_ += 4;
        if (pos_ + length > data_.size()) return fail(error, "a stored block cut short");
        out.insert(out.end(), data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   data_.begin() + static_cast<std::ptrdiff_t>(pos_ + length));
        pos_ += length;
      } else if (type == 1 || type == 2) {
        Code literals, distances;
        // The fixed codes need no tables in the stream. Literal symbols 286 and 287 and distance
        // symbols 30 and 31 get codes as well, because the other codes' values depend on the full
        // set; block() refuses them when they turn up.
        if (type == 1) {
          std::array<std::uint8_t, 320> lengths{};
          for (int i = 0; i < 288; ++i) lengths[static_cast<std::size_t>(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
          for (int i = 288; i < 320; ++i) lengths[static_cast<std::size_t>(i)] = 5;
          literals = Code(lengths.data(), 288);
          distances = Code(lengths.data() + 288, 32);
        } else if (!dynamicCodes(literals, distances, error)) {
          return false;
        }
        if (!block(literals, distances, out, error)) return false;
      } else {
        return fail(error, "a block of an unknown type");
      }
      // bits() has no error return, so a read past the end shows up here, after the block.
      if (overrun_) return fail(error, "the stream is cut short");
    }
    return true;
  }

 private:
  // A canonical Huffman code: how many codes of each length, and the
  // symbols in the order of their codes.
  struct Code {
    Code() = default;
    // A counting sort by code length. Lengths {2, 1, 3, 3} give counts 1, 1, 2 for lengths 1 to 3
    // and symbols {1, 0, 2, 3}, which stand for the codes 0, 10, 110 and 111.
    Code(const std::uint8_t* lengths, int n) {
      for (int i = 0; i < n; ++i) ++counts[lengths[i]];
      // Length 0 marks a symbol that is not used. Left in the counts, it would shift each offset,
      // while decode() starts its index at length 1.
      counts[0] = 0;
      std::array<int, 16> offsets{};
      for (int l = 1; l < 16; ++l) offsets[static_cast<std::size_t>(l)] = offsets[static_cast<std::size_t>(l - 1)] + counts[static_cast<std::size_t>(l - 1)];
      symbols.assign(static_cast<std::size_t>(n), 0);
      for (int i = 0; i < n; ++i)
        if (lengths[i] != 0) symbols[static_cast<std::size_t>(offsets[lengths[i]]++)] = i;
    }
    std::array<int, 16> counts{};
    std::vector<int> symbols;
  };

  bool fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  // Bits come lowest first, within a byte and within the value. Past the end it sets overrun_ and
  // gives 0; for n = 0 it reads nothing and gives 0, which the entries without extra bits rely on.
  unsigned bits(int n) {
    unsigned value = 0;
    for (int i = 0; i < n; ++i) {
      if (pos_ >= data_.size()) {
        overrun_ = true;
        return 0;
      }
      value |= static_cast<unsigned>((static_cast<unsigned char>(data_[pos_]) >> bit_) & 1) << i;
      if (++bit_ == 8) {
        bit_ = 0;
        ++pos_;
      }
    }
    return value;
  }

  // Here first is the lowest code of the current length and index the place of its symbol. With
  // the lengths {2, 1, 3, 3}, the bits 1, 1, 0 fail at length 1 (1 - 0 is not below 1) and length
  // 2 (3 - 2 is not below 1), then match at length 3 with first 6 and index 2: symbol 2. Fifteen
  // bits without a match give -1.
  int decode(const Code& code) {
    int first = 0, index = 0, value = 0;
    for (int length = 1; length < 16; ++length) {
      value |= static_cast<int>(bits(1));
      const int count = code.counts[static_cast<std::size_t>(length)];
      if (value - first < count) return code.symbols[static_cast<std::size_t>(index + value - first)];
      index += count;
      first = (first + count) << 1;
      value <<= 1;
      if (overrun_) return -1;
    }
    return -1;
  }

  bool dynamicCodes(Code& literals, Code& distances, std::string& error) {
    const int literalCount = static_cast<int>(bits(5)) + 257;
    const int distanceCount = static_cast<int>(bits(5)) + 1;
    const int lengthCount = static_cast<int>(bits(4)) + 4;
    // The stream sends the lengths in this order, so that the seldom used ones come last and can
    // be left out; those left out stay 0.
    constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> lengthLengths{};
    for (int i = 0; i < lengthCount; ++i) lengthLengths[static_cast<std::size_t>(kOrder[i])] = static_cast<std::uint8_t>(bits(3));
    const Code lengthCode(lengthLengths.data(), 19);
    std::vector<std::uint8_t> lengths;
    while (static_cast<int>(lengths.size()) < literalCount + distanceCount) {
      const int symbol = decode(lengthCode);
      if (symbol < 0) return fail(error, "a bad code length");
      if (symbol < 16) {
        lengths.push_back(static_cast<std::uint8_t>(symbol));
        continue;
      }
      if (symbol == 16 && lengths.empty()) return fail(error, "a repeat with nothing before it");
      const std::uint8_t repeated = symbol == 16 ? lengths.back() : 0;
      // Symbol 16 repeats the last length 3 to 6 times, 17 gives 3 to 10 zeros and 18 gives 11 to
      // 138. Symbol 18 followed by the value 9 gives 20 zeros.
      const unsigned times = symbol == 16 ? 3 + bits(2) : symbol == 17 ? 3 + bits(3) : 11 + bits(7);
      lengths.insert(lengths.end(), times, repeated);
    }
    // Both tables are read as one list because a repeat may run from the literals into the
    // distances. One that runs past the end of both is refused.
    if (static_cast<int>(lengths.size()) != literalCount + distanceCount) return fail(error, "too many code lengths");
    literals = Code(lengths.data(), literalCount);
    distances = Code(lengths.data() + literalCount, distanceCount);
    return true;
  }

  bool block(const Code& literals, const Code& distances, std::vector<std::uint8_t>& out, std::string& error) {
    static constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr int kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                              33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    while (true) {
      const int symbol = decode(literals);
      if (symbol < 0) return fail(error, "a bad literal code");
      if (symbol < 256) {
        out.push_back(static_cast<std::uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return true;
      const int l = symbol - 257;
      if (l >= 29) return fail(error, "a bad length");
      // Symbol 266 is entry 9: base 13 with one extra bit, so 13 or 14 bytes. The extra bits must
      // be read before the distance code, which follows them in the stream.
      const std::size_t length = static_cast<std::size_t>(kLengthBase[l]) + bits(kLengthExtra[l]);
      const int d = decode(distances);
      if (d < 0 || d >= 30) return fail(error, "a bad distance");
      const std::size_t distance = static_cast<std::size_t>(kDistanceBase[d]) + bits(kDistanceExtra[d]);
      if (distance > out.size()) return fail(error, "a distance before the start");
      // Byte by byte, since the copy may overlap its own output: distance 2 and length 6 after
      // "ab" add "ababab".
      for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
  }

  // A reference, so the string has to outlive the Inflater.
  const std::string& data_;
  std::size_t pos_ = 0;
  int bit_ = 0;
  bool overrun_ = false;
};

// The neighbour nearest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c = 12 the
// estimate is 18, the distances are 8, 2 and 6, and b is taken.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

// The caller tells success by an empty error. Width and height may already be set when there is
// one, but rgb is filled only after the checks have passed.
PngImage readPng(const std::string& bytes) {
  PngImage image;
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) {
    image.error = "not a PNG file";
    return image;
  }
  std::string compressed;
  int channels = 0;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = bigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) {
      image.error = "a chunk cut short";
      return image;
    }
    if (type == "IHDR") {
      image.width = static_cast<int>(bigEndian(bytes, at + 8));
      image.height = static_cast<int>(bigEndian(bytes, at + 12));
      const int depth = static_cast<unsigned char>(bytes[at + 16]), colour = static_cast<unsigned char>(bytes[at + 17]);
      const int interlace = static_cast<unsigned char>(bytes[at + 20]);
      // Colour type 2 is RGB and 6 is RGBA; 0 marks the types not handled here, and also a file in
      // which no IHDR was met.
      channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) {
        image.error = "not 8-bit RGB or RGBA without interlace";
        return image;
      }
    } else if (type == "IDAT") {
      // The IDAT chunks are slices of one zlib stream and may be cut anywhere, so they are joined
      // before inflating.
      compressed += bytes.substr(at + 8, length);
    }
    // Twelve bytes surround the data: length, type and CRC, four each.
    at += 12 + length;
  }
  std::vector<std::uint8_t> raw;
  if (channels == 0) image.error = "no IHDR chunk";
  if (!image.error.empty() || !Inflater(compressed).run(raw, image.error)) return image;
  const std::size_t stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels);
  // Each row has one filter byte before its pixels: 2 by 3 pixels of RGB make a stride of 6 and 21
  // bytes in all.
  if (raw.size() != (stride + 1) * static_cast<std::size_t>(image.height)) {
    image.error = "the pixels are not as many as the header says";
    return image;
  }
  // Each row's filter undone against the row above it.
  std::vector<std::uint8_t> previous(stride, 0), row(stride);
  image.rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // The filters work on bytes, not pixels: a is the same channel of the pixel to the left, b
      // the byte above and c the one above a. Outside the image they count as 0, which is why
      // previous starts out as zeros.
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - static_cast<std::size_t>(channels)] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(channels) ? previous[i - static_cast<std::size_t>(channels)] : 0;
      const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
      // The sum wraps at 256, as the filters are defined: 250 + 10 gives 4.
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    for (std::size_t x = 0; x < static_cast<std::size_t>(image.width); ++x)
      image.rgb.insert(image.rgb.end(), row.begin() + static_cast<std::ptrdiff_t>(x * static_cast<std::size_t>(channels)),
                       row.begin() + static_cast<std::ptrdiff_t>(x * static_cast<std::size_t>(channels) + 3));
    // The finished row becomes the one above; the other buffer is overwritten in the next round.
    std::swap(previous, row);
  }
  return image;
}

}  // namespace tallix::test

// The pixels of a PNG file, for the browser test's measures of its
// screenshots: 8-bit RGB or RGBA, not interlaced, as headless Chromium
// writes them. A file of any other kind is refused with the reason.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tallix::test {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row after row
  std::string error;              // why there is no image; empty when there is one

  // The brightest of the pixel's three channels.
  int brightness(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return std::max({rgb[at], rgb[at + 1], rgb[at + 2]});
  }
};

PngImage readPng(const std::string& bytes);

}  // namespace tallix::test

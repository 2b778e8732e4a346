// The download transfer rate display: the lowest, average and highest rate
// in characters per second of the period's downloads, for every configured
// connect speed and protocol, optionally with the downloads over an MNP
// connection on rows of their own. Rates outside the configured percentage
// window of their connect speed are left out.
#pragma once

#include <cstdint>
#include <string>

namespace tallix {

// 64-bit, so that the sum of a busy cell never wraps: 220,000 downloads at
// 9,999 CPS already pass 2^31.
struct RateCell {
  std::int64_t minimum = 0;  // 0 means none yet
  std::int64_t average = 0;
  std::int64_t maximum = 0;
  std::int64_t count = 0;
  std::int64_t sum = 0;
};

// Reads download.tlx and writes the display at the configuration's
// cpsDisplayPath. An empty MNP text shows MNP downloads on rows of their
// own; any other text shows one row per protocol.
void buildTransferRateDisplay(const std::string& configFileName, const std::string& periodText,
                              const std::string& mnpText);

}  // namespace tallix

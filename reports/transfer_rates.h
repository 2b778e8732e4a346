// The download transfer rate display: the lowest, average and highest rate
// in characters per second of the period's downloads, for every configured
// connect speed and protocol, optionally with the downloads over an MNP
// connection on rows of their own. Rates outside the configured percentage
// window of their connect speed are left out.
#pragma once

#include <string>

#include "shared/dates.h"

namespace tallix {

// Reads download.tlx and writes the display at the configuration's
// cpsDisplayPath. An empty MNP text shows MNP downloads on rows of their
// own; any other text shows one row per protocol.
void buildTransferRateDisplay(const std::string& configFileName, const ReportPeriod& period,
                              const std::string& mnpText);

}  // namespace tallix

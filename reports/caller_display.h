// The individual caller display: one caller's totals for the period and
// every upload and download the caller made, as plain text (no colours, no
// frame). The caller may be named in part; the first call record in the
// period that holds the part names the caller.
#pragma once

#include <string>

namespace tallix {

// `callerName` uses "_" for each blank, since a command-line argument cannot
// hold one. Writes the display at the configuration's callerDisplayPath.
void buildCallerDisplay(const std::string& configFileName, const std::string& callerName,
                        const std::string& periodText);

}  // namespace tallix

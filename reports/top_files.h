// The top files display: the file names downloaded most often in the
// reporting period, up to 45 of them in three framed blocks side by side.
// Downloads from the file areas named in an exclusion file in the data
// directory ("EXCLUDE.FIL" unless another name is given) are not counted.
#pragma once

#include <string>

#include "shared/dates.h"

namespace tallix {

void buildTopFilesDisplay(const std::string& configFileName, const ReportPeriod& period,
                          const std::string& excludeFileName);

}  // namespace tallix

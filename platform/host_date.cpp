#include "platform/host_date.h"

#include <ctime>

namespace tallix {

HostDate hostToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return HostDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace tallix

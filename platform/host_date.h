// Today's date as the host's local calendar has it.
#pragma once

namespace tallix {

struct HostDate {
  int year;   // four digits
  int month;  // 1 to 12
  int day;    // 1 to 31
};

HostDate hostToday();

}  // namespace tallix

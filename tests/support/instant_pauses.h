// The real host, but its pauses pass at once and are added up, for as long
// as it lives: a lock that a run waits 30 seconds for is waited for in no
// time, and the test sees how long the run would have waited.
#pragma once

#include <chrono>

#include "platform/host.h"

namespace tallix::test {

class InstantPauses : public HostWrapper {
 public:
  InstantPauses() : HostWrapper(realHost()), scope_(*this) {}
  void pause(std::chrono::milliseconds length) override { paused += length; }
  std::chrono::milliseconds paused{0};

 private:
  ScopedHost scope_;
};

}  // namespace tallix::test

// The benches read their devices file before they serve anything, and a
// large one takes a while: while this guard lives, a stop signal (SIGINT,
// SIGTERM, SIGHUP) ends the program at once with status 0, as it ends a
// bench that serves. Nothing is mounted or created by then that would need
// undoing. Its end restores what the signals did before.
#pragma once

#include <signal.h>

namespace vbench {

class StopWhileReading {
 public:
  StopWhileReading();
  ~StopWhileReading();
  StopWhileReading(const StopWhileReading&) = delete;
  StopWhileReading& operator=(const StopWhileReading&) = delete;

 private:
  struct sigaction before_[3];
};

}  // namespace vbench

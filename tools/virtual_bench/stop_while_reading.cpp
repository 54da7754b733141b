/*
 * Gives three stop signals a handler that exits at once, and keeps each old action under the same
 * index for the destructor to put back.
 */
#include "tools/virtual_bench/stop_while_reading.h"

#include <unistd.h>

namespace vbench {
namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void EndNow(int) {
  // Async-signal-safe, unlike exit(), which would run atexit handlers mid-read.
  _exit(0);
}

}  // namespace

StopWhileReading::StopWhileReading() {
  struct sigaction end = {};
  end.sa_handler = EndNow;
  sigemptyset(&end.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(StopSignals[i], &end, &before_[i]);
}

StopWhileReading::~StopWhileReading() {
  for (int i = 0; i < 3; ++i) sigaction(StopSignals[i], &before_[i], nullptr);
}

}  // namespace vbench

#include "cli/stop_request.h"

#include <csignal>

#include "cli/hang_up_signal.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) {
  stopRequested = 1;
}

}  // namespace

void CatchStopRequests() {
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // A closed terminal or a dropped SSH session: what was captured is kept.
  if (const auto hangUp = HangUpSignal()) std::signal(*hangUp, RequestStop);
}

bool StopRequested() {
  return stopRequested != 0;
}

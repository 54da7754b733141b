/*
 * Keeps one process-wide flag; nothing here clears it once set.
 */
#include "cli/bounded_call.h"

#include <atomic>

namespace {

std::atomic<bool> leftRunning{false};

}  // namespace

void LeaveCallRunning() {
  leftRunning = true;
}

bool CallLeftRunning() {
  return leftRunning;
}

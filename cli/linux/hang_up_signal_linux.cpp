/*
 * Names SIGHUP as the signal that a closing terminal sends.
 */
#include <csignal>

#include "cli/hang_up_signal.h"

std::optional<int> HangUpSignal() {
  return SIGHUP;
}

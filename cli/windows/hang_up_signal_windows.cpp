#include "cli/hang_up_signal.h"

// A closed console sends CTRL_CLOSE_EVENT, which the C runtime turns into no
// signal; and the commands that capture (record) are Linux's alone.
std::optional<int> HangUpSignal() {
  return std::nullopt;
}

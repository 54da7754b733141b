#include "cli/open_advice.h"

// Windows has no per-device grant for a user to ask for.
std::string AccessCommand(const std::string& /*path*/, DWORD /*error*/) {
  return {};
}

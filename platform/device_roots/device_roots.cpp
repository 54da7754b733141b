#include "platform/device_roots/device_roots.h"

#include <cstdlib>

namespace {

std::string FromEnvironment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string root = (value != nullptr && *value != '\0') ? value : fallback;
  // Paths are built as root + "/...", so a trailing slash would double up.
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace

std::string SysfsRoot() {
  return FromEnvironment("HIDBENCH_SYSFS", "/sys");
}

std::string DevRoot() {
  return FromEnvironment("HIDBENCH_DEV", "/dev");
}

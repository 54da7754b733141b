// On Linux a node refused for want of permission is granted per device by
// allow, which writes a udev rule for that one device.
#include <cerrno>

#include "cli/open_advice.h"

std::string AccessCommand(const std::string& path, DWORD error) {
  if (error != EACCES && error != EPERM) return {};
  return "hidbench-cli allow --device " + path;
}

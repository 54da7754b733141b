#include "tools/virtual_bench/devices_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/virtual_bench/hid_recorder_file.h"

namespace vbench {

std::vector<DeviceDescription> ParseDevicesFile(const std::string& text) {
  return LooksLikeHidRecording(text) ? ParseHidRecording(text) : ParseDeviceDescriptions(text);
}

std::vector<DeviceDescription> ReadDevicesFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot read it: ") + std::strerror(errno));
  std::stringstream text;
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error(std::string("cannot read it: ") + std::strerror(errno));
  return ParseDevicesFile(text.str());
}

}  // namespace vbench

#include "tools/virtual_bench/devices_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tools/virtual_bench/hid_recorder_file.h"

namespace vbench {

std::vector<DeviceDescription> ParseDevicesFile(const std::string& text) {
  return LooksLikeHidRecording(text) ? ParseHidRecording(text) : ParseDeviceDescriptions(text);
}

std::vector<DeviceDescription> ReadDevicesFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot read it: ") + std::strerror(errno));
  // Read straight into the one copy the parsers take, a large file in
  // chunks; a stream's string would be a second copy as large.
  std::string text;
  std::vector<char> chunk(1 << 20);
  while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0)
    text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
  if (file.bad()) throw std::runtime_error(std::string("cannot read it: ") + std::strerror(errno));
  return ParseDevicesFile(text);
}

}  // namespace vbench

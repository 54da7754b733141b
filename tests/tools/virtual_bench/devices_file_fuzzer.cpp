// libFuzzer entry: any bytes as a devices file (the bench may run as root)
// give devices or one short message, never a crash or another exception.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/virtual_bench/device_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    vbench::ParseDeviceDescriptions(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error& e) {
    // Whatever the file holds, the message stays a line to read.
    if (std::strlen(e.what()) > 600) __builtin_trap();
  }
  return 0;
}

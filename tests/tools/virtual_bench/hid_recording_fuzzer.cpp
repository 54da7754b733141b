// libFuzzer entry: any bytes as a hid-recorder recording give devices or
// one short message, never a crash or another exception; each device read is
// written and read back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/virtual_bench/hid_recorder_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<vbench::DeviceDescription> devices;
  try {
    devices = vbench::ParseHidRecording(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error& e) {
    if (std::strlen(e.what()) > 600) __builtin_trap();
    return 0;
  }
  if (devices.empty()) __builtin_trap();
  for (const vbench::DeviceDescription& device : devices) {
    const auto again = vbench::ParseHidRecording(HidRecordingText(device));
    if (again.size() != 1 || again[0].reportDescriptor != device.reportDescriptor ||
        again[0].inputReports != device.inputReports)
      __builtin_trap();
  }
  return 0;
}

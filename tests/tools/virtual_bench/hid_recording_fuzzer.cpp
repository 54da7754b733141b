// libFuzzer entry: any bytes as a hid-recorder recording give a device or
// one short message, never a crash or another exception; a device read is
// written and read back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/virtual_bench/hid_recorder_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vbench::DeviceDescription device;
  try {
    device = vbench::ParseHidRecording(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error& e) {
    if (std::strlen(e.what()) > 600) __builtin_trap();
    return 0;
  }
  const vbench::DeviceDescription again = vbench::ParseHidRecording(HidRecordingText(device));
  if (again.reportDescriptor != device.reportDescriptor ||
      again.inputReports != device.inputReports)
    __builtin_trap();
  return 0;
}

// A devices file as both benches take it: a JSON description or a
// hid-recorder recording, told apart by what it holds, not by its name.
#pragma once

#include <string>
#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

// Throws std::runtime_error with the reason, as each format's reader does.
std::vector<DeviceDescription> ParseDevicesFile(const std::string& text);

// The file at `path`, read whole and parsed; throws std::runtime_error when
// it cannot be read (the message leaves the path to the caller).
std::vector<DeviceDescription> ReadDevicesFile(const std::string& path);

}  // namespace vbench

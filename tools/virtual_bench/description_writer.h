// Writes devices as the description file that ParseDeviceDescriptions reads:
// what `hidbench-cli record` hands to the virtual bench.
#pragma once

#include <string>
#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

// {"version": 1, "devices": [...]}, indented, with a line end; only the
// fields that differ from their defaults, besides the required ones.
std::string DeviceDescriptionsJson(const std::vector<DeviceDescription>& devices);

}  // namespace vbench

// What a device of either bench answers when asked for a feature report
// (HIDIOCGFEATURE on the virtual bench, UHID_GET_REPORT through uhid).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

// The last report with this ID that the device received, else what it
// answered when it was recorded (featureReportAnswers), else the ID alone:
// ID byte first, 0 for a device without report IDs.
std::vector<std::uint8_t> FeatureReportAnswer(
    const DeviceDescription& device, std::uint8_t reportId,
    std::optional<std::vector<std::uint8_t>> lastReceived);

}  // namespace vbench

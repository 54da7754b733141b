// How hidbench-virtual replays a device's input reports: faster or slower
// (--speed) and over and over (--loop).
#pragma once

#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

// The fastest and slowest replay: past these, delays round to nothing or
// pass the longest delay a description may hold.
inline constexpr double MinReplaySpeed = 0.001;
inline constexpr double MaxReplaySpeed = 1000.0;

// Divides every delay by `speed` (MinReplaySpeed to MaxReplaySpeed; 2 is
// twice as fast), to the microsecond, and with `loop` starts each device's
// reports again after the last. Throws std::runtime_error for a speed out of
// range, a delay that grows past a day, or a loop with no delay to pause on.
void ApplyReplayTiming(std::vector<DeviceDescription>& devices, double speed, bool loop);

}  // namespace vbench

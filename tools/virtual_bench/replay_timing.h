// How the benches replay a device's input reports: faster or slower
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
// range, a delay that grows past a day, or a loop (`loop`, or the device's
// own loopInputReports) left with no delay to pause on.
void ApplyReplayTiming(std::vector<DeviceDescription>& devices, double speed, bool loop);

// The replay as a bench's command line sets it.
struct ReplayOptions {
  double speed = 1.0;
  bool loop = false;
};

// The options' lines, for a usage text.
inline constexpr const char* ReplayOptionsUsage =
    "  --speed F  replay input reports F times as fast (0.001 to 1000; 0.5: half speed)\n"
    "  --loop     start the input reports again after the last\n";

// Takes argv[i] if it is a replay option ("--loop", or "--speed F", moving i
// past F) and says whether it was; "--speed" without a decimal number (digits
// and a point) is not taken.
bool TakeReplayOption(int argc, char** argv, int& i, ReplayOptions& options);

}  // namespace vbench

#include "tools/virtual_bench/replay_timing.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vbench {

void ApplyReplayTiming(std::vector<DeviceDescription>& devices, double speed, bool loop) {
  if (!(speed >= MinReplaySpeed && speed <= MaxReplaySpeed))
    throw std::runtime_error("--speed: from " + std::to_string(MinReplaySpeed) + " to " +
                             std::to_string(MaxReplaySpeed));
  for (DeviceDescription& device : devices) {
    std::uint64_t cycleUs = 0;
    for (InputReport& report : device.inputReports) {
      const double us = std::round((report.delayMs * 1000.0 + report.delayUs) / speed);
      if (us > MaxInputReportDelayMs * 1000.0)
        throw std::runtime_error("--speed: a delay of node " + std::to_string(device.node) +
                                 " would be longer than a day");
      const auto whole = static_cast<std::uint64_t>(us);
      report.delayMs = static_cast<std::uint32_t>(whole / 1000);
      report.delayUs = static_cast<std::uint32_t>(whole % 1000);
      cycleUs += whole;
    }
    const bool looping = loop || device.loopInputReports;
    if (!looping || device.inputReports.empty()) continue;
    // Round and round without a pause, the device would do nothing but send;
    // a description's loop may lose its pause here too, its delays rounded
    // away by the speed.
    if (cycleUs == 0)
      throw std::runtime_error(std::string(loop ? "--loop" : "--speed") +
                               ": the input reports of node " + std::to_string(device.node) +
                               " have no delay between them");
    device.loopInputReports = true;
  }
}

bool TakeReplayOption(int argc, char** argv, int& i, ReplayOptions& options) {
  const std::string_view arg = argv[i];
  if (arg == "--loop") {
    options.loop = true;
    return true;
  }
  if (arg != "--speed" || i + 1 >= argc) return false;
  // Decimal, as documented: strtod alone would also take hex ("0x10"),
  // exponents, "inf", signs and leading blanks.
  const std::string_view text = argv[i + 1];
  if (text.find_first_not_of("0123456789.") != std::string_view::npos ||
      text.find_first_of("0123456789") == std::string_view::npos)
    return false;
  char* end = nullptr;
  const double speed = std::strtod(argv[i + 1], &end);
  if (end == argv[i + 1] || *end != '\0') return false;
  options.speed = speed;
  ++i;
  return true;
}

}  // namespace vbench

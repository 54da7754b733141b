// A device's scripted input reports over time, and its answers to a request
// for an input report: one implementation for the virtual bench and for the
// uhid devices of the kernel bench. Not synchronised; each bench guards it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

using SequenceClock = std::chrono::steady_clock;

// Where the device is in its sequence. It starts when the device goes from no
// opener to one (uhid's UHID_OPEN) and stops at the last close (UHID_CLOSE);
// each report is due its delay after the one before was due, on the device's
// own clock, so a bench that falls behind catches up rather than drifting.
class InputReportSequence {
 public:
  explicit InputReportSequence(const DeviceDescription& device);

  // (Re)starts from the first report.
  void Start(SequenceClock::time_point now);
  void Stop();
  // When the next report is due; nullopt when stopped or at the end.
  std::optional<SequenceClock::time_point> NextDue() const;
  // The next report if it is due at `now`, and moves past it; else nullptr.
  const InputReport* TakeDue(SequenceClock::time_point now);

 private:
  const std::vector<InputReport>& reports_;
  bool loop_;
  bool running_ = false;
  std::size_t next_ = 0;
  SequenceClock::time_point due_;
};

// What the device answers to HIDIOCGINPUT (uhid's UHID_GET_REPORT for an input
// report): the last report with that ID it sent, else the first in its
// sequence with that ID; ID byte first, 0 for a device without report IDs, as
// hidraw hands a requested report to the program.
class InputReportAnswers {
 public:
  explicit InputReportAnswers(const DeviceDescription& device);

  void Sent(const InputReport& report);
  // nullopt: the device has no such report, and refuses the request.
  std::optional<std::vector<std::uint8_t>> Answer(std::uint8_t reportId) const;

 private:
  std::uint8_t IdOf(const std::vector<std::uint8_t>& bytes) const;

  const DeviceDescription& device_;
  std::map<std::uint8_t, const InputReport*> last_;
};

}  // namespace vbench

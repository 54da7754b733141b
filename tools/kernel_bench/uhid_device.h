// A HID device that the kernel itself serves, created through /dev/uhid from
// the same description that the virtual bench reads: bus, identifiers, name,
// serial number (HID_UNIQ) and report descriptor. The kernel binds its own drivers to it and gives
// it a hidraw node; this process sends the description's input reports while the kernel has the
// device open (UHID_OPEN to UHID_CLOSE), takes output reports, and answers requests for feature and
// input reports.
//
// What a uhid device cannot have: a USB device above it (so no manufacturer
// string and no release number, whatever its bus), a node number of our
// choosing, or an open that fails.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/virtual_bench/device_description.h"
#include "tools/virtual_bench/input_report_sequence.h"

struct uhid_event;

namespace kbench {

class UhidDevice {
 public:
  // Creates the device and waits until the kernel has given it a hidraw
  // node. Throws std::runtime_error (no /dev/uhid, refused, no node in time).
  static std::unique_ptr<UhidDevice> Create(const vbench::DeviceDescription& description);

  ~UhidDevice();
  UhidDevice(const UhidDevice&) = delete;
  UhidDevice& operator=(const UhidDevice&) = delete;

  // "hidrawN", as the kernel named it.
  const std::string& NodeName() const { return nodeName_; }

  // Takes the device away, as unplugging it would; open nodes stay open.
  void Remove();

  // The feature reports that the device accepted, in order, report ID first.
  std::vector<std::vector<std::uint8_t>> FeatureReports() const;

  // How an output report reached the device: as uhid passes on hid_hw_output_report
  // (UHID_OUTPUT) or as a SET_REPORT request (UHID_SET_REPORT).
  enum class Transfer { Output, SetReport };
  struct OutputReport {
    std::vector<std::uint8_t> bytes;  // report ID first, 0 for none
    Transfer transfer;
  };
  std::vector<OutputReport> OutputReports() const;

  // How many of its input reports the device has sent so far.
  std::uint64_t InputReportsSent() const;

 private:
  UhidDevice(int fd, int wakeRead, int wakeWrite, const vbench::DeviceDescription& description);
  void Serve();
  void Answer(const uhid_event& event, uhid_event& reply);
  void SendDueInputReports(uhid_event& event);
  std::optional<std::vector<std::uint8_t>> LastFeatureReport(std::uint8_t reportId) const;
  void Stop();

  int fd_;
  int wakeRead_;
  int wakeWrite_;
  const vbench::DeviceDescription description_;
  // The serving thread's own.
  vbench::InputReportSequence sequence_;
  vbench::InputReportAnswers inputAnswers_;
  std::string nodeName_;
  std::thread server_;
  mutable std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> featureReports_;
  std::vector<OutputReport> outputReports_;
  std::uint64_t inputReportsSent_ = 0;
};

// Where the kernel's HID devices and nodes are: /sys/class/hidraw, /dev.
std::vector<std::string> HidrawNodes();
// The hidraw node whose HID device's uevent has this line, or "".
std::string HidrawNodeWithUeventLine(const std::string& line);

}  // namespace kbench

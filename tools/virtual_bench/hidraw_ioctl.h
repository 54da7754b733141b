// Answers to the hidraw ioctls, worked out as drivers/hid/hidraw.c works
// them out, for one virtual device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/virtual_bench/device_description.h"
#include "tools/virtual_bench/feature_report_log.h"
#include "tools/virtual_bench/input_report_sequence.h"

namespace vbench {

struct IoctlAnswer {
  int error = 0;                  // errno, or 0 on success
  int result = 0;                 // the ioctl's return value on success
  std::vector<std::uint8_t> out;  // what goes back to the caller, never more than it asked
};

// `in` holds the caller's bytes for commands that carry data to the device
// (for HIDIOCGRDESC, the struct's `size` field, which the kernel reads too);
// `outSize` is the room the command's size gives for the answer.
IoctlAnswer AnswerHidrawIoctl(const DeviceDescription& device, int deviceIndex, unsigned cmd,
                              std::span<const std::uint8_t> in, std::size_t outSize,
                              FeatureReportLog& log, const InputReportAnswers& inputs);

// Why an output report of this length is refused (EINVAL), or 0: hidraw takes
// no less than the ID and one byte, uhid no more than UHID_DATA_MAX. For
// write() and HIDIOCSOUTPUT alike, which hidraw sends the same way.
int OutputReportError(std::size_t length);

}  // namespace vbench

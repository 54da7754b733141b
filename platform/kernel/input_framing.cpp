#include "platform/kernel/input_framing.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/kernel/handle_serials.h"
#include "platform/report_descriptor/input_report_ids.h"
#include "platform/report_descriptor/report_descriptor.h"

namespace {

// hidraw hands over at most this many bytes of the descriptor, which may be
// one byte longer: then its leading part still names every Report ID (the
// byte left out can only be the closing End Collection), but not the lengths.
constexpr std::uint32_t LargestDescriptorByIoctl = HID_MAX_DESCRIPTOR_SIZE - 1;

struct Kept {
  std::uint64_t serial = 0;
  InputFraming framing;
};

std::mutex keptMutex;
std::unordered_map<int, Kept> kept;

// nullopt when the node cannot be asked now; a framing that reads as it is
// for a file that is no hidraw node.
std::optional<InputFraming> AskNode(int fd) {
  int size = 0;
  if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0) {
    if (errno == ENOTTY || errno == EINVAL) return InputFraming{};
    return std::nullopt;
  }
  hidraw_report_descriptor descriptor{};
  descriptor.size =
      std::min(static_cast<std::uint32_t>(std::max(size, 0)), LargestDescriptorByIoctl);
  if (ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) return std::nullopt;
  const std::span<const std::uint8_t> bytes(descriptor.value, descriptor.size);
  InputFraming framing;
  framing.addIdByte = !InputReportsCarryIds(bytes);
  if (static_cast<std::uint32_t>(size) == descriptor.size) {
    // A malformed descriptor gives no length: reads are handed on as they come.
    const ReportDescriptorParse parse = ParseReportDescriptor(bytes);
    if (parse.Ok()) framing.reportLength = parse.Summary.InputReportByteLength;
  }
  return framing;
}

}  // namespace

InputFraming InputFramingOf(int fd) {
  const std::uint64_t serial = HandleSerial(fd);
  if (serial != 0) {
    std::lock_guard lock(keptMutex);
    if (const auto found = kept.find(fd); found != kept.end() && found->second.serial == serial)
      return found->second.framing;
  }
  const auto framing = AskNode(fd);
  if (!framing) return InputFraming{};
  if (serial != 0) {
    std::lock_guard lock(keptMutex);
    kept[fd] = Kept{serial, *framing};
  }
  return *framing;
}

void ForgetInputFraming(int fd) {
  std::lock_guard lock(keptMutex);
  kept.erase(fd);
}

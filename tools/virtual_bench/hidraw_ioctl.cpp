#include "tools/virtual_bench/hidraw_ioctl.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "tools/virtual_bench/bench_tree.h"
#include "tools/virtual_bench/feature_report_answer.h"

namespace vbench {
namespace {

IoctlAnswer Failure(int error) {
  return IoctlAnswer{error, -1, {}};
}

template <typename T>
IoctlAnswer Struct(const T& value, std::size_t outSize) {
  IoctlAnswer answer;
  answer.out.resize(std::min(sizeof value, outSize));
  std::memcpy(answer.out.data(), &value, answer.out.size());
  return answer;
}

// HIDIOCGRAWNAME and friends: the string with its NUL, cut to the caller's
// room (then without a NUL, as the kernel does); the result is the length copied.
IoctlAnswer String(const std::string& text, std::size_t outSize) {
  IoctlAnswer answer;
  const std::size_t length = std::min(text.size() + 1, outSize);
  answer.out.assign(text.begin(), text.end());
  answer.out.push_back(0);
  answer.out.resize(length);
  answer.result = static_cast<int>(length);
  return answer;
}

// The caller names the room it has in the struct's first field, `size`,
// which `in` carries. As drivers/hid/hidraw.c does: more than 4095 is refused
// (though a descriptor may be 4096 bytes long), else as much of the
// descriptor as fits goes into `value` and `size` is left as it was.
IoctlAnswer ReportDescriptor(const DeviceDescription& device, std::span<const std::uint8_t> in,
                             std::size_t outSize) {
  std::uint32_t room = 0;
  if (in.size() < sizeof room) return Failure(EFAULT);
  std::memcpy(&room, in.data(), sizeof room);
  if (room > MaxReportDescriptorSize - 1) return Failure(EINVAL);
  const auto& bytes = device.reportDescriptor;
  const std::size_t copied = std::min<std::size_t>(bytes.size(), room);
  std::vector<std::uint8_t> out(sizeof room + copied);
  std::memcpy(out.data(), &room, sizeof room);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(copied),
            out.begin() + sizeof room);
  out.resize(std::min(out.size(), outSize));
  return IoctlAnswer{0, 0, std::move(out)};
}

int FeatureError(const DeviceDescription& device, std::size_t length) {
  if (device.featureReports == FeatureAnswer::Gone) return ENODEV;
  if (device.featureReports == FeatureAnswer::Stall) return EPIPE;
  if (length < 2) return EINVAL;  // hidraw refuses reports shorter than ID + one byte
  return 0;
}

// HIDIOCGINPUT: the report the device answers with, cut to the caller's
// length as hidraw cuts it; a device without that report refuses as a USB
// device stalls the request.
IoctlAnswer RequestedInputReport(const InputReportAnswers& inputs, std::span<const std::uint8_t> in,
                                 std::size_t length, std::size_t outSize) {
  if (length < 2) return Failure(EINVAL);  // as for feature reports
  if (in.empty()) return Failure(EFAULT);
  std::optional<std::vector<std::uint8_t>> report = inputs.Answer(in[0]);
  if (!report) return Failure(EPIPE);
  report->resize(std::min({report->size(), length, outSize}));
  return IoctlAnswer{0, static_cast<int>(report->size()), std::move(*report)};
}

}  // namespace

int OutputReportError(std::size_t length) {
  return length < 2 || length > MaxReportSize ? EINVAL : 0;
}

IoctlAnswer AnswerHidrawIoctl(const DeviceDescription& device, int deviceIndex, unsigned cmd,
                              std::span<const std::uint8_t> in, std::size_t outSize,
                              FeatureReportLog& log, const InputReportAnswers& inputs) {
  switch (cmd) {
    case HIDIOCGRDESCSIZE:
      return Struct(static_cast<int>(device.reportDescriptor.size()), outSize);
    case HIDIOCGRDESC:
      return ReportDescriptor(device, in, outSize);
    case HIDIOCGRAWINFO: {
      hidraw_devinfo info{};
      info.bustype = BusNumber(device.bus);
      info.vendor = static_cast<std::int16_t>(device.vendorId);
      info.product = static_cast<std::int16_t>(device.productId);
      return Struct(info, outSize);
    }
    default:
      break;
  }
  if (_IOC_TYPE(cmd) != 'H') return Failure(EINVAL);
  const unsigned number = _IOC_NR(cmd);
  const unsigned direction = _IOC_DIR(cmd);
  const std::size_t length = _IOC_SIZE(cmd);

  if (direction == (_IOC_READ | _IOC_WRITE)) {
    if (number == _IOC_NR(HIDIOCSFEATURE(0))) {
      if (const int error = FeatureError(device, length)) return Failure(error);
      if (in.size() < length) return Failure(EFAULT);
      if (const int error =
              log.Record(deviceIndex, "hidraw" + std::to_string(device.node), in.first(length)))
        return Failure(error);
      return IoctlAnswer{0, static_cast<int>(length), {}};
    }
    if (number == _IOC_NR(HIDIOCGINPUT(0)))
      return RequestedInputReport(inputs, in, length, outSize);
    if (number == _IOC_NR(HIDIOCSOUTPUT(0))) {
      if (const int error = OutputReportError(length)) return Failure(error);
      if (in.size() < length) return Failure(EFAULT);
      if (const int error = log.Record(deviceIndex, "hidraw" + std::to_string(device.node),
                                       in.first(length), ReportKind::Output))
        return Failure(error);
      return IoctlAnswer{0, static_cast<int>(length), {}};
    }
    if (number == _IOC_NR(HIDIOCGFEATURE(0))) {
      if (const int error = FeatureError(device, length)) return Failure(error);
      if (in.empty()) return Failure(EFAULT);
      std::vector<std::uint8_t> report =
          FeatureReportAnswer(device, in[0], log.Last(deviceIndex, in[0]));
      report.resize(std::min(length, outSize), 0);
      return IoctlAnswer{0, static_cast<int>(report.size()), std::move(report)};
    }
  }
  if (direction == _IOC_READ) {
    if (number == _IOC_NR(HIDIOCGRAWNAME(0))) return String(HidName(device), outSize);
    if (number == _IOC_NR(HIDIOCGRAWPHYS(0))) return String(HidPhys(device), outSize);
    if (number == _IOC_NR(HIDIOCGRAWUNIQ(0))) return String(device.serial.value_or(""), outSize);
  }
  return Failure(ENOTTY);
}

}  // namespace vbench

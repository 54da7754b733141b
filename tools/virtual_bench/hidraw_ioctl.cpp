#include "tools/virtual_bench/hidraw_ioctl.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "tools/virtual_bench/bench_tree.h"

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

// The kernel hands the caller's size of the descriptor buffer over in the
// struct itself, which a FUSE _IOR ioctl cannot see; so the whole descriptor
// goes back, with `size` set to its length.
IoctlAnswer ReportDescriptor(const DeviceDescription& device, std::size_t outSize) {
  const auto& bytes = device.reportDescriptor;
  const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  std::vector<std::uint8_t> out(sizeof size + bytes.size());
  std::memcpy(out.data(), &size, sizeof size);
  std::copy(bytes.begin(), bytes.end(), out.begin() + sizeof size);
  out.resize(std::min(out.size(), outSize));
  return IoctlAnswer{0, 0, std::move(out)};
}

int FeatureError(const DeviceDescription& device, std::size_t length) {
  if (device.featureReports == FeatureAnswer::Gone) return ENODEV;
  if (device.featureReports == FeatureAnswer::Stall) return EPIPE;
  if (length < 2) return EINVAL;  // hidraw refuses reports shorter than ID + one byte
  return 0;
}

}  // namespace

IoctlAnswer AnswerHidrawIoctl(const DeviceDescription& device, int deviceIndex, unsigned cmd,
                              std::span<const std::uint8_t> in, std::size_t outSize,
                              FeatureReportLog& log) {
  switch (cmd) {
    case HIDIOCGRDESCSIZE:
      return Struct(static_cast<int>(device.reportDescriptor.size()), outSize);
    case HIDIOCGRDESC:
      return ReportDescriptor(device, outSize);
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
      const std::vector<std::uint8_t> report(in.begin(), in.begin() + length);
      log.Record(deviceIndex, "hidraw" + std::to_string(device.node), report);
      return IoctlAnswer{0, static_cast<int>(length), {}};
    }
    if (number == _IOC_NR(HIDIOCGFEATURE(0))) {
      if (const int error = FeatureError(device, length)) return Failure(error);
      if (in.empty()) return Failure(EFAULT);
      std::vector<std::uint8_t> report =
          log.Last(deviceIndex, in[0]).value_or(std::vector<std::uint8_t>{in[0]});
      report.resize(std::min(length, outSize), 0);
      return IoctlAnswer{0, static_cast<int>(report.size()), std::move(report)};
    }
  }
  if (direction == _IOC_READ) {
    if (number == _IOC_NR(HIDIOCGRAWNAME(0))) return String(HidName(device), outSize);
    if (number == _IOC_NR(HIDIOCGRAWPHYS(0))) return String(HidPhys(device), outSize);
    if (number == _IOC_NR(HIDIOCGRAWUNIQ(0))) return String("", outSize);
  }
  return Failure(ENOTTY);
}

}  // namespace vbench

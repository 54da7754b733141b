#include "platform/hid_class/feature_report_ioctl.h"

#include <sys/ioctl.h>

#include <cerrno>

#include "platform/hid_class/hidraw_device.h"

namespace {

// The ioctl number carries the length in its 14-bit size field.
constexpr ULONG LargestFeatureReport = (1u << _IOC_SIZEBITS) - 1;

}  // namespace

BOOLEAN TransferFeatureReport(HANDLE handle, PVOID buffer, ULONG length, FeatureTransfer transfer) {
  const int fd = OpenDeviceDescriptor(handle);
  if (fd < 0) return FailWith(errno);
  if (buffer == nullptr || length == 0 || length > LargestFeatureReport) return FailWith(EINVAL);
  const unsigned long request =
      transfer == FeatureTransfer::Send ? HIDIOCSFEATURE(length) : HIDIOCGFEATURE(length);
  if (ioctl(fd, request, buffer) < 0) return FailWith(errno);
  return TRUE;
}

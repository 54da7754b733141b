// Sending a feature report.
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/hidraw_device.h"

namespace {

// The ioctl number carries the length in its 14-bit size field.
constexpr ULONG LargestFeatureReport = (1u << _IOC_SIZEBITS) - 1;

}  // namespace

extern "C" {

// Byte 0 of the buffer is the report ID (0 for a device without report IDs);
// the kernel passes the buffer on as it is. A stalled control transfer comes
// back as EPIPE, a device that has gone as ENODEV.
BOOLEAN WINAPI HidD_SetFeature(HANDLE HidDeviceObject, PVOID ReportBuffer,
                               ULONG ReportBufferLength) {
  const int fd = OpenDeviceDescriptor(HidDeviceObject);
  if (fd < 0) return FailWith(errno);
  if (ReportBuffer == nullptr || ReportBufferLength == 0 ||
      ReportBufferLength > LargestFeatureReport)
    return FailWith(EINVAL);
  if (ioctl(fd, HIDIOCSFEATURE(ReportBufferLength), ReportBuffer) < 0) return FailWith(errno);
  return TRUE;
}

}  // extern "C"

// Reading a feature report back from the device.
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/hidraw_device.h"

namespace {

// The ioctl number carries the length in its 14-bit size field.
constexpr ULONG LargestFeatureReport = (1u << _IOC_SIZEBITS) - 1;

}  // namespace

extern "C" {

// The caller puts the report ID in byte 0 (0 for a device without report
// IDs); the kernel asks the device for that report and copies what it sent
// over the front of the buffer, the ID byte included. Bytes past what the
// device sent keep what the caller put there.
BOOLEAN WINAPI HidD_GetFeature(HANDLE HidDeviceObject, PVOID ReportBuffer,
                               ULONG ReportBufferLength) {
  const int fd = OpenDeviceDescriptor(HidDeviceObject);
  if (fd < 0) return FailWith(errno);
  if (ReportBuffer == nullptr || ReportBufferLength == 0 ||
      ReportBufferLength > LargestFeatureReport)
    return FailWith(EINVAL);
  if (ioctl(fd, HIDIOCGFEATURE(ReportBufferLength), ReportBuffer) < 0) return FailWith(errno);
  return TRUE;
}

}  // extern "C"

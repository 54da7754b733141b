/*
 * Issues one hidraw ioctl on the handle's descriptor for each report request; the kernel learns
 * the buffer's size from the ioctl number, not from a separate argument.
 */
#include "platform/hid_class/report_ioctl.h"

#include <sys/ioctl.h>

#include <cerrno>

#include "platform/hid_class/hidraw_device.h"
#include "platform/win32/feature_report_limits.h"

// The ioctl number carries the length in its 14-bit size field, for every
// report type alike.
static_assert(LargestFeatureReport == (1u << _IOC_SIZEBITS) - 1);

namespace {

unsigned long IoctlFor(ReportRequest request, ULONG length) {
  switch (request) {
    case ReportRequest::SetFeature:
      return HIDIOCSFEATURE(length);
    case ReportRequest::GetFeature:
      return HIDIOCGFEATURE(length);
    case ReportRequest::GetInput:
      return HIDIOCGINPUT(length);
    case ReportRequest::SetOutput:
      return HIDIOCSOUTPUT(length);
  }
  return 0;
}

}  // namespace

BOOLEAN TransferReportByIoctl(HANDLE handle, PVOID buffer, ULONG length, ReportRequest request) {
  const int fd = OpenDeviceDescriptor(handle);
  if (fd < 0) return FailWith(errno);
  // Checked before the number is built: a length of 16384 needs a 15th bit, which would spill out
  // of the size field into the bits above it.
  if (buffer == nullptr || length == 0 || length > LargestFeatureReport) return FailWith(EINVAL);
  if (ioctl(fd, IoctlFor(request, length), buffer) < 0) return FailWith(errno);
  return TRUE;
}

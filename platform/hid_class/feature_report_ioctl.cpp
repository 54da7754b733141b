/*
 * Carries one feature report through a device handle's descriptor, in either direction, and passes
 * the errno value of a failure to FailWith.
 */
#include "platform/hid_class/feature_report_ioctl.h"

#include <sys/ioctl.h>

#include <cerrno>

#include "platform/hid_class/hidraw_device.h"
#include "platform/win32/feature_report_limits.h"

// The ioctl number carries the length in its 14-bit size field.
static_assert(LargestFeatureReport == (1u << _IOC_SIZEBITS) - 1);

BOOLEAN TransferFeatureReport(HANDLE handle, PVOID buffer, ULONG length, FeatureTransfer transfer) {
  const int fd = OpenDeviceDescriptor(handle);
  if (fd < 0) return FailWith(errno);
  // A length of 16384 would need a fifteenth bit and spill into the request's direction bits.
  if (buffer == nullptr || length == 0 || length > LargestFeatureReport) return FailWith(EINVAL);
  const unsigned long request =
      transfer == FeatureTransfer::Send ? HIDIOCSFEATURE(length) : HIDIOCGFEATURE(length);
  if (ioctl(fd, request, buffer) < 0) return FailWith(errno);
  return TRUE;
}

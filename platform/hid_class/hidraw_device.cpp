#include "platform/hid_class/hidraw_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/device_roots/device_roots.h"
#include "platform/device_setup/hid_device_identity.h"
#include "platform/hid_class/hidraw_sysfs.h"
#include "platform/kernel/handle_descriptor.h"

namespace {

// A query-only handle's bus and IDs, from the kernel's name for its HID
// device, looked up anew each time: a device that has gone has no name, and
// fails with ENODEV as the ioctl would.
std::optional<hidraw_devinfo> QueryOnlyDeviceInfo(int fd) {
  struct statx status {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE, &status) != 0)
    return std::nullopt;
  const auto classEntry = HidrawClassEntry(fd, status, SysfsRoot());
  if (!classEntry) return std::nullopt;
  const auto hidDirectory = HidDeviceDirectory(*classEntry);
  if (!hidDirectory) return std::nullopt;
  const auto ids = HidDeviceNameIds(hidDirectory->substr(hidDirectory->rfind('/') + 1));
  if (!ids) {
    errno = ENODEV;
    return std::nullopt;
  }
  hidraw_devinfo info{};
  info.bustype = ids->bus;
  // Signed in the kernel's record, as the ioctl gives them.
  info.vendor = static_cast<__s16>(ids->vendorId);
  info.product = static_cast<__s16>(ids->productId);
  return info;
}

}  // namespace

int OpenDeviceDescriptor(HANDLE handle) {
  const int fd = DescriptorForHandle(handle);
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
    errno = EBADF;
    return -1;
  }
  return fd;
}

int DeviceDescriptor(HANDLE handle) {
  const int fd = DescriptorForHandle(handle);
  if (fd < 0) errno = EBADF;
  return fd;
}

BOOLEAN FailBadArgument(int fd) {
  return FailWith(fcntl(fd, F_GETFD) < 0 ? EBADF : EINVAL);
}

bool IsQueryOnly(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_PATH) != 0;
}

std::optional<hidraw_devinfo> RawDeviceInfo(int fd) {
  hidraw_devinfo info{};
  if (ioctl(fd, HIDIOCGRAWINFO, &info) >= 0) return info;
  if (errno == EBADF && IsQueryOnly(fd)) return QueryOnlyDeviceInfo(fd);
  return std::nullopt;
}

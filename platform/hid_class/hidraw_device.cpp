#include "platform/hid_class/hidraw_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/kernel/handle_descriptor.h"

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

std::optional<hidraw_devinfo> RawDeviceInfo(int fd) {
  hidraw_devinfo info{};
  if (ioctl(fd, HIDIOCGRAWINFO, &info) < 0) return std::nullopt;
  return info;
}

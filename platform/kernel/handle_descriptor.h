// A device HANDLE is the file descriptor itself, cast, so that the HID class
// library works on it directly as hid.dll works on a kernel handle.
//
// CreateFileA never hands out 0, 1 or 2: those are stdin, stdout and stderr,
// and a HANDLE of 0 is what a zeroed slot holds. So a HANDLE that maps to
// them, or to no descriptor at all, is never an open device.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/win32/win32.h"

inline constexpr int LowestDeviceDescriptor = 3;

inline HANDLE HandleForDescriptor(int fd) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

// The descriptor behind a device handle, or -1 when the handle cannot be one.
inline int DescriptorForHandle(HANDLE handle) {
  const auto value = reinterpret_cast<std::intptr_t>(handle);
  if (value < LowestDeviceDescriptor || value > INT_MAX) return -1;
  return static_cast<int>(value);
}

// Moves a descriptor that landed on 0, 1 or 2 (when the process started with
// one of them closed) above them; -1 with errno set when it cannot.
inline int DescriptorAboveStandardStreams(int fd) {
  if (fd >= LowestDeviceDescriptor) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, LowestDeviceDescriptor);
  const int savedErrno = errno;
  close(fd);
  errno = savedErrno;
  return moved;
}

// The open hidraw node behind a device handle, and what its ioctls tell.
#pragma once

#include <linux/hidraw.h>

#include <optional>

#include "platform/win32/win32.h"

// The descriptor of an open device handle, or -1 with errno EBADF for a
// handle that is none (0, INVALID_HANDLE_VALUE, a closed descriptor). Never
// 0, 1 or 2: those are no device that CreateFileA opened.
int OpenDeviceDescriptor(HANDLE handle);

// The descriptor a device handle would be, or -1 with errno EBADF for a
// handle that cannot be one; whether it is open is left to the first call
// made on it, which fails with EBADF if not. For calls that go to the device
// anyway: it spares them a system call each.
int DeviceDescriptor(HANDLE handle);

// Fails a call made with a bad argument as the handle decides: EBADF when
// the descriptor is not open, else EINVAL. A closed handle is the first
// thing wrong.
BOOLEAN FailBadArgument(int fd);

// Whether fd is a handle that CreateFileA opened for queries only (desired
// access 0: O_PATH), on which no ioctl, read or write works.
bool IsQueryOnly(int fd);

// HIDIOCGRAWINFO: bus, vendor and product; nullopt with errno set on failure.
// On a handle for queries only, the same from the kernel's name for the HID
// device (hid_device_identity.h): so every query that asks the device
// whether it is still there works on such a handle too.
std::optional<hidraw_devinfo> RawDeviceInfo(int fd);

// The HID class library's way to fail: FALSE, with the reason as last error.
inline BOOLEAN FailWith(int error) {
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

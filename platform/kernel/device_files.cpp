// CreateFileA and CloseHandle over open(2) and close(2), for device nodes.
//
// Linux has no share modes, so the share flags are accepted and have no
// effect; only opening what exists is supported, as that is all a device
// node allows. Of the flags, FILE_FLAG_OVERLAPPED is kept with the open file
// itself, as O_NONBLOCK: the descriptor on which overlapped I/O never blocks
// (overlapped_io.cpp).
//
// A desired access of 0 opens the device for queries only, as on Windows:
// with O_PATH, which needs no permission on the node itself, so that a user
// who may not open a device can still learn what it is. The HID class
// library answers its queries on such a handle from the device tree
// (hidraw_device.h); a read, a write or an ioctl on it fails with EBADF.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/event_objects.h"
#include "platform/kernel/handle_descriptor.h"
#include "platform/kernel/handle_serials.h"
#include "platform/kernel/input_framing.h"
#include "platform/kernel/open_modes.h"
#include "platform/kernel/pending_requests.h"
#include "platform/win32/win32.h"

namespace {

// The open(2) access mode for the Windows access rights: O_PATH when
// neither reading nor writing is asked for (queries only).
int AccessModeFor(DWORD desiredAccess) {
  const bool read = (desiredAccess & GENERIC_READ) != 0;
  const bool write = (desiredAccess & GENERIC_WRITE) != 0;
  if (read && write) return O_RDWR;
  if (read) return O_RDONLY;
  if (write) return O_WRONLY;
  return O_PATH;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                          HANDLE /*hTemplateFile*/) {
  const int accessMode = AccessModeFor(dwDesiredAccess);
  if (lpFileName == nullptr || dwCreationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const int overlapped =
      (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0 && accessMode != O_PATH ? O_NONBLOCK : 0;
  int fd = open(lpFileName, accessMode | overlapped | O_CLOEXEC);
  if (fd >= 0) fd = DescriptorAboveStandardStreams(fd);
  if (fd < 0) {
    SetLastError(static_cast<DWORD>(errno));
    return INVALID_HANDLE_VALUE;
  }
  NoteHandleOpened(fd);
  NoteOpenMode(fd, overlapped != 0);
  return HandleForDescriptor(fd);
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  const int fd = DescriptorForHandle(hObject);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Its pending I/O ends as cancelled (a wait for it on another thread
  // wakes); what is kept for it is taken back first: once closed, the
  // number may be another thread's.
  CancelPendingRequests(fd, CancelScope::All);
  ForgetInputFraming(fd);
  ForgetEvent(fd);
  NoteHandleClosed(fd);
  // On Linux the descriptor is released even when close reports EINTR, so
  // that is no failure.
  if (close(fd) != 0 && errno != EINTR) {
    SetLastError(static_cast<DWORD>(errno));
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"

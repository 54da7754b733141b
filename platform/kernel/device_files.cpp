// CreateFileA and CloseHandle over open(2) and close(2), for device nodes.
//
// Linux has no share modes, so the share flags are accepted and have no
// effect; only opening what exists is supported, as that is all a device
// node allows.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/handle_descriptor.h"
#include "platform/kernel/handle_serials.h"
#include "platform/win32/win32.h"

namespace {

// The open(2) access mode for the Windows access rights, or -1 when neither
// reading nor writing is asked for.
int AccessModeFor(DWORD desiredAccess) {
  const bool read = (desiredAccess & GENERIC_READ) != 0;
  const bool write = (desiredAccess & GENERIC_WRITE) != 0;
  if (read && write) return O_RDWR;
  if (read) return O_RDONLY;
  if (write) return O_WRONLY;
  return -1;
}

// Moves a descriptor that landed on 0, 1 or 2 (when the process started with
// one of them closed) above them.
int AboveStandardStreams(int fd) {
  if (fd >= LowestDeviceDescriptor) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, LowestDeviceDescriptor);
  const int savedErrno = errno;
  close(fd);
  errno = savedErrno;
  return moved;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                          DWORD dwCreationDisposition, DWORD /*dwFlagsAndAttributes*/,
                          HANDLE /*hTemplateFile*/) {
  const int accessMode = AccessModeFor(dwDesiredAccess);
  if (lpFileName == nullptr || accessMode < 0 || dwCreationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int fd = open(lpFileName, accessMode | O_CLOEXEC);
  if (fd >= 0) fd = AboveStandardStreams(fd);
  if (fd < 0) {
    SetLastError(static_cast<DWORD>(errno));
    return INVALID_HANDLE_VALUE;
  }
  NoteHandleOpened(fd);
  return HandleForDescriptor(fd);
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  const int fd = DescriptorForHandle(hObject);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Taken back first: once closed, the number may be another thread's.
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

/*
 * Waits for an overlapped request with a time limit, through the system's GetOverlappedResultEx if
 * kernel32 exports it and through WaitForOverlappedResult otherwise. The choice is made once, on
 * the first call, and kept in a function-local static.
 */
#include "platform/windows/overlapped_result.h"

namespace {

using GetOverlappedResultExCall = decltype(&GetOverlappedResultEx);

GetOverlappedResultExCall SystemCall() {
  // kernel32 stays loaded for the life of the process, so the handle needs no reference and the
  // address stays valid.
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  return kernel32 != nullptr ? EntryPointAs<GetOverlappedResultExCall>(
                                   GetProcAddress(kernel32, "GetOverlappedResultEx"))
                             : nullptr;
}

}  // namespace

BOOL WINAPI GetOverlappedResultWithin(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                                      LPDWORD lpNumberOfBytesTransferred, DWORD dwMilliseconds,
                                      BOOL bAlertable) {
  static const GetOverlappedResultExCall system = SystemCall();
  return (system != nullptr ? system : &WaitForOverlappedResult)(
      hFile, lpOverlapped, lpNumberOfBytesTransferred, dwMilliseconds, bAlertable);
}

BOOL WINAPI WaitForOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                                    LPDWORD lpNumberOfBytesTransferred, DWORD dwMilliseconds,
                                    BOOL bAlertable) {
  // The request's event (or, without one, the file) is set when it ends;
  // once it is, the result is there without a wait.
  const HANDLE signalled = lpOverlapped->hEvent != nullptr ? lpOverlapped->hEvent : hFile;
  // Only a signalled handle leads to the request's own result. After a timeout or an alertable
  // wake-up the request may still be running, so its OVERLAPPED and buffer must stay alive.
  switch (WaitForSingleObjectEx(signalled, dwMilliseconds, bAlertable)) {
    case WAIT_OBJECT_0:
      return GetOverlappedResult(hFile, lpOverlapped, lpNumberOfBytesTransferred, FALSE);
    case WAIT_TIMEOUT:
      SetLastError(dwMilliseconds == 0 ? ERROR_IO_INCOMPLETE : WAIT_TIMEOUT);
      return FALSE;
    case WAIT_IO_COMPLETION:
      SetLastError(WAIT_IO_COMPLETION);
      return FALSE;
    default:
      return FALSE;  // WAIT_FAILED, with its last error
  }
}

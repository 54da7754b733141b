// The calling thread's last error, as GetLastError and SetLastError keep it.
#include "platform/win32/win32.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

extern "C" {

DWORD WINAPI GetLastError() {
  return lastError;
}

void WINAPI SetLastError(DWORD dwErrCode) {
  lastError = dwErrCode;
}

}  // extern "C"

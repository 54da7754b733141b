// The calling thread's last error, as GetLastError and SetLastError keep it.
//
// Built as a shared object of its own, exporting just these two calls, so
// that the program and the HID class library share one value per thread.
#include "platform/win32/win32.h"

#define LAST_ERROR_EXPORT __attribute__((visibility("default")))

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

extern "C" {

LAST_ERROR_EXPORT DWORD WINAPI GetLastError() {
  return lastError;
}

LAST_ERROR_EXPORT void WINAPI SetLastError(DWORD dwErrCode) {
  lastError = dwErrCode;
}

}  // extern "C"

/*
 * Names error codes through glibc, with the number as a fallback, and supplies the errno values
 * for two conditions.
 */
#include <cerrno>
#include <cstring>

#include "cli/error_names.h"

std::string ErrorCodeName(DWORD code) {
  const char* name = strerrorname_np(static_cast<int>(code));
  return name != nullptr ? name : "ERRNO_" + std::to_string(code);
}

DWORD TimeoutErrorCode() {
  return ETIMEDOUT;
}

bool MeansNoSuchString(DWORD code) {
  return code == ENODATA;
}

DWORD NoSuchStringCode() {
  return ENODATA;
}

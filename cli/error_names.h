// The system's error codes by name, for scripts: a name stays the same
// where the system's text for it changes with the language and the version.
#pragma once

#include <string>

#include "platform/win32/win32.h"

// Linux: the errno name ("ENODEV", as glibc's strerrorname_np gives it);
// Windows: the error's name ("ERROR_DEVICE_NOT_CONNECTED") from the table of
// the codes a HID device gives. A code without a name: "ERRNO_N" or
// "ERROR_N" with its number.
std::string ErrorCodeName(DWORD code);

// The code of a wait that ran out of time: ETIMEDOUT on Linux, WAIT_TIMEOUT
// on Windows.
DWORD TimeoutErrorCode();

// True for the code a HID class library gives when the device has no string
// of the kind asked for (a device need not name a manufacturer or a serial
// number): ENODATA from ours, the codes Windows' HID class driver gives for a
// string index of 0 on Windows.
bool MeansNoSuchString(DWORD code);

// The code MeansNoSuchString accepts first: for an answer made here that a
// device has no such string.
DWORD NoSuchStringCode();

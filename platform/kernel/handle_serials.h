// Which opening of a device file a handle stands for.
//
// A handle is a file descriptor, and a closed descriptor's number comes back
// with the next open. CreateFileA gives every handle it opens a serial number
// that no earlier opening had, and CloseHandle takes it back, so that what a
// library keeps for one handle is never taken for a later one that happens
// to get the same descriptor. Defined once, in the shared object that the
// program and the HID class library both use.
#pragma once

#include <cstdint>

#define HANDLE_SERIALS_EXPORT __attribute__((visibility("default")))

extern "C" {

// Gives the descriptor, just opened, a new serial.
HANDLE_SERIALS_EXPORT void NoteHandleOpened(int fd);
// Takes the descriptor's serial back, as it is closed.
HANDLE_SERIALS_EXPORT void NoteHandleClosed(int fd);
// The serial of the open descriptor, or 0 for one that CreateFileA did not
// open (or that CloseHandle has closed): nothing may be kept for that one.
HANDLE_SERIALS_EXPORT std::uint64_t HandleSerial(int fd);

}  // extern "C"

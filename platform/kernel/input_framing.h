// How input reports come from a handle's read(2), and how ReadFile hands them
// on: Windows' way, ID byte first and InputReportByteLength long.
//
// This knowledge lives here, in the kernel32 stand-in, because only ReadFile
// needs it and it must hold for any handle, whether or not the program has
// loaded the HID class library. It is learnt from the node itself, once per
// handle, at its first read: the report descriptor through hidraw's own
// ioctls, read by the descriptor parser (which sits below every library
// here). A handle that is no hidraw node (the descriptor ioctl is refused)
// reads as it is.
#pragma once

#include "platform/win32/win32.h"

struct InputFraming {
  // A hidraw node whose input reports carry no ID: hidraw leaves out the 0
  // that Windows puts first.
  bool addIdByte = false;
  // InputReportByteLength: a read needs that much room and gives that many
  // bytes, a shorter report padded with zeros. 0 where it is not known.
  DWORD reportLength = 0;
};

// The framing of the handle's input reports. Learnt afresh, and not kept,
// when the node cannot be asked (it has gone: the read that follows says so).
InputFraming InputFramingOf(int fd);

// Drops what is kept for the descriptor, as its handle is closed.
void ForgetInputFraming(int fd);

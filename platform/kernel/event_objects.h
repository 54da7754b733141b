// The events CreateEventA makes, as far as overlapped I/O needs them: an
// event is an eventfd, set while its count is above zero, so it is a HANDLE
// like a device's (a descriptor) and CloseHandle closes it the same way.
// Only manual-reset events exist, which is what OVERLAPPED.hEvent takes.
#pragma once

#include "platform/win32/win32.h"

// Sets or clears an event that CreateEventA made; anything else (a null
// hEvent, a device handle) is left alone. An event keeps its state beside
// its eventfd, so setting a set event or clearing a clear one makes no call.
void SignalEvent(HANDLE event);
void ClearEvent(HANDLE event);

// Takes the descriptor off the list of events, as its handle is closed.
void ForgetEvent(int fd);

// Feature reports between a device handle and the kernel: the one hidraw
// ioctl pair behind HidD_SetFeature and HidD_GetFeature.
#pragma once

#include "platform/win32/win32.h"

enum class FeatureTransfer { Send, Receive };

// Byte 0 of the buffer is the report ID (0 for a device without report IDs).
// TRUE when the kernel took or gave the report; else FALSE with the reason
// as last error: EBADF for a handle that is no open device, EINVAL for a
// buffer the ioctl cannot carry, or what the device answered (a stalled
// control transfer comes back as EPIPE, a device that has gone as ENODEV).
BOOLEAN TransferFeatureReport(HANDLE handle, PVOID buffer, ULONG length, FeatureTransfer transfer);

// Reports between a device handle and the kernel through hidraw's report
// ioctls: the one call behind HidD_SetFeature, HidD_GetFeature,
// HidD_GetInputReport and HidD_SetOutputReport.
#pragma once

#include "platform/win32/win32.h"

enum class ReportRequest { SetFeature, GetFeature, GetInput, SetOutput };

// Byte 0 of the buffer is the report ID (0 for a device without report IDs).
// TRUE when the kernel took or gave the report; else FALSE with the reason
// as last error: EBADF for a handle that is no open device, EINVAL for a
// buffer the ioctl cannot carry, or what the device answered (a stalled
// control transfer comes back as EPIPE, a device that has gone as ENODEV).
// A report the kernel gives comes ID byte first, with or without report IDs.
BOOLEAN TransferReportByIoctl(HANDLE handle, PVOID buffer, ULONG length, ReportRequest request);

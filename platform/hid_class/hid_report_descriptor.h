// The one call the HID class library adds to Windows' HID calls: the
// device's report descriptor, as the kernel keeps it. Windows' hid.dll has
// none; on Linux it lets a program show the descriptor that the library's
// capabilities are computed from, read the same way.
#pragma once

#include "platform/win32/win32.h"

// Copies the descriptor into Buffer and its length into DescriptorLength.
// Fails with ENOBUFS (DescriptorLength set) when BufferLength is too small,
// else as HidD_GetPreparsedData does when it cannot read the descriptor.
using PHidbench_GetReportDescriptor = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID Buffer,
                                                       ULONG BufferLength, PULONG DescriptorLength);
inline constexpr const char* GetReportDescriptorExport = "Hidbench_GetReportDescriptor";

// Room for any descriptor: the kernel keeps at most this many bytes.
inline constexpr ULONG LargestReportDescriptor = 4096;

// The Windows-shaped seam: the one place where hidbench's own code gets the
// Windows types, constants and calls it uses.
//
// On Windows these come from the system's headers. Everywhere else we declare
// them ourselves, from the published signatures and layouts, and the stand-ins
// under platform/ implement the calls. Layouts follow Windows' LLP64 model:
// ULONG, DWORD and LONG are 32-bit; pointer-sized members follow the build.
#pragma once

#if defined(_WIN32)

// No min and max macros: they break std::min and std::max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

// Order matters, and the formatter must not sort it: <windows.h> first, whose
// types the others use without including it, and <hidusage.h> (USAGE) before
// <hidpi.h>, which mingw-w64's <hidpi.h> needs.
// clang-format off
#include <windows.h>
#include <hidusage.h>
#include <hidpi.h>
#include <hidsdi.h>
#include <setupapi.h>
// clang-format on

#else

#include <cerrno>
#include <cstdarg>
#include <cstdint>

#define WINAPI
#define ANYSIZE_ARRAY 1

using BYTE = std::uint8_t;
using BOOLEAN = BYTE;
using BOOL = std::int32_t;
using CHAR = char;
using WCHAR = char16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using NTSTATUS = LONG;
using USAGE = USHORT;
using PUSAGE = USAGE*;
using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = CHAR*;
using LPCSTR = const CHAR*;
using PCSTR = const CHAR*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using PULONG = ULONG*;
using PUSHORT = USHORT*;
using UCHAR = unsigned char;
using PCHAR = CHAR*;
using PLONG = LONG*;
using HANDLE = void*;
using HWND = void*;
using HLOCAL = void*;
using HMODULE = void*;
using HDEVINFO = void*;
using FARPROC = std::intptr_t(WINAPI*)();

#define TRUE 1
#define FALSE 0

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using LPGUID = GUID*;
using LPCGUID = const GUID*;

// Device-setup services.
struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

struct SP_DEVICE_INTERFACE_DETAIL_DATA_A {
  DWORD cbSize;
  CHAR DevicePath[ANYSIZE_ARRAY];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_A = SP_DEVICE_INTERFACE_DETAIL_DATA_A*;

#define DIGCF_DEFAULT 0x00000001
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010

// HID class driver records.
struct HIDD_ATTRIBUTES {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
};
using PHIDD_ATTRIBUTES = HIDD_ATTRIBUTES*;

struct HIDP_CAPS {
  USAGE Usage;
  USAGE UsagePage;
  USHORT InputReportByteLength;
  USHORT OutputReportByteLength;
  USHORT FeatureReportByteLength;
  USHORT Reserved[17];
  USHORT NumberLinkCollectionNodes;
  USHORT NumberInputButtonCaps;
  USHORT NumberInputValueCaps;
  USHORT NumberInputDataIndices;
  USHORT NumberOutputButtonCaps;
  USHORT NumberOutputValueCaps;
  USHORT NumberOutputDataIndices;
  USHORT NumberFeatureButtonCaps;
  USHORT NumberFeatureValueCaps;
  USHORT NumberFeatureDataIndices;
};
using PHIDP_CAPS = HIDP_CAPS*;

// Opaque: only the HID class library knows what it points at.
struct _HIDP_PREPARSED_DATA;
using PHIDP_PREPARSED_DATA = _HIDP_PREPARSED_DATA*;

// Report decoding: the HID parsing library's calls in hid.dll.
enum HIDP_REPORT_TYPE { HidP_Input, HidP_Output, HidP_Feature };

struct USAGE_AND_PAGE {
  USAGE Usage;
  USAGE UsagePage;
};
using PUSAGE_AND_PAGE = USAGE_AND_PAGE*;

// One usage, or a range of them, of a button or value capability.
struct HIDP_CAPS_USAGE_RANGE {
  USAGE UsageMin, UsageMax;
  USHORT StringMin, StringMax;
  USHORT DesignatorMin, DesignatorMax;
  USHORT DataIndexMin, DataIndexMax;
};
struct HIDP_CAPS_USAGE {
  USAGE Usage, Reserved1;
  USHORT StringIndex, Reserved2;
  USHORT DesignatorIndex, Reserved3;
  USHORT DataIndex, Reserved4;
};

struct HIDP_BUTTON_CAPS {
  USAGE UsagePage;
  UCHAR ReportID;
  BOOLEAN IsAlias;
  USHORT BitField;
  USHORT LinkCollection;
  USAGE LinkUsage;
  USAGE LinkUsagePage;
  BOOLEAN IsRange;
  BOOLEAN IsStringRange;
  BOOLEAN IsDesignatorRange;
  BOOLEAN IsAbsolute;
  ULONG Reserved[10];
  union {
    HIDP_CAPS_USAGE_RANGE Range;
    HIDP_CAPS_USAGE NotRange;
  };
};
using PHIDP_BUTTON_CAPS = HIDP_BUTTON_CAPS*;

struct HIDP_VALUE_CAPS {
  USAGE UsagePage;
  UCHAR ReportID;
  BOOLEAN IsAlias;
  USHORT BitField;
  USHORT LinkCollection;
  USAGE LinkUsage;
  USAGE LinkUsagePage;
  BOOLEAN IsRange;
  BOOLEAN IsStringRange;
  BOOLEAN IsDesignatorRange;
  BOOLEAN IsAbsolute;
  BOOLEAN HasNull;
  UCHAR Reserved;
  USHORT BitSize;
  USHORT ReportCount;
  USHORT Reserved2[5];
  ULONG UnitsExp;
  ULONG Units;
  LONG LogicalMin, LogicalMax;
  LONG PhysicalMin, PhysicalMax;
  union {
    HIDP_CAPS_USAGE_RANGE Range;
    HIDP_CAPS_USAGE NotRange;
  };
};
using PHIDP_VALUE_CAPS = HIDP_VALUE_CAPS*;

// Status codes: severity in the top bits, facility 0x11, then the code.
#define HIDP_STATUS_SUCCESS (static_cast<NTSTATUS>(0x00110000))
#define HIDP_STATUS_NULL (static_cast<NTSTATUS>(0x80110001))
#define HIDP_STATUS_INVALID_PREPARSED_DATA (static_cast<NTSTATUS>(0xC0110001))
#define HIDP_STATUS_INVALID_REPORT_TYPE (static_cast<NTSTATUS>(0xC0110002))
#define HIDP_STATUS_INVALID_REPORT_LENGTH (static_cast<NTSTATUS>(0xC0110003))
#define HIDP_STATUS_USAGE_NOT_FOUND (static_cast<NTSTATUS>(0xC0110004))
#define HIDP_STATUS_VALUE_OUT_OF_RANGE (static_cast<NTSTATUS>(0xC0110005))
#define HIDP_STATUS_BAD_LOG_PHY_VALUES (static_cast<NTSTATUS>(0xC0110006))
#define HIDP_STATUS_BUFFER_TOO_SMALL (static_cast<NTSTATUS>(0xC0110007))
#define HIDP_STATUS_INTERNAL_ERROR (static_cast<NTSTATUS>(0xC0110008))
#define HIDP_STATUS_I8042_TRANS_UNKNOWN (static_cast<NTSTATUS>(0xC0110009))
#define HIDP_STATUS_INCOMPATIBLE_REPORT_ID (static_cast<NTSTATUS>(0xC011000A))
#define HIDP_STATUS_NOT_VALUE_ARRAY (static_cast<NTSTATUS>(0xC011000B))
#define HIDP_STATUS_IS_VALUE_ARRAY (static_cast<NTSTATUS>(0xC011000C))
#define HIDP_STATUS_DATA_INDEX_NOT_FOUND (static_cast<NTSTATUS>(0xC011000D))
#define HIDP_STATUS_DATA_INDEX_OUT_OF_RANGE (static_cast<NTSTATUS>(0xC011000E))
#define HIDP_STATUS_BUTTON_NOT_PRESSED (static_cast<NTSTATUS>(0xC011000F))
#define HIDP_STATUS_REPORT_DOES_NOT_EXIST (static_cast<NTSTATUS>(0xC0110010))
#define HIDP_STATUS_NOT_IMPLEMENTED (static_cast<NTSTATUS>(0xC0110020))

// Kernel file access.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define OPEN_EXISTING 3u
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Overlapped (asynchronous) I/O on a handle opened with FILE_FLAG_OVERLAPPED.
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define INFINITE 0xFFFFFFFFu
struct OVERLAPPED {
  ULONG_PTR Internal;      // the request's status; STATUS_PENDING while it runs
  ULONG_PTR InternalHigh;  // bytes transferred once it has completed
  union {                  // nameless, as Windows' headers declare it for C++
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    };
    PVOID Pointer;
  };
  HANDLE hEvent;  // a manual-reset event set when the request completes, or null
};
using LPOVERLAPPED = OVERLAPPED*;
#define STATUS_PENDING 0x00000103u

// Messages for error codes.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define LANG_USER_DEFAULT 0x0400u

// On this platform the thread's last error holds the kernel's errno values, so
// that the system's text for a code is strerror's. The names the program and
// its stand-ins use map onto the nearest errno.
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND ENOENT
#define ERROR_ACCESS_DENIED EACCES
#define ERROR_INVALID_HANDLE EBADF
#define ERROR_NOT_ENOUGH_MEMORY ENOMEM
#define ERROR_INVALID_PARAMETER EINVAL
#define ERROR_INSUFFICIENT_BUFFER ENOBUFS
#define ERROR_INVALID_USER_BUFFER EFAULT
#define ERROR_NO_MORE_ITEMS ENODATA
#define ERROR_MOD_NOT_FOUND ELIBACC
#define ERROR_PROC_NOT_FOUND ENOSYS
#define ERROR_DEVICE_NOT_CONNECTED ENODEV
#define ERROR_GEN_FAILURE EIO
// Overlapped I/O. Windows gives WAIT_TIMEOUT (258) both as a wait function's
// result and as the last error of a wait that timed out; no call here returns
// it as a result, so it is the errno of a timeout, as ERROR_TIMEOUT is.
#define ERROR_IO_PENDING EINPROGRESS
#define ERROR_IO_INCOMPLETE EALREADY
#define ERROR_OPERATION_ABORTED ECANCELED
#define ERROR_TIMEOUT ETIMEDOUT
#define WAIT_TIMEOUT ETIMEDOUT

// Module loading: a bare name is looked for in the system directory only.
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800

extern "C" {

// Module loading (kernel32).
HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);

// Errors and their texts (kernel32).
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);
DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                            LPSTR lpBuffer, DWORD nSize, va_list* Arguments);
HLOCAL WINAPI LocalFree(HLOCAL hMem);

// Files and devices (kernel32).
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL WINAPI CloseHandle(HANDLE hObject);
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
BOOL WINAPI GetOverlappedResultEx(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                                  LPDWORD lpNumberOfBytesTransferred, DWORD dwMilliseconds,
                                  BOOL bAlertable);
BOOL WINAPI CancelIo(HANDLE hFile);

// Events (kernel32): what OVERLAPPED.hEvent takes. CloseHandle closes one.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                           BOOL bInitialState, LPCSTR lpName);

// Device-setup services (setupapi).
HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND hwndParent,
                                     DWORD Flags);
BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                        const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                        PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData);
BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
    DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData);
BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);

}  // extern "C"

#endif  // !_WIN32

// The HID class library's functions, as the program reaches them: through
// pointers resolved at run time, never by import.
using PHidD_GetHidGuid = void(WINAPI*)(LPGUID HidGuid);
using PHidD_GetAttributes = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PHIDD_ATTRIBUTES Attributes);
using PHidD_GetNumInputBuffers = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PULONG NumberBuffers);
using PHidD_GetPreparsedData = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject,
                                                PHIDP_PREPARSED_DATA* PreparsedData);
using PHidP_GetCaps = NTSTATUS(WINAPI*)(PHIDP_PREPARSED_DATA PreparsedData,
                                        PHIDP_CAPS Capabilities);
using PHidD_SetFeature = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                          ULONG ReportBufferLength);
using PHidD_GetFeature = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                          ULONG ReportBufferLength);
using PHidD_GetManufacturerString = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID Buffer,
                                                     ULONG BufferLength);
using PHidD_GetProductString = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID Buffer,
                                                ULONG BufferLength);
using PHidD_FreePreparsedData = BOOLEAN(WINAPI*)(PHIDP_PREPARSED_DATA PreparsedData);
using PHidD_GetInputReport = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                              ULONG ReportBufferLength);
using PHidD_SetOutputReport = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                               ULONG ReportBufferLength);
using PHidD_GetSerialNumberString = BOOLEAN(WINAPI*)(HANDLE HidDeviceObject, PVOID Buffer,
                                                     ULONG BufferLength);
using PHidP_GetButtonCaps = NTSTATUS(WINAPI*)(HIDP_REPORT_TYPE ReportType,
                                              PHIDP_BUTTON_CAPS ButtonCaps,
                                              PUSHORT ButtonCapsLength,
                                              PHIDP_PREPARSED_DATA PreparsedData);
using PHidP_GetValueCaps = NTSTATUS(WINAPI*)(HIDP_REPORT_TYPE ReportType,
                                             PHIDP_VALUE_CAPS ValueCaps, PUSHORT ValueCapsLength,
                                             PHIDP_PREPARSED_DATA PreparsedData);
using PHidP_GetUsages = NTSTATUS(WINAPI*)(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                          USHORT LinkCollection, PUSAGE UsageList,
                                          PULONG UsageLength, PHIDP_PREPARSED_DATA PreparsedData,
                                          PCHAR Report, ULONG ReportLength);
using PHidP_GetUsagesEx = NTSTATUS(WINAPI*)(HIDP_REPORT_TYPE ReportType, USHORT LinkCollection,
                                            PUSAGE_AND_PAGE ButtonList, ULONG* UsageLength,
                                            PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                            ULONG ReportLength);
using PHidP_GetUsageValue = NTSTATUS(WINAPI*)(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                              USHORT LinkCollection, USAGE Usage, PULONG UsageValue,
                                              PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                              ULONG ReportLength);
using PHidP_GetScaledUsageValue = NTSTATUS(WINAPI*)(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                                    USHORT LinkCollection, USAGE Usage,
                                                    PLONG UsageValue,
                                                    PHIDP_PREPARSED_DATA PreparsedData,
                                                    PCHAR Report, ULONG ReportLength);
using PHidP_GetUsageValueArray = NTSTATUS(WINAPI*)(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                                   USHORT LinkCollection, USAGE Usage,
                                                   PCHAR UsageValue, USHORT UsageValueByteLength,
                                                   PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                                   ULONG ReportLength);

// A resolved entry point, typed with its function's signature. The detour
// through a generic function pointer is the portable way to retype one.
template <typename Fn>
Fn EntryPointAs(FARPROC address) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

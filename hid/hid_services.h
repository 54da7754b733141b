// HidServices: the system calls a device search makes besides the HID class
// library, gathered in one table of function pointers.
//
// The real-platform build fills it from the platform (target
// hidbench_hid_services_platform). Everything else reaches those calls only
// through a table, so a test can script devices and failures by handing the
// search a table of its own, and production code never notices. An entry left
// null is never called: the step that needs it counts as failed.
#pragma once

#include "platform/win32/win32.h"

struct HidServiceTable {
  // Device-setup services (setupapi).
  HDEVINFO(WINAPI* SetupDiGetClassDevsA)(const GUID*, PCSTR, HWND, DWORD) = nullptr;
  BOOL(WINAPI* SetupDiEnumDeviceInterfaces)
  (HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA) = nullptr;
  BOOL(WINAPI* SetupDiGetDeviceInterfaceDetailA)
  (HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_A, DWORD, PDWORD,
   PSP_DEVINFO_DATA) = nullptr;
  BOOL(WINAPI* SetupDiDestroyDeviceInfoList)(HDEVINFO) = nullptr;

  // Device files (kernel32).
  HANDLE(WINAPI* CreateFileA)
  (LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) = nullptr;
  BOOL(WINAPI* CloseHandle)(HANDLE) = nullptr;

  // Reports through an overlapped device handle (kernel32): the request, the
  // wait for it with a time limit, its cancellation, and the event that
  // tells its end.
  BOOL(WINAPI* ReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) = nullptr;
  BOOL(WINAPI* WriteFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = nullptr;
  BOOL(WINAPI* GetOverlappedResultEx)(HANDLE, LPOVERLAPPED, LPDWORD, DWORD, BOOL) = nullptr;
  BOOL(WINAPI* CancelIo)(HANDLE) = nullptr;
  HANDLE(WINAPI* CreateEventA)(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR) = nullptr;

  // Error codes and their texts (kernel32).
  DWORD(WINAPI* GetLastError)() = nullptr;
  DWORD(WINAPI* FormatMessageA)
  (DWORD, LPCVOID, DWORD, DWORD, LPSTR, DWORD, va_list*) = nullptr;
  HLOCAL(WINAPI* LocalFree)(HLOCAL) = nullptr;
};

// The process-wide table, filled from the platform. Defined only by
// hidbench_hid_services_platform: a program that uses it links that target.
extern HidServiceTable HidServices;

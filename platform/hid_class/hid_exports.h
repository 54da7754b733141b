// The HID class library's exported calls, with their published signatures.
// Callers bind them by name at run time; this header only keeps the
// definitions true to the function-pointer types the program binds with.
#pragma once

#include <type_traits>

#include "platform/win32/win32.h"

#define HID_EXPORT __attribute__((visibility("default")))

extern "C" {
HID_EXPORT void WINAPI HidD_GetHidGuid(LPGUID HidGuid);
HID_EXPORT BOOLEAN WINAPI HidD_GetAttributes(HANDLE HidDeviceObject, PHIDD_ATTRIBUTES Attributes);
HID_EXPORT BOOLEAN WINAPI HidD_GetNumInputBuffers(HANDLE HidDeviceObject, PULONG NumberBuffers);
HID_EXPORT BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE HidDeviceObject,
                                                PHIDP_PREPARSED_DATA* PreparsedData);
HID_EXPORT BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA PreparsedData);
HID_EXPORT NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA PreparsedData,
                                        PHIDP_CAPS Capabilities);
HID_EXPORT BOOLEAN WINAPI HidD_SetFeature(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                          ULONG ReportBufferLength);
HID_EXPORT BOOLEAN WINAPI HidD_GetFeature(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                          ULONG ReportBufferLength);
HID_EXPORT BOOLEAN WINAPI HidD_GetManufacturerString(HANDLE HidDeviceObject, PVOID Buffer,
                                                     ULONG BufferLength);
HID_EXPORT BOOLEAN WINAPI HidD_GetProductString(HANDLE HidDeviceObject, PVOID Buffer,
                                                ULONG BufferLength);
HID_EXPORT BOOLEAN WINAPI HidD_GetInputReport(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                              ULONG ReportBufferLength);
HID_EXPORT BOOLEAN WINAPI HidD_SetOutputReport(HANDLE HidDeviceObject, PVOID ReportBuffer,
                                               ULONG ReportBufferLength);
HID_EXPORT BOOLEAN WINAPI HidD_GetSerialNumberString(HANDLE HidDeviceObject, PVOID Buffer,
                                                     ULONG BufferLength);
}  // extern "C"

static_assert(std::is_same_v<decltype(&HidD_GetHidGuid), PHidD_GetHidGuid>);
static_assert(std::is_same_v<decltype(&HidD_GetAttributes), PHidD_GetAttributes>);
static_assert(std::is_same_v<decltype(&HidD_GetNumInputBuffers), PHidD_GetNumInputBuffers>);
static_assert(std::is_same_v<decltype(&HidD_GetPreparsedData), PHidD_GetPreparsedData>);
static_assert(std::is_same_v<decltype(&HidD_FreePreparsedData), PHidD_FreePreparsedData>);
static_assert(std::is_same_v<decltype(&HidP_GetCaps), PHidP_GetCaps>);
static_assert(std::is_same_v<decltype(&HidD_SetFeature), PHidD_SetFeature>);
static_assert(std::is_same_v<decltype(&HidD_GetFeature), PHidD_GetFeature>);
static_assert(std::is_same_v<decltype(&HidD_GetManufacturerString), PHidD_GetManufacturerString>);
static_assert(std::is_same_v<decltype(&HidD_GetProductString), PHidD_GetProductString>);
static_assert(std::is_same_v<decltype(&HidD_GetInputReport), PHidD_GetInputReport>);
static_assert(std::is_same_v<decltype(&HidD_SetOutputReport), PHidD_SetOutputReport>);
static_assert(std::is_same_v<decltype(&HidD_GetSerialNumberString), PHidD_GetSerialNumberString>);

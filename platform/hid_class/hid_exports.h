// The HID class library's exported calls, with their published signatures.
// Callers bind them by name at run time; this header only keeps the
// definitions true to the function-pointer types the program binds with.
#pragma once

#include <type_traits>

#include "platform/win32/win32.h"

// Default visibility keeps a symbol open to lookup by name even when the library is built with
// hidden visibility. Most definitions leave the macro out and take it from the declarations below,
// so a source file that defines one of these calls must include this header.
#define HID_EXPORT __attribute__((visibility("default")))

extern "C" {
HID_EXPORT void WINAPI HidD_GetHidGuid(LPGUID HidGuid);
// The caller sets Size to at least 10 before the call. The structure is written only after every
// lookup has succeeded, and VersionNumber is 0 for a device that is not on USB.
HID_EXPORT BOOLEAN WINAPI HidD_GetAttributes(HANDLE HidDeviceObject, PHIDD_ATTRIBUTES Attributes);
HID_EXPORT BOOLEAN WINAPI HidD_GetNumInputBuffers(HANDLE HidDeviceObject, PULONG NumberBuffers);
// Each success builds a new object and hands out a handle that the caller must release with
// HidD_FreePreparsedData. On failure *PreparsedData is left as it was.
HID_EXPORT BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE HidDeviceObject,
                                                PHIDP_PREPARSED_DATA* PreparsedData);
// Freeing a handle twice fails with EINVAL. A call that has already looked the data up holds a
// shared_ptr, so the data lasts until that call returns.
HID_EXPORT BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA PreparsedData);
// The report byte lengths given here are the exact ReportLength the decoding calls below demand; a
// longer or shorter buffer is refused.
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
// ButtonCapsLength counts elements, not bytes: room on entry, entries copied on return. With 5
// controls and room for 3, it stays 3 and the status is BUFFER_TOO_SMALL.
HID_EXPORT NTSTATUS WINAPI HidP_GetButtonCaps(HIDP_REPORT_TYPE ReportType,
                                              PHIDP_BUTTON_CAPS ButtonCaps,
                                              PUSHORT ButtonCapsLength,
                                              PHIDP_PREPARSED_DATA PreparsedData);
HID_EXPORT NTSTATUS WINAPI HidP_GetValueCaps(HIDP_REPORT_TYPE ReportType,
                                             PHIDP_VALUE_CAPS ValueCaps, PUSHORT ValueCapsLength,
                                             PHIDP_PREPARSED_DATA PreparsedData);
// Unlike the capability calls, UsageLength returns the total: 3 buttons on with room for 2 copies
// 2 and sets it to 3. LinkCollection 0 matches every collection.
HID_EXPORT NTSTATUS WINAPI HidP_GetUsages(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                          USHORT LinkCollection, PUSAGE UsageList,
                                          PULONG UsageLength, PHIDP_PREPARSED_DATA PreparsedData,
                                          PCHAR Report, ULONG ReportLength);
// No usage page filters the buttons, so each entry carries its own page.
HID_EXPORT NTSTATUS WINAPI HidP_GetUsagesEx(HIDP_REPORT_TYPE ReportType, USHORT LinkCollection,
                                            PUSAGE_AND_PAGE ButtonList, ULONG* UsageLength,
                                            PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                            ULONG ReportLength);
// In a range, the usage picks the position: with UsageMin 0x30, BitOffset 8 and BitSize 8, usage
// 0x32 is read from bit 8 + 2 * 8 = 24.
HID_EXPORT NTSTATUS WINAPI HidP_GetUsageValue(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                              USHORT LinkCollection, USAGE Usage, PULONG UsageValue,
                                              PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                              ULONG ReportLength);
// Logical 0 to 255 onto physical 0 to 100 turns 128 into 12800 / 255 = 50. A reading outside the
// logical extent gives HIDP_STATUS_NULL if the control has a null state, else VALUE_OUT_OF_RANGE.
HID_EXPORT NTSTATUS WINAPI HidP_GetScaledUsageValue(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                                    USHORT LinkCollection, USAGE Usage,
                                                    PLONG UsageValue,
                                                    PHIDP_PREPARSED_DATA PreparsedData,
                                                    PCHAR Report, ULONG ReportLength);
// Three positions of 12 bits make 36 bits, so UsageValueByteLength must be at least 5; bytes past
// those 5 are not touched.
HID_EXPORT NTSTATUS WINAPI HidP_GetUsageValueArray(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                                   USHORT LinkCollection, USAGE Usage,
                                                   PCHAR UsageValue, USHORT UsageValueByteLength,
                                                   PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                                   ULONG ReportLength);
}  // extern "C"

// A call through a pointer of another function type is undefined, and binding by name checks no
// types, so any drift in a signature has to stop the build here. A new export needs its own
// assertion as well as its declaration.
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
static_assert(std::is_same_v<decltype(&HidP_GetButtonCaps), PHidP_GetButtonCaps>);
static_assert(std::is_same_v<decltype(&HidP_GetValueCaps), PHidP_GetValueCaps>);
static_assert(std::is_same_v<decltype(&HidP_GetUsages), PHidP_GetUsages>);
static_assert(std::is_same_v<decltype(&HidP_GetUsagesEx), PHidP_GetUsagesEx>);
static_assert(std::is_same_v<decltype(&HidP_GetUsageValue), PHidP_GetUsageValue>);
static_assert(std::is_same_v<decltype(&HidP_GetScaledUsageValue), PHidP_GetScaledUsageValue>);
// The match is exact: widening UsageValueByteLength from USHORT to ULONG, as ReportLength is,
// would fail here.
static_assert(std::is_same_v<decltype(&HidP_GetUsageValueArray), PHidP_GetUsageValueArray>);

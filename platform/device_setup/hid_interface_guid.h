// The published GUIDs of the HID class: the device interface class that
// HidD_GetHidGuid gives and SetupDiGetClassDevsA enumerates, and the setup
// class of HID devices that a device-information record names.
#pragma once

#include <cstring>

#include "platform/win32/win32.h"

// {4D1E55B2-F16F-11CF-88CB-001111000030}
inline constexpr GUID HidInterfaceClassGuid = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// {745A17A0-74D3-11D0-B6FE-00A0C90F57DA}
inline constexpr GUID HidSetupClassGuid = {
    0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}};

inline bool SameGuid(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// The device slots: one handle per column of the device table, and the slot
// the send commands address.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win32/win32.h"

inline constexpr int MaxDeviceSlots = 8;

// Slot k holds the result of the latest attempt to open enumeration member k:
// 0 before any search reached it, INVALID_HANDLE_VALUE after a failed open, or
// an open device handle. Only the search writes a slot.
extern std::array<HANDLE, MaxDeviceSlots> DeviceHandles;

// The slot the send commands address: the selected column minus one, or 0
// after a search. A selection in the last table column makes it
// MaxDeviceSlots, which names no slot.
extern std::int32_t CurrentDevice;

/*
 * Defines the slot storage: every handle starts null, with slot 0 current.
 */
#include "inventory/device_slots.h"

std::array<HANDLE, MaxDeviceSlots> DeviceHandles{};
std::int32_t CurrentDevice = 0;

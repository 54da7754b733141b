// The HID device interfaces the device-setup services list, walked as the
// window's search walks them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/device_queries.h"

struct InterfaceEntry {
  DWORD index = 0;                  // the enumeration member index
  std::optional<std::string> path;  // empty when the path query failed
  Failure failure;
};

// The window visits this many members.
inline constexpr DWORD WindowMemberLimit = 8;
inline constexpr DWORD NoMemberLimit = 0xFFFFFFFF;

// Members 0 up to `limit` (exclusive), each with its path or why there is
// none. nullopt when there is no device-information set to walk (no class
// GUID entry point, or the services found no HID class at all).
std::optional<std::vector<InterfaceEntry>> EnumerateInterfaces(const DeviceQueries& queries,
                                                               DWORD limit);

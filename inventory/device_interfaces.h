// The HID device interfaces the device-setup services list, and the path of
// each: the walk the window's search and hidbench-cli's commands share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "inventory/device_queries.h"

struct InterfaceEntry {
  DWORD index = 0;                  // the enumeration member index
  std::optional<std::string> path;  // empty when the path query failed
  Failure failure;                  // why there is no path
};

inline constexpr DWORD NoMemberLimit = 0xFFFFFFFF;

// The device-information set of the present HID interfaces, open for as long
// as this lives. Members come one at a time, each with its path asked for as
// it comes, so a caller can act on one before the next is asked for.
class DeviceInterfaceSet {
 public:
  // Opens nothing without the class GUID entry point or the set service.
  explicit DeviceInterfaceSet(const DeviceQueries& queries);
  ~DeviceInterfaceSet();
  DeviceInterfaceSet(const DeviceInterfaceSet&) = delete;
  DeviceInterfaceSet& operator=(const DeviceInterfaceSet&) = delete;

  // False when there is no set to walk: no class GUID entry point, or the
  // services found no HID class at all.
  bool IsOpen() const { return set_ != INVALID_HANDLE_VALUE; }

  // The next member with its path or why there is none; nullopt once the
  // members have run out (or there is no set or no enumeration service).
  std::optional<InterfaceEntry> Next();

 private:
  InterfaceEntry QueryPath(DWORD index);

  const DeviceQueries& queries_;
  const HidServiceTable& sys_;
  GUID guid_{};
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  SP_DEVICE_INTERFACE_DATA interface_{};
  DWORD next_ = 0;
};

// Members 0 up to `limit` (exclusive), each with its path or why there is
// none. nullopt when there is no set to walk.
std::optional<std::vector<InterfaceEntry>> EnumerateInterfaces(const DeviceQueries& queries,
                                                               DWORD limit);

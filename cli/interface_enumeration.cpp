/*
 * Walks the present HID interfaces by index and asks for the path of each; a member whose path
 * cannot be had keeps its entry, with the failure, and the walk goes on. The setup functions are
 * pointers that may be null, so each is tested before it is called. One device-information set
 * serves all the queries and is released after the walk.
 */
#include "cli/interface_enumeration.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "inventory/search_messages.h"

namespace {

constexpr std::size_t DevicePathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

// The detail buffer comes from malloc, so it must go back through free, not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The detail query as the search makes it: first for the size, then into a
// buffer of exactly that size.
InterfaceEntry QueryPath(const DeviceQueries& queries, HDEVINFO set,
                         SP_DEVICE_INTERFACE_DATA& interfaceData, DWORD index) {
  const HidServiceTable& sys = queries.Services();
  InterfaceEntry entry;
  entry.index = index;
  if (sys.SetupDiGetDeviceInterfaceDetailA == nullptr) {
    entry.failure = queries.FailureFor(PathMessage, 0);
    return entry;
  }
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  DWORD required = 0;
  // Called without a buffer, this reports failure even when it works; what counts is the size it
  // leaves in `required`, so the return value is not tested.
  sys.SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, nullptr, 0, &required, &device);
  // A size that does not reach past the fixed part has no room for a path; this also covers the 0
  // that stays when the call sets nothing.
  if (required <= DevicePathOffset) {
    entry.failure = queries.FailureForLastError(PathMessage);
    return entry;
  }
  std::unique_ptr<SP_DEVICE_INTERFACE_DETAIL_DATA_A, FreeDeleter> detail(
      static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(std::malloc(required)));
  if (!detail) {
    entry.failure = queries.FailureFor(PathMessage, ERROR_NOT_ENOUGH_MEMORY);
    return entry;
  }
  // The API wants the size of the declared structure here, not the number of bytes allocated.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  // The second call may write `required` again, so the true buffer size is kept apart to bound the
  // read of the path.
  const DWORD allocated = required;
  if (!sys.SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, detail.get(), allocated, &required,
                                            &device)) {
    entry.failure = queries.FailureForLastError(PathMessage);
    return entry;
  }
  entry.path =
      std::string(detail->DevicePath, strnlen(detail->DevicePath, allocated - DevicePathOffset));
  return entry;
}

}  // namespace

std::optional<std::vector<InterfaceEntry>> EnumerateInterfaces(const DeviceQueries& queries,
                                                               DWORD limit) {
  const HidServiceTable& sys = queries.Services();
  const HidLibraryBinding& hid = queries.Library();
  if (hid.HidD_GetHidGuid == nullptr || sys.SetupDiGetClassDevsA == nullptr) return std::nullopt;
  GUID guid{};
  hid.HidD_GetHidGuid(&guid);
  const HDEVINFO set =
      sys.SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  // This call signals failure with INVALID_HANDLE_VALUE, not with null.
  if (set == INVALID_HANDLE_VALUE) return std::nullopt;

  std::vector<InterfaceEntry> entries;
  SP_DEVICE_INTERFACE_DATA interfaceData{};
  interfaceData.cbSize = sizeof interfaceData;
  for (DWORD index = 0; index < limit && sys.SetupDiEnumDeviceInterfaces != nullptr; ++index) {
    if (!sys.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &interfaceData)) break;
    entries.push_back(QueryPath(queries, set, interfaceData, index));
  }
  if (sys.SetupDiDestroyDeviceInfoList != nullptr) sys.SetupDiDestroyDeviceInfoList(set);
  return entries;
}

#include "inventory/device_interfaces.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "inventory/search_messages.h"

namespace {

constexpr std::size_t DevicePathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using DetailBuffer = std::unique_ptr<SP_DEVICE_INTERFACE_DETAIL_DATA_A, FreeDeleter>;

}  // namespace

DeviceInterfaceSet::DeviceInterfaceSet(const DeviceQueries& queries)
    : queries_(queries), sys_(queries.Services()) {
  const HidLibraryBinding& hid = queries.Library();
  if (hid.HidD_GetHidGuid == nullptr || sys_.SetupDiGetClassDevsA == nullptr) return;
  hid.HidD_GetHidGuid(&guid_);
  interface_.cbSize = sizeof(SP_DEVICE_INTERFACE_DATA);
  set_ = sys_.SetupDiGetClassDevsA(&guid_, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

DeviceInterfaceSet::~DeviceInterfaceSet() {
  if (IsOpen() && sys_.SetupDiDestroyDeviceInfoList != nullptr)
    sys_.SetupDiDestroyDeviceInfoList(set_);
}

std::optional<InterfaceEntry> DeviceInterfaceSet::Next() {
  if (!IsOpen() || sys_.SetupDiEnumDeviceInterfaces == nullptr ||
      !sys_.SetupDiEnumDeviceInterfaces(set_, nullptr, &guid_, next_, &interface_))
    return std::nullopt;
  return QueryPath(next_++);
}

// The detail query: first for the size, then into a buffer of exactly that
// size. Every failure carries the last error (the one the size query left,
// when that query stored no size).
InterfaceEntry DeviceInterfaceSet::QueryPath(DWORD index) {
  InterfaceEntry entry;
  entry.index = index;
  if (sys_.SetupDiGetDeviceInterfaceDetailA == nullptr) {
    entry.failure = queries_.FailureForLastError(PathMessage);
    return entry;
  }
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  // The size query's result says nothing useful: it fails by design when it
  // reports the size.
  DWORD required = 0;
  sys_.SetupDiGetDeviceInterfaceDetailA(set_, &interface_, nullptr, 0, &required, &device);
  if (required <= DevicePathOffset) {
    entry.failure = queries_.FailureForLastError(PathMessage);
    return entry;
  }
  const DWORD allocated = required;
  DetailBuffer detail(static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(std::malloc(allocated)));
  if (!detail) {
    entry.failure = queries_.FailureFor(PathMessage, ERROR_NOT_ENOUGH_MEMORY);
    return entry;
  }
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  if (!sys_.SetupDiGetDeviceInterfaceDetailA(set_, &interface_, detail.get(), allocated, &required,
                                             &device)) {
    entry.failure = queries_.FailureForLastError(PathMessage);
    return entry;
  }
  // Read no further than the buffer, whatever the service left in it.
  entry.path =
      std::string(detail->DevicePath, strnlen(detail->DevicePath, allocated - DevicePathOffset));
  return entry;
}

std::optional<std::vector<InterfaceEntry>> EnumerateInterfaces(const DeviceQueries& queries,
                                                               DWORD limit) {
  DeviceInterfaceSet set(queries);
  if (!set.IsOpen()) return std::nullopt;
  std::vector<InterfaceEntry> entries;
  while (entries.size() < limit) {
    std::optional<InterfaceEntry> entry = set.Next();
    if (!entry) break;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

// The device-setup services over the kernel's hidraw class.
//
// A device-information set is a snapshot of the hidraw nodes present when it
// was made, with the roots it was made under; its members are interfaces of
// the HID interface class, one per node, in node order. The set handle points
// at the snapshot, and only handles of sets that are still alive are taken.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_roots/device_roots.h"
#include "platform/device_setup/hid_interface_guid.h"
#include "platform/device_setup/hidraw_nodes.h"
#include "platform/kernel/live_objects.h"
#include "platform/win32/win32.h"

namespace {

// SPINT_ACTIVE: the interface's device is present.
constexpr DWORD InterfaceActive = 0x00000001;

struct DeviceInfoSet {
  std::string devRoot;
  // The class directory the snapshot was listed from, kept open so that a
  // member is looked up there by name alone.
  int classDirectory = -1;
  std::vector<unsigned> nodes;

  DeviceInfoSet() = default;
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  // Closed when the last call that found the set is done with it.
  ~DeviceInfoSet() {
    if (classDirectory >= 0) close(classDirectory);
  }
};

LiveObjects<DeviceInfoSet> liveSets;

// The member an interface record names, or nullopt for a record that is no
// member of the set.
std::optional<unsigned> MemberNode(const DeviceInfoSet& set,
                                   const SP_DEVICE_INTERFACE_DATA* interfaceData) {
  if (interfaceData == nullptr || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
      interfaceData->Reserved >= set.nodes.size())
    return std::nullopt;
  return set.nodes[interfaceData->Reserved];
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" {

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND /*hwndParent*/,
                                     DWORD Flags) {
  // Only the HID interface class is served, and only as device interfaces.
  if (ClassGuid == nullptr || !SameGuid(*ClassGuid, HidInterfaceClassGuid) ||
      (Flags & DIGCF_DEVICEINTERFACE) == 0 || Enumerator != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::shared_ptr<DeviceInfoSet> set;
  try {
    set = std::make_shared<DeviceInfoSet>();
    set->devRoot = DevRoot();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  set->classDirectory = OpenHidrawClass(SysfsRoot());
  auto nodes = set->classDirectory < 0 ? std::nullopt : ListHidrawNodes(set->classDirectory);
  if (!nodes) {
    SetLastError(static_cast<DWORD>(errno));
    return INVALID_HANDLE_VALUE;
  }
  set->nodes = std::move(*nodes);
  void* const handle = liveSets.Add(std::move(set));
  if (handle == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA /*DeviceInfoData*/,
                                        const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                        PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
  const auto set = liveSets.Find(DeviceInfoSet);
  if (set == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (InterfaceClassGuid == nullptr || DeviceInterfaceData == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  if (DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
    return Fail(ERROR_INVALID_USER_BUFFER);
  // The set holds interfaces of the HID class only; of any other it has none.
  if (!SameGuid(*InterfaceClassGuid, HidInterfaceClassGuid) || MemberIndex >= set->nodes.size())
    return Fail(ERROR_NO_MORE_ITEMS);
  DeviceInterfaceData->InterfaceClassGuid = HidInterfaceClassGuid;
  DeviceInterfaceData->Flags = InterfaceActive;
  DeviceInterfaceData->Reserved = MemberIndex;
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
    DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData) {
  const auto set = liveSets.Find(DeviceInfoSet);
  if (set == nullptr) return Fail(ERROR_INVALID_HANDLE);
  const auto node = MemberNode(*set, DeviceInterfaceData);
  if (!node) return Fail(ERROR_INVALID_PARAMETER);

  const std::string path = set->devRoot + "/" + HidrawNodeName(*node);
  const std::size_t required =
      offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1;
  // The size is stored whatever else the call finds, so that a caller that
  // asks for it first always learns it.
  if (RequiredSize != nullptr) *RequiredSize = static_cast<DWORD>(required);

  if (DeviceInterfaceDetailData == nullptr)
    return Fail(DeviceInterfaceDetailDataSize == 0 ? ERROR_INSUFFICIENT_BUFFER
                                                   : ERROR_INVALID_USER_BUFFER);
  if (DeviceInterfaceDetailData->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
    return Fail(ERROR_INVALID_USER_BUFFER);
  if (DeviceInfoData != nullptr && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))
    return Fail(ERROR_INVALID_USER_BUFFER);
  if (DeviceInterfaceDetailDataSize < required) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // The snapshot may have outlived the device. Its class entry goes with it;
  // the entry is a link, and where it leads needs no walking to tell that.
  if (faccessat(set->classDirectory, HidrawNodeName(*node).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0)
    return Fail(ERROR_DEVICE_NOT_CONNECTED);

  std::memcpy(DeviceInterfaceDetailData->DevicePath, path.c_str(), path.size() + 1);
  if (DeviceInfoData != nullptr) {
    DeviceInfoData->ClassGuid = HidSetupClassGuid;
    DeviceInfoData->DevInst = *node;
    DeviceInfoData->Reserved = DeviceInterfaceData->Reserved;
  }
  return TRUE;
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  if (liveSets.Remove(DeviceInfoSet) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

}  // extern "C"

// The HID interface class, a device's attributes and its input buffers.
#include <linux/input.h>

#include <cerrno>

#include "platform/device_setup/hid_interface_guid.h"
#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/hidraw_device.h"
#include "platform/hid_class/hidraw_location.h"

namespace {

// The fields up to VersionNumber, as callers that predate the padding pass.
constexpr ULONG LeastAttributesSize = 10;

// The USB device's release number (bcdDevice), 0 when the device has no
// USB device above it, or nullopt, with errno set, when its place in the
// tree cannot be read. The bus is what the device has just said.
std::optional<USHORT> UsbReleaseNumber(int fd, std::uint32_t busType) {
  const auto location = LocateHidraw(fd, busType);
  if (!location) return std::nullopt;
  return location->usbReleaseNumber;
}

}  // namespace

extern "C" {

void WINAPI HidD_GetHidGuid(LPGUID HidGuid) {
  if (HidGuid != nullptr) *HidGuid = HidInterfaceClassGuid;
}

BOOLEAN WINAPI HidD_GetAttributes(HANDLE HidDeviceObject, PHIDD_ATTRIBUTES Attributes) {
  const int fd = DeviceDescriptor(HidDeviceObject);
  if (fd < 0) return FailWith(errno);
  if (Attributes == nullptr || Attributes->Size < LeastAttributesSize) return FailBadArgument(fd);
  const auto info = RawDeviceInfo(fd);
  if (!info) return FailWith(errno);
  std::optional<USHORT> version = 0;
  if (info->bustype == BUS_USB) version = UsbReleaseNumber(fd, info->bustype);
  if (!version) return FailWith(errno);
  // The kernel's record has them signed; the identifiers are unsigned.
  Attributes->VendorID = static_cast<USHORT>(info->vendor);
  Attributes->ProductID = static_cast<USHORT>(info->product);
  Attributes->VersionNumber = *version;
  return TRUE;
}

BOOLEAN WINAPI HidD_GetNumInputBuffers(HANDLE HidDeviceObject, PULONG NumberBuffers) {
  const int fd = DeviceDescriptor(HidDeviceObject);
  if (fd < 0) return FailWith(errno);
  if (NumberBuffers == nullptr) return FailBadArgument(fd);
  // hidraw keeps a fixed ring of reports per reader, for as long as the
  // device is there: asking it tells a device that has gone.
  if (!RawDeviceInfo(fd)) return FailWith(errno);
  *NumberBuffers = HIDRAW_BUFFER_SIZE;
  return TRUE;
}

}  // extern "C"

// A device's manufacturer, product and serial number strings.
//
// A USB device has them as attributes of its own, in UTF-8. Other buses
// (Bluetooth, I2C, virtual) name no manufacturer; their product string is the
// name the HID device carries (HID_NAME in its uevent), their serial number
// its unique name (HID_UNIQ, which HIDIOCGRAWUNIQ gives too: for Bluetooth
// the device's address). So does a device on the USB bus with no USB device
// above it, as one made through /dev/uhid. Both are read from uevent, which
// a handle opened for queries only can read as well as an open node, and
// cut as hid_device_identity.h says, so that a name cannot make up a serial.
#include <linux/input.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/device_setup/hid_device_identity.h"
#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/hidraw_device.h"
#include "platform/hid_class/hidraw_location.h"
#include "platform/hid_class/hidraw_sysfs.h"
#include "platform/hid_class/utf16.h"

namespace {

enum class DeviceString { Manufacturer, Product, SerialNumber };

// No string of that kind: the device names none.
constexpr int NoString = ENODATA;

const char* UsbAttribute(DeviceString which) {
  switch (which) {
    case DeviceString::Manufacturer:
      return "/manufacturer";
    case DeviceString::Product:
      return "/product";
    case DeviceString::SerialNumber:
      return "/serial";
  }
  return "";
}

std::optional<std::string> UsbString(const HidrawLocation& location, DeviceString which) {
  auto text = ReadAttribute(*location.usbDirectory + UsbAttribute(which));
  // Only a missing attribute means that the device names no such string;
  // any other failure is what went wrong.
  if (!text && errno == ENOENT) errno = NoString;
  return text;
}

// HID_NAME or HID_UNIQ.
std::optional<std::string> HidUeventString(const HidrawLocation& location,
                                           std::optional<std::string> (*value)(std::string_view)) {
  const auto uevent = ReadAttribute(location.hidDirectory + "/uevent");
  if (!uevent) return std::nullopt;
  auto name = value(*uevent);
  if (!name) errno = NoString;
  return name;
}

// The string in UTF-8, or nullopt with errno set. Where there is none, the
// device is asked whether it is still there, so that one that has gone says
// so rather than that it names nothing.
std::optional<std::string> DeviceStringText(int fd, DeviceString which) {
  const auto location = LocateHidraw(fd);
  if (!location) return std::nullopt;
  const bool usb = location->busType == BUS_USB && location->usbDirectory;
  std::optional<std::string> text;
  if (usb) {
    text = UsbString(*location, which);
  } else if (which == DeviceString::Product) {
    text = HidUeventString(*location, UeventHidName);
  } else if (which == DeviceString::SerialNumber) {
    text = HidUeventString(*location, UeventHidUniq);
  } else {
    errno = NoString;
  }
  if (!text) {
    const int error = errno;
    if (!RawDeviceInfo(fd)) return std::nullopt;
    errno = error;
  }
  return text;
}

BOOLEAN GetDeviceString(HANDLE handle, PVOID buffer, ULONG bufferLength, DeviceString which) {
  const int fd = DeviceDescriptor(handle);
  if (fd < 0) return FailWith(errno);
  if (buffer == nullptr) return FailBadArgument(fd);
  const auto text = DeviceStringText(fd, which);
  if (!text) return FailWith(errno);
  if (text->empty()) return FailWith(NoString);
  const std::u16string wide = Utf16FromUtf8(*text);
  // The length is in bytes. A string that fills it exactly is whole without
  // its terminating NUL, which is written only where there is room: a caller
  // that zeroed a larger buffer still finds the string's end.
  const std::size_t bytes = wide.size() * sizeof(char16_t);
  if (bytes > bufferLength) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  const std::size_t withTerminator = bytes + sizeof(char16_t);
  std::memcpy(buffer, wide.c_str(), withTerminator <= bufferLength ? withTerminator : bytes);
  return TRUE;
}

}  // namespace

extern "C" {

BOOLEAN WINAPI HidD_GetManufacturerString(HANDLE HidDeviceObject, PVOID Buffer,
                                          ULONG BufferLength) {
  return GetDeviceString(HidDeviceObject, Buffer, BufferLength, DeviceString::Manufacturer);
}

BOOLEAN WINAPI HidD_GetProductString(HANDLE HidDeviceObject, PVOID Buffer, ULONG BufferLength) {
  return GetDeviceString(HidDeviceObject, Buffer, BufferLength, DeviceString::Product);
}

BOOLEAN WINAPI HidD_GetSerialNumberString(HANDLE HidDeviceObject, PVOID Buffer,
                                          ULONG BufferLength) {
  return GetDeviceString(HidDeviceObject, Buffer, BufferLength, DeviceString::SerialNumber);
}

}  // extern "C"

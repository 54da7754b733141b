/*
 * Climbs sysfs from the hidraw node to its HID device, then to the USB device; only a miss at the
 * last step sets errno here.
 */
#include "platform/hid_class/usb_parent.h"

#include <cerrno>

#include "platform/hid_class/hidraw_sysfs.h"

std::optional<std::string> UsbDeviceDirectoryOf(int fd) {
  const auto classDirectory = HidrawClassDirectory(fd);
  if (!classDirectory) return std::nullopt;
  const auto hidDirectory = HidDeviceDirectory(*classDirectory);
  if (!hidDirectory) return std::nullopt;
  auto usbDirectory = UsbDeviceDirectory(*hidDirectory);
  if (!usbDirectory) errno = ENODEV;
  return usbDirectory;
}

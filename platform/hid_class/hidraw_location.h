// Where the device behind an open hidraw node sits in the kernel's device
// tree: its HID device directory and, for a USB device, the USB device's.
#pragma once

#include <optional>
#include <string>

struct HidrawLocation {
  std::string hidDirectory;
  std::optional<std::string> usbDirectory;
};

// The location of the device open on fd, or nullopt with errno set: EBADF
// for no open descriptor, ENODEV for a node the tree does not list.
std::optional<HidrawLocation> LocateHidraw(int fd);

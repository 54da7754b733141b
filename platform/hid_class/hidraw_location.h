// Where the device behind an open hidraw node sits in the kernel's device
// tree: its HID device directory and, for a USB device, the USB device's
// directory and release number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct HidrawLocation {
  std::string hidDirectory;
  std::optional<std::string> usbDirectory;  // only for a device on the USB bus
  std::uint32_t busType = 0;                // BUS_USB, BUS_BLUETOOTH, ...
  std::uint16_t usbReleaseNumber = 0;       // the USB device's bcdDevice, else 0
};

// The location of the device open on fd, or nullopt with errno set: EBADF
// for no open descriptor, ENODEV for a node the tree does not list, or what
// the device answered when asked for its bus. A caller that has just asked
// the device (HIDIOCGRAWINFO) passes the bus it learnt, so that the device
// is not asked twice.
//
// Found once per handle that CreateFileA opened, and kept with it until it
// is closed: a device keeps its place, its bus and its USB device descriptor
// (the release number) for as long as the node is open; a USB device whose
// descriptor changes over a reset is a new device, with a new node. A caller
// that must know whether the device is still there asks the device. The
// record is the handle's only while its descriptor is open on the same file
// (one closed or replaced behind the handle's back is looked up afresh), and
// a lookup that fails is not kept.
std::optional<HidrawLocation> LocateHidraw(int fd,
                                           std::optional<std::uint32_t> busType = std::nullopt);

// Finding what the kernel's device tree says about an open hidraw node.
//
// The node's class entry is <sysfs>/dev/char/MAJ:MIN for a real character
// device, else <sysfs>/class/hidraw/hidrawN by the node's name (a node served
// from a file, as the virtual bench does). The entry is a link to
// <HID device>/hidraw/hidrawN, relative and free of further links, so one
// readlink tells where the HID device is. A USB device is the nearest
// ancestor above the HID device's parent (a USB interface) that has a
// bcdDevice attribute, which every USB device has and nothing else does.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The class entry of the hidraw node open on fd, whose status is given (type
// and device number at least). nullopt, with errno ENODEV, when fd names no
// hidraw node.
std::optional<std::string> HidrawClassEntry(int fd, const struct statx& status,
                                            const std::string& sysfsRoot);

// The HID device directory that a class entry leads to, without links in
// it. nullopt, with errno ENODEV, when the tree no longer lists the node.
std::optional<std::string> HidDeviceDirectory(const std::string& classEntry);

struct UsbDevice {
  std::string directory;
  std::uint16_t releaseNumber = 0;  // bcdDevice; 0 where it does not read as one
};

// Sets usbDevice to the USB device that holds a HID device, or to nullopt
// when none does below <sysfsRoot>/devices. Its release number is read on
// the way, as that read is what tells the USB device from the directories
// between. False, with errno set, when a directory's release number cannot
// be read for another reason than its absence: then nothing is known.
bool FindUsbDevice(const std::string& hidDeviceDirectory, const std::string& sysfsRoot,
                   std::optional<UsbDevice>& usbDevice);

// A text attribute's value without its final newline, or nullopt, with errno
// set, when it cannot be read (ENOENT: there is no such attribute). An
// interrupted open or read is tried again.
std::optional<std::string> ReadAttribute(const std::string& path);

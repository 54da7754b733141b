// Finding what the kernel's device tree says about an open hidraw node.
//
// The node's class directory is <sysfs>/dev/char/MAJ:MIN for a real
// character device, else <sysfs>/class/hidraw/hidrawN by the node's name (a
// node served from a file, as the virtual bench does). Its "device" entry is
// the HID device; a USB device is the nearest ancestor of that which has an
// idVendor attribute.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// The class directory of the hidraw node open on fd, whose status is given
// (type and device number at least). nullopt, with errno ENODEV, when fd
// names no hidraw node that the tree still lists.
std::optional<std::string> HidrawClassDirectory(int fd, const struct statx& status);

// The real path of the HID device directory above a class directory.
std::optional<std::string> HidDeviceDirectory(const std::string& classDirectory);

// The USB device directory that holds a HID device, or nullopt when none
// does below the sysfs root.
std::optional<std::string> UsbDeviceDirectory(const std::string& hidDeviceDirectory);

// A text attribute's value without its final newline, or nullopt, with errno
// set, when it cannot be read.
std::optional<std::string> ReadAttribute(const std::string& path);

// The value of KEY in a uevent file's KEY=value lines.
std::optional<std::string> UeventValue(std::string_view uevent, std::string_view key);

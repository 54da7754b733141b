// The USB device that holds the HID device open on a descriptor.
#pragma once

#include <optional>
#include <string>

// The sysfs directory of the USB device holding the hidraw node open on fd,
// or nullopt, with errno set, when there is none to be found.
std::optional<std::string> UsbDeviceDirectoryOf(int fd);

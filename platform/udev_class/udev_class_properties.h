#pragma once

// What hidbench's udev helper tells udev about a hidraw node: its class
// (platform/report_descriptor/device_class.h) as one property line,
//   HIDBENCH_HID_CLASS=keyboard
// for rules to match (ENV{HIDBENCH_HID_CLASS}=="ordinary"). It runs as root
// on a descriptor the device wrote, so it reads at most a descriptor's
// largest size and trusts nothing in it.

#include <cstddef>
#include <string>

#include "platform/report_descriptor/device_class.h"

// HID's largest report descriptor (the kernel's HID_MAX_DESCRIPTOR_SIZE).
inline constexpr std::size_t MaxDescriptorBytes = 4096;

inline constexpr const char* HidClassProperty = "HIDBENCH_HID_CLASS";

// Reads the descriptor from `fd` (to its end) and classifies it. A
// descriptor that cannot be read, or is longer than any device's, is
// Unreadable.
HidDeviceClass ReadDeviceClass(int fd);

// The same, as the property line: an unreadable descriptor is
// "unreadable", and a rule that grants only "ordinary" grants nothing then.
std::string UdevClassProperties(int fd);

// The helper's whole run: argv[1] is the node's sysfs path (udev's %S%p);
// the properties go to standard output. Returns the exit status.
int RunUdevClassHelper(int argc, const char* const* argv);

// Where the platform finds the kernel's device tree and device nodes.
//
// HIDBENCH_SYSFS and HIDBENCH_DEV point them elsewhere, so that tests and
// demos can serve a tree of virtual devices; they default to /sys and /dev.
// Both are read at each call, so a change takes effect at the next lookup.
#pragma once

#include <string>

// The sysfs root: $HIDBENCH_SYSFS when set and not empty, else "/sys".
std::string SysfsRoot();

// The device directory: $HIDBENCH_DEV when set and not empty, else "/dev".
std::string DevRoot();

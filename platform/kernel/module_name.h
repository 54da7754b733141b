#pragma once

#include <string>

// The shared object that stands for a Windows module name: "hid.dll" and
// "HID.DLL" give "libhid.so". A name with a directory, or one that does not end
// in ".dll", is returned as it is.
std::string SharedObjectNameFor(const std::string& moduleName);

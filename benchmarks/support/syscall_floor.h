// The floor a benchmark of the HID platform is set against: the opens, ioctls
// and sysfs reads a search of the bench's devices comes down to, made bare,
// on paths found in advance.
#pragma once

#include <string>
#include <vector>

#include "tools/virtual_bench/virtual_bench.h"

struct FloorPaths {
  std::string classDirectory;           // <sysfs>/class/hidraw
  std::vector<std::string> nodes;       // <dev>/hidrawN
  std::vector<std::string> usbDevices;  // the USB device directory of each
};

// The paths of hidraw0 to hidraw<COUNT-1> on this bench.
FloorPaths FindFloorPaths(const vbench::VirtualBench& bench, int count);

// One pass over every device: open, HIDIOCGRAWINFO, the USB device's
// bcdDevice, manufacturer and product, HIDIOCGRDESCSIZE, HIDIOCGRDESC, close.
void BareSyscallPass(const FloorPaths& paths);

// The floor a benchmark of the HID platform is set against: what the
// information a search shows costs at least, made of bare system calls on
// paths found in advance.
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

// Holds a directory descriptor of each USB device, opened once, as the
// floor's attribute reads go through them.
class FloorDirectories {
 public:
  explicit FloorDirectories(const FloorPaths& paths);
  ~FloorDirectories();
  FloorDirectories(const FloorDirectories&) = delete;
  FloorDirectories& operator=(const FloorDirectories&) = delete;

  const FloorPaths& Paths() const { return paths_; }
  int UsbDevice(std::size_t i) const { return usbDevices_[i]; }

 private:
  const FloorPaths& paths_;
  std::vector<int> usbDevices_;
};

// One pass over every device: open, HIDIOCGRAWINFO, HIDIOCGRDESCSIZE,
// HIDIOCGRDESC, one read each of the USB device's manufacturer and product
// (openat through its directory descriptor), close.
void BareSyscallPass(const FloorDirectories& floor);

// One listing of <sysfs>/class/hidraw, then BareSyscallPass: a search's floor.
void SearchFloorPass(const FloorDirectories& floor);

/*
 * Makes the bare system calls that a search of hidraw devices is compared with. Paths are resolved
 * and the USB directories opened beforehand, so a pass pays for neither; entry i of the nodes and
 * of the USB directories stands for the same device.
 */
#include "benchmarks/support/syscall_floor.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

// One read with no second to look for the end of the file; the name is looked up from the open
// directory, not from the root.
void ReadAttributeOnce(int directory, const char* name) {
  char text[4096];
  const int fd = openat(directory, name, O_RDONLY | O_CLOEXEC);
  benchmark::DoNotOptimize(read(fd, text, sizeof text));
  close(fd);
}

}  // namespace

FloorPaths FindFloorPaths(const vbench::VirtualBench& bench, int count) {
  FloorPaths paths;
  paths.classDirectory = bench.SysfsRoot() + "/class/hidraw";
  for (int node = 0; node < count; ++node) {
    const std::string name = "hidraw" + std::to_string(node);
    paths.nodes.push_back(bench.DevRoot() + "/" + name);
    // HID device, then its USB interface, then the USB device.
    const auto hidDevice =
        std::filesystem::canonical(paths.classDirectory + "/" + name + "/device");
    // From .../1-1/1-1:1.0/0003:1209:0001.0001, two steps up give .../1-1, which holds the
    // manufacturer and product attributes.
    paths.usbDevices.push_back(hidDevice.parent_path().parent_path().string());
  }
  return paths;
}

// Keeps a reference to the paths, not a copy, so they must outlive this object. O_PATH is enough,
// as the descriptors serve only as starting points for openat.
FloorDirectories::FloorDirectories(const FloorPaths& paths) : paths_(paths) {
  for (const std::string& usbDevice : paths.usbDevices)
    usbDevices_.push_back(open(usbDevice.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

FloorDirectories::~FloorDirectories() {
  for (const int fd : usbDevices_) close(fd);
}

void BareSyscallPass(const FloorDirectories& floor) {
  const auto& nodes = floor.Paths().nodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int fd = open(nodes[i].c_str(), O_RDWR | O_CLOEXEC);
    hidraw_devinfo info{};
    benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRAWINFO, &info));
    int size = 0;
    benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRDESCSIZE, &size));
    hidraw_report_descriptor descriptor{};
    // The kernel reads this field to learn how many descriptor bytes to copy, so the size must be
    // asked for first.
    descriptor.size = static_cast<std::uint32_t>(size);
    benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRDESC, &descriptor));
    ReadAttributeOnce(floor.UsbDevice(i), "manufacturer");
    ReadAttributeOnce(floor.UsbDevice(i), "product");
    close(fd);
  }
}

void SearchFloorPass(const FloorDirectories& floor) {
  DIR* directory = opendir(floor.Paths().classDirectory.c_str());
  while (const dirent* entry = readdir(directory)) benchmark::DoNotOptimize(entry->d_name[0]);
  closedir(directory);
  BareSyscallPass(floor);
}

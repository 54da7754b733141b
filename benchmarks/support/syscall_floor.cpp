#include "benchmarks/support/syscall_floor.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

void ReadSmallFile(const std::string& path, char* buffer, std::size_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (read(fd, buffer, size) > 0) {
  }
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
    paths.usbDevices.push_back(hidDevice.parent_path().parent_path().string());
  }
  return paths;
}

void BareSyscallPass(const FloorPaths& paths) {
  for (std::size_t i = 0; i < paths.nodes.size(); ++i) {
    const int fd = open(paths.nodes[i].c_str(), O_RDWR | O_CLOEXEC);
    hidraw_devinfo info{};
    benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRAWINFO, &info));
    char text[4096];
    ReadSmallFile(paths.usbDevices[i] + "/bcdDevice", text, sizeof text);
    ReadSmallFile(paths.usbDevices[i] + "/manufacturer", text, sizeof text);
    ReadSmallFile(paths.usbDevices[i] + "/product", text, sizeof text);
    int size = 0;
    benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRDESCSIZE, &size));
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<std::uint32_t>(size);
    benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRDESC, &descriptor));
    close(fd);
  }
}

#include "platform/udev_class/udev_class_properties.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace {

// A path that udev gave: absolute, under /sys, without a way back out.
bool IsSysfsPath(std::string_view path) {
  return path.starts_with("/sys/") && path.find("/../") == std::string_view::npos &&
         !path.ends_with("/..");
}

}  // namespace

HidDeviceClass ReadDeviceClass(int fd) {
  // One byte more than the largest descriptor: a longer one is not a device's.
  std::uint8_t bytes[MaxDescriptorBytes + 1];
  std::size_t size = 0;
  bool readable = true;
  while (size < sizeof bytes) {
    const ssize_t got = read(fd, bytes + size, sizeof bytes - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readable = false;
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  return readable && size <= MaxDescriptorBytes
             ? ClassifyReportDescriptor(std::span<const std::uint8_t>(bytes, size))
             : HidDeviceClass::Unreadable;
}

std::string UdevClassProperties(int fd) {
  return std::string(HidClassProperty) + "=" + HidDeviceClassName(ReadDeviceClass(fd)) + "\n";
}

int RunUdevClassHelper(int argc, const char* const* argv) {
  if (argc != 2 || !IsSysfsPath(argv[1])) {
    std::fprintf(stderr, "usage: hidbench-hid-class /sys/PATH-OF-A-HIDRAW-NODE\n");
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/device/report_descriptor";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // Unopenable: still an answer, so that a rule never mistakes silence.
  const std::string properties =
      fd >= 0 ? UdevClassProperties(fd) : std::string(HidClassProperty) + "=unreadable\n";
  if (fd >= 0) close(fd);
  return std::fputs(properties.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

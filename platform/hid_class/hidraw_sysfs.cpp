#include "platform/hid_class/hidraw_sysfs.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/device_roots/device_roots.h"
#include "platform/device_setup/hidraw_nodes.h"

namespace {

std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

std::string_view BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> NoHidrawNode() {
  errno = ENODEV;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> HidrawClassDirectory(int fd, const struct statx& status) {
  std::string directory;
  if (S_ISCHR(status.stx_mode)) {
    directory = SysfsRoot() + "/dev/char/" + std::to_string(status.stx_rdev_major) + ":" +
                std::to_string(status.stx_rdev_minor);
  } else {
    // A node served from a file: known by its name. A node that has since
    // gone reads "hidrawN (deleted)" and so is no hidraw node.
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return NoHidrawNode();
    const auto number = HidrawNodeNumber(BaseName(std::string_view(target, length)));
    if (!number) return NoHidrawNode();
    directory = HidrawClassEntry(SysfsRoot(), *number);
  }
  if (!Exists(directory)) return NoHidrawNode();
  return directory;
}

std::optional<std::string> HidDeviceDirectory(const std::string& classDirectory) {
  return RealPath(classDirectory + "/device");
}

std::optional<std::string> UsbDeviceDirectory(const std::string& hidDeviceDirectory) {
  const auto root = RealPath(SysfsRoot());
  if (!root) return std::nullopt;
  std::string directory = hidDeviceDirectory;
  // Walks up from the HID device's parent, never past the root.
  for (auto slash = directory.rfind('/'); slash != std::string::npos && slash > root->size();
       slash = directory.rfind('/')) {
    directory.resize(slash);
    if (!directory.starts_with(*root + "/")) break;
    if (Exists(directory + "/idVendor")) return directory;
  }
  return std::nullopt;
}

std::optional<std::string> ReadAttribute(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  ssize_t count;
  while ((count = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, count);
  const int savedErrno = errno;
  close(fd);
  if (count < 0) {
    errno = savedErrno;
    return std::nullopt;
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::optional<std::string> UeventValue(std::string_view uevent, std::string_view key) {
  while (!uevent.empty()) {
    const auto end = uevent.find('\n');
    const std::string_view line = uevent.substr(0, end);
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
      return std::string(line.substr(key.size() + 1));
    if (end == std::string_view::npos) break;
    uevent.remove_prefix(end + 1);
  }
  return std::nullopt;
}

#include "platform/hid_class/hidraw_sysfs.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/device_setup/hidraw_nodes.h"

namespace {

std::string_view BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Parent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The path without "." and empty components, each ".." taking the component
// before it away, as std::filesystem's lexically_normal does (without a
// trailing slash): the links of the tree are resolved by their text alone.
std::string LexicallyNormal(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::string normal = absolute ? "/" : "";
  const std::size_t root = normal.size();
  std::size_t names = 0;  // components that a later ".." may take away
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (component.empty() || component == ".") continue;
    if (component == ".." && names > 0) {
      const std::size_t last = normal.rfind('/');
      normal.resize(last == std::string::npos || last < root ? root : last);
      --names;
      continue;
    }
    // The root's parent is the root; a relative path keeps its leading "..".
    if (component == ".." && absolute) continue;
    if (component != "..") ++names;
    if (normal.size() > root) normal += '/';
    normal += component;
  }
  return normal.empty() ? "." : normal;
}

template <typename T>
std::optional<T> NoHidrawNode() {
  errno = ENODEV;
  return std::nullopt;
}

std::optional<std::string> ReadLink(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
  return std::string(target, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::string> HidrawClassEntry(int fd, const struct statx& status,
                                            const std::string& sysfsRoot) {
  if (S_ISCHR(status.stx_mode)) {
    return sysfsRoot + "/dev/char/" + std::to_string(status.stx_rdev_major) + ":" +
           std::to_string(status.stx_rdev_minor);
  }
  // A node served from a file: known by its name. A node that has since
  // gone reads "hidrawN (deleted)" and so is no hidraw node.
  const auto opened = ReadLink("/proc/self/fd/" + std::to_string(fd));
  if (!opened) return NoHidrawNode<std::string>();
  const auto number = HidrawNodeNumber(BaseName(*opened));
  if (!number) return NoHidrawNode<std::string>();
  return HidrawClassEntry(sysfsRoot, *number);
}

std::optional<std::string> HidDeviceDirectory(const std::string& classEntry) {
  // Gone with the device: then the node is no longer listed.
  const auto target = ReadLink(classEntry);
  if (!target) return NoHidrawNode<std::string>();
  const std::string node = LexicallyNormal(Parent(classEntry) + "/" + *target);
  // <HID device>/hidraw/hidrawN
  const std::string hidrawDirectory = Parent(node);
  if (BaseName(hidrawDirectory) != "hidraw") return NoHidrawNode<std::string>();
  return Parent(hidrawDirectory);
}

bool FindUsbDevice(const std::string& hidDeviceDirectory, const std::string& sysfsRoot,
                   std::optional<UsbDevice>& usbDevice) {
  usbDevice.reset();
  const std::string devices = LexicallyNormal(sysfsRoot + "/devices") + "/";
  // The HID device's parent is an interface, never the USB device itself;
  // nearer devices (a receiver's paired device under the receiver's HID
  // device) are passed over on the way up.
  for (std::string directory = Parent(Parent(hidDeviceDirectory));
       directory.size() > devices.size() && directory.starts_with(devices);
       directory = Parent(directory)) {
    const auto release = ReadAttribute(directory + "/bcdDevice");
    // Missing: no USB device here. Any other failure (no descriptor left,
    // no memory) tells nothing about what is here, and is the answer.
    if (!release && errno == ENOENT) continue;
    if (!release) return false;
    UsbDevice device{directory, 0};
    const char* const end = release->data() + release->size();
    std::uint16_t value = 0;
    const auto parsed = std::from_chars(release->data(), end, value, 16);
    if (parsed.ec == std::errc{}) device.releaseNumber = value;
    usbDevice = std::move(device);
    return true;
  }
  return true;
}

std::optional<std::string> ReadAttribute(const std::string& path) {
  // A signal that interrupts the open or the read says nothing about the
  // attribute: both are tried again.
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  // A sysfs attribute is at most a page and comes whole from the first read;
  // a read that fills the buffer may have more behind it.
  std::string text;
  char chunk[4096 + 1];
  ssize_t count;
  do {
    count = read(fd, chunk, sizeof chunk);
    if (count > 0) text.append(chunk, static_cast<std::size_t>(count));
  } while (count == static_cast<ssize_t>(sizeof chunk) || (count < 0 && errno == EINTR));
  const int savedErrno = errno;
  close(fd);
  if (count < 0) {
    errno = savedErrno;
    return std::nullopt;
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

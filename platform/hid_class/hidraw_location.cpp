// Finding a node's place in the tree takes a dozen path walks (the class
// link, the device link, real paths, a search upwards for the USB device),
// and a caller asks three times per device: attributes, then two strings.
// A device keeps its place (and its bus) for as long as it exists, so the
// answer is kept,
// keyed by the identity of the open node. That identity never changes for an
// inode, so it is taken from what the kernel already holds, with no round
// trip to a file system server. A node that goes away and comes back is a
// new inode and is found afresh; what was kept for one that has gone leads
// only to reads that fail, as the device itself does.
#include "platform/hid_class/hidraw_location.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/device_roots/device_roots.h"
#include "platform/hid_class/hidraw_device.h"
#include "platform/hid_class/hidraw_sysfs.h"

namespace {

// The mount, its file system (major, minor), the inode, its device number
// (major, minor) and the sysfs root. A file system served by a process (as
// the virtual bench is) may be mounted again under the same numbers with
// other contents; a mount ID that is never reused tells the two apart.
using NodeIdentity =
    std::tuple<std::uint64_t, unsigned, unsigned, std::uint64_t, unsigned, unsigned, std::string>;

// Newer kernels (6.8) give mount IDs that are never reused; older ones give
// the reusable one, and say which in the mask.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

// More nodes than a machine has hidraw minors; past that, start over.
constexpr std::size_t MaxKeptLocations = 256;

std::mutex keptMutex;
std::map<NodeIdentity, HidrawLocation> kept;

std::optional<HidrawLocation> Find(int fd, const struct statx& status) {
  const auto info = RawDeviceInfo(fd);
  if (!info) return std::nullopt;
  const auto classDirectory = HidrawClassDirectory(fd, status);
  if (!classDirectory) return std::nullopt;
  auto hidDirectory = HidDeviceDirectory(*classDirectory);
  if (!hidDirectory) {
    errno = ENODEV;
    return std::nullopt;
  }
  HidrawLocation location{std::move(*hidDirectory), std::nullopt, info->bustype};
  // A Bluetooth adapter may itself sit on USB: only a USB device's own
  // ancestor counts.
  if (location.busType == BUS_USB)
    location.usbDirectory = UsbDeviceDirectory(location.hidDirectory);
  return location;
}

}  // namespace

std::optional<HidrawLocation> LocateHidraw(int fd) {
  struct statx status {};
  if (fd < 0 ||
      statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &status) != 0) {
    errno = EBADF;
    return std::nullopt;
  }
  NodeIdentity identity{status.stx_mnt_id, status.stx_dev_major,  status.stx_dev_minor,
                        status.stx_ino,    status.stx_rdev_major, status.stx_rdev_minor,
                        SysfsRoot()};
  {
    std::lock_guard lock(keptMutex);
    if (const auto found = kept.find(identity); found != kept.end()) return found->second;
  }
  auto location = Find(fd, status);
  if (!location) return std::nullopt;
  std::lock_guard lock(keptMutex);
  if (kept.size() >= MaxKeptLocations) kept.clear();
  kept.emplace(std::move(identity), *location);
  return location;
}

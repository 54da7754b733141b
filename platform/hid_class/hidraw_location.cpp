// A handle's location is looked up by the first query that needs it and
// kept in a record of that handle, found again by the handle's serial: a
// later handle that gets the same descriptor has another serial and is
// looked up afresh. Nothing is kept across handles, so a device that
// appears, vanishes or changes between searches (which open their devices
// anew) is always found as it is.
#include "platform/hid_class/hidraw_location.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/device_roots/device_roots.h"
#include "platform/hid_class/hidraw_device.h"
#include "platform/hid_class/hidraw_sysfs.h"
#include "platform/kernel/handle_serials.h"

namespace {

// Which file a descriptor is open on. A descriptor that its owner closed or
// replaced (dup2) behind the handle's back keeps the handle's serial, but
// is open on another file.
struct OpenFile {
  std::uint32_t deviceMajor = 0, deviceMinor = 0;
  std::uint64_t inode = 0;
  bool operator==(const OpenFile&) const = default;
};

struct HandleRecord {
  std::uint64_t serial = 0;
  OpenFile file;
  HidrawLocation location;
};

// The file open on fd (type and identity), or false with errno EBADF.
bool StatOpenFile(int fd, struct statx& status) {
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &status) != 0) {
    errno = EBADF;
    return false;
  }
  return true;
}

OpenFile FileOf(const struct statx& status) {
  return OpenFile{status.stx_dev_major, status.stx_dev_minor, status.stx_ino};
}

std::mutex recordsMutex;
// By descriptor; an entry whose serial is no longer the descriptor's belongs
// to a handle that has been closed, and is replaced when the number returns.
std::unordered_map<int, HandleRecord> records;

std::optional<HidrawLocation> Find(int fd, const struct statx& status,
                                   std::optional<std::uint32_t> busType) {
  if (!busType) {
    const auto info = RawDeviceInfo(fd);
    if (!info) return std::nullopt;
    busType = info->bustype;
  }
  const std::string sysfsRoot = SysfsRoot();
  const auto classEntry = HidrawClassEntry(fd, status, sysfsRoot);
  if (!classEntry) return std::nullopt;
  auto hidDirectory = HidDeviceDirectory(*classEntry);
  if (!hidDirectory) return std::nullopt;
  HidrawLocation location{std::move(*hidDirectory), std::nullopt, *busType};
  // A Bluetooth adapter may itself sit on USB: only a USB device's own
  // ancestor counts.
  if (location.busType == BUS_USB) {
    std::optional<UsbDevice> usb;
    if (!FindUsbDevice(location.hidDirectory, sysfsRoot, usb)) return std::nullopt;
    if (usb) {
      location.usbDirectory = std::move(usb->directory);
      location.usbReleaseNumber = usb->releaseNumber;
    }
  }
  return location;
}

}  // namespace

std::optional<HidrawLocation> LocateHidraw(int fd, std::optional<std::uint32_t> busType) {
  if (fd < 0) {
    errno = EBADF;
    return std::nullopt;
  }
  struct statx status {};
  if (!StatOpenFile(fd, status)) return std::nullopt;
  const std::uint64_t serial = HandleSerial(fd);
  if (serial != 0) {
    std::lock_guard lock(recordsMutex);
    if (const auto found = records.find(fd); found != records.end() &&
                                             found->second.serial == serial &&
                                             found->second.file == FileOf(status))
      return found->second.location;
  }
  auto location = Find(fd, status, busType);
  if (!location || serial == 0) return location;
  std::lock_guard lock(recordsMutex);
  records[fd] = HandleRecord{serial, FileOf(status), *location};
  return location;
}

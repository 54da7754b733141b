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

struct HandleRecord {
  std::uint64_t serial = 0;
  HidrawLocation location;
};

std::mutex recordsMutex;
// By descriptor; an entry whose serial is no longer the descriptor's belongs
// to a handle that has been closed, and is replaced when the number returns.
std::unordered_map<int, HandleRecord> records;

std::optional<HidrawLocation> Find(int fd, std::optional<std::uint32_t> busType) {
  struct statx status {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE, &status) != 0) {
    errno = EBADF;
    return std::nullopt;
  }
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
    if (auto usb = FindUsbDevice(location.hidDirectory, sysfsRoot)) {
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
  const std::uint64_t serial = HandleSerial(fd);
  if (serial != 0) {
    std::lock_guard lock(recordsMutex);
    if (const auto found = records.find(fd);
        found != records.end() && found->second.serial == serial)
      return found->second.location;
  }
  auto location = Find(fd, busType);
  if (!location || serial == 0) return location;
  std::lock_guard lock(recordsMutex);
  records[fd] = HandleRecord{serial, *location};
  return location;
}

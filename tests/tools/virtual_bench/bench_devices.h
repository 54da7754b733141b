// The devices these tests serve, and small syscall helpers to look at them.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Node numbers out of order and above 9, a vendor ID above 0x7FFF (negative
// in the kernel's struct), a non-ASCII product, and one device for each way
// of refusing.
inline constexpr const char* BenchDevicesJson = R"([
  {"node": 10, "bus": "usb", "vendor_id": "0x9A3B", "product_id": "0xF00D", "version": "0x0213",
   "manufacturer": "Bench Co", "product": "Gerät ©",
   "report_descriptor": "06 00 FF 09 21 A1 01 85 01 15 00 25 FF 95 07 75 08 09 01 B1 02 C0"},
  {"node": 2, "bus": "bluetooth", "vendor_id": 1118, "product_id": "0x0916",
   "manufacturer": "Not Shown", "product": "BT Mouse",
   "report_descriptor": "05010902A101C0", "feature_reports": "stall"},
  {"node": 3, "bus": "usb", "vendor_id": "0x1234", "product_id": "0x0003",
   "report_descriptor": "06 00 FF 09 01 A1 01 C0", "feature_reports": "gone"},
  {"node": 4, "bus": "i2c", "vendor_id": "0x1234", "product_id": "0x0004",
   "report_descriptor": "06 00 FF 09 01 A1 01 C0", "open": "deny"}
])";

inline const std::vector<std::uint8_t> Node10Descriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x21, 0xA1, 0x01, 0x85, 0x01, 0x15, 0x00,
    0x25, 0xFF, 0x95, 0x07, 0x75, 0x08, 0x09, 0x01, 0xB1, 0x02, 0xC0};

// The whole file through open/read, or nullopt if it cannot be opened.
inline std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[512];
  ssize_t count;
  while ((count = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, count);
  close(fd);
  return text;
}

inline std::vector<std::string> ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::optional<std::string> ReadLink(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  if (length < 0) return std::nullopt;
  return std::string(target, length);
}

// Names for USB vendors and HID usages from the usb.ids file (Debian's
// package usb.ids, /usr/share/misc/usb.ids): its vendor section and its HUT
// section, the usage pages ("HUT 01  Generic Desktop Controls") with their
// usages ("\t002  Mouse"). The file is read when a name is first asked for;
// without it every lookup answers nullopt, and the caller shows the number.
//
// The file is input like any other: a line longer than MaxLineLength, a
// line that is not one of the forms above, and everything past MaxFileBytes
// are passed over; names are kept as their bytes (the caller escapes them
// for a terminal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class UsbIds {
 public:
  static constexpr std::size_t MaxLineLength = 512;
  static constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;

  // The names in the text; any text is accepted.
  static UsbIds Parse(std::string_view text);
  // The names in the file; none when it cannot be read.
  static UsbIds Load(const std::filesystem::path& file);

  std::optional<std::string> VendorName(std::uint16_t vendor) const;
  std::optional<std::string> ProductName(std::uint16_t vendor, std::uint16_t product) const;
  std::optional<std::string> UsagePageName(std::uint16_t page) const;
  std::optional<std::string> UsageName(std::uint16_t page, std::uint16_t usage) const;
  bool Empty() const { return vendors_.empty() && pages_.empty(); }

 private:
  std::map<std::uint16_t, std::string> vendors_;
  std::map<std::uint32_t, std::string> products_;  // vendor << 16 | product
  std::map<std::uint16_t, std::string> pages_;
  std::map<std::uint32_t, std::string> usages_;  // page << 16 | usage
};

// Where this system keeps the file: /usr/share/misc/usb.ids on Linux,
// usb.ids beside the program on Windows.
std::filesystem::path UsbIdsFile();

// The names of UsbIdsFile(), read once, on first use.
const UsbIds& InstalledUsbIds();

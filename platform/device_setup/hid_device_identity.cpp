#include "platform/device_setup/hid_device_identity.h"

#include <charconv>

namespace {

// The value of the line "KEY=..." (the first such line, or the last), up to
// the newline before the last line of `next` after it; in a text without
// such a line, which the kernel never writes, the key's line alone. A key is
// looked for at a line's start only: uevent's first line is the kernel's own
// DRIVER= or HID_ID=.
std::optional<std::string> ValueUpTo(std::string_view uevent, std::string_view key, bool lastKey,
                                     std::string_view next) {
  const std::string lineOfKey = "\n" + std::string(key) + "=";
  const std::size_t line = lastKey ? uevent.rfind(lineOfKey) : uevent.find(lineOfKey);
  if (line == std::string_view::npos) return std::nullopt;
  std::string_view value = uevent.substr(line + lineOfKey.size());
  const std::size_t nextLine = value.rfind("\n" + std::string(next) + "=");
  return std::string(
      value.substr(0, nextLine != std::string_view::npos ? nextLine : value.find('\n')));
}

bool TakeHex(std::string_view digits, std::uint32_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return error == std::errc{} && end == digits.data() + digits.size();
}

}  // namespace

std::optional<HidDeviceIds> HidDeviceNameIds(std::string_view deviceName) {
  // The kernel prints each with %04X: four digits or more.
  std::uint32_t parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = deviceName.find(i < 2 ? ':' : i == 2 ? '.' : '\0');
    const std::string_view digits = deviceName.substr(0, end);
    if (digits.size() < 4 || !TakeHex(digits, parts[i])) return std::nullopt;
    deviceName.remove_prefix(end == std::string_view::npos ? deviceName.size() : end + 1);
  }
  if (parts[1] > 0xFFFF || parts[2] > 0xFFFF) return std::nullopt;
  return HidDeviceIds{parts[0], static_cast<std::uint16_t>(parts[1]),
                      static_cast<std::uint16_t>(parts[2])};
}

std::optional<std::string> UeventHidName(std::string_view uevent) {
  return ValueUpTo(uevent, "HID_NAME", false, "HID_PHYS");
}

std::optional<std::string> UeventHidPhys(std::string_view uevent) {
  return ValueUpTo(uevent, "HID_PHYS", true, "HID_UNIQ");
}

std::optional<std::string> UeventHidUniq(std::string_view uevent) {
  return ValueUpTo(uevent, "HID_UNIQ", true, "MODALIAS");
}

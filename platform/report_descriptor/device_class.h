#pragma once

// Whether raw access to a HID device gives away more than a bench test needs:
// a keyboard's or keypad's node carries every keystroke, and a security key's
// node is the key itself. Decided from the report descriptor alone -- bytes
// from the device, so untrusted -- with the same guarantees as the parser:
// no read outside the span, linear time, no allocation.

#include <cstdint>
#include <span>

enum class HidDeviceClass {
  Ordinary,     // no top-level collection below is sensitive
  Keyboard,     // Generic Desktop Keyboard (0x06) or Keypad (0x07)
  SecurityKey,  // a collection on the FIDO Alliance page (0xF1D0)
  Unreadable,   // the descriptor does not parse: nothing can be said of it
};

inline constexpr std::uint16_t GenericDesktopPage = 0x01;
inline constexpr std::uint16_t KeyboardUsage = 0x06;
inline constexpr std::uint16_t KeypadUsage = 0x07;
inline constexpr std::uint16_t FidoAlliancePage = 0xF1D0;

// Looks at every usage declared for a top-level collection (a usage range
// counts with each usage in it), not only the first collection's, so a
// keyboard behind a vendor collection is still a keyboard. A keyboard wins
// over a security key when a device is both.
HidDeviceClass ClassifyReportDescriptor(std::span<const std::uint8_t> descriptor);

// True for the classes that are not granted without being asked twice.
inline bool IsSensitive(HidDeviceClass deviceClass) {
  return deviceClass != HidDeviceClass::Ordinary;
}

// "ordinary", "keyboard", "security-key", "unreadable": the names udev
// rules and the command line use.
const char* HidDeviceClassName(HidDeviceClass deviceClass);

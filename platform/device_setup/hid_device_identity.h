// What the kernel's device tree says of a HID device, read so that the
// device cannot forge it.
//
// The kernel names a HID device directory BBBB:VVVV:PPPP.NNNN from the bus
// and the IDs it was registered with: no text of the device's own is in it.
// The uevent file beside it is another matter: the kernel prints
//   DRIVER=..., HID_ID=, HID_NAME=, HID_PHYS=, HID_UNIQ=, MODALIAS=
// in that order, each value as it is, and the name, the physical path and
// the unique name are the device's own text: a name holding a newline can
// add a line that reads like any key. So the IDs are never taken from
// uevent, and the three texts are cut by the kernel's fixed order: the name
// runs from the first HID_NAME line to the last HID_PHYS line, the physical
// path from the last HID_PHYS line to the last HID_UNIQ line, the unique
// name from the last HID_UNIQ line to the last MODALIAS line. Lines that a
// name adds come before the kernel's own HID_PHYS, HID_UNIQ and MODALIAS
// lines, so they end up inside the name and never in another value. (Only
// a device's physical path or unique name could blur into its own
// neighbour's text: both are its own claims anyway.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct HidDeviceIds {
  std::uint32_t bus = 0;  // BUS_USB, BUS_BLUETOOTH, ...
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
};

// The IDs in a HID device directory's name, "0003:046D:C52B.0004", or
// nullopt for a name of another form.
std::optional<HidDeviceIds> HidDeviceNameIds(std::string_view deviceName);

// The device's name (HID_NAME) in a HID device's uevent text, newlines and
// all; nullopt when the text has no such line.
std::optional<std::string> UeventHidName(std::string_view uevent);

// The device's physical path (HID_PHYS: "usb-0000:00:14.0-1/input0"),
// nullopt when the text has no such line.
std::optional<std::string> UeventHidPhys(std::string_view uevent);

// The device's unique name (HID_UNIQ: a Bluetooth device's address, a
// serial number), nullopt when the text has no such line.
std::optional<std::string> UeventHidUniq(std::string_view uevent);

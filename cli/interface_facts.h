// What the system tells of a HID interface beside the HID class library's
// answers: its bus and its USB interface number. Linux reads them from the
// device tree, Windows from the path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct InterfaceFacts {
  // "usb", "bluetooth", "i2c", "spi", "virtual", "host" or "other"; nullopt
  // where the system does not say.
  std::optional<std::string> bus;
  // The kernel's number for the bus (BUS_USB, ...), where the system has one.
  std::optional<std::uint32_t> busNumber;
  std::optional<unsigned> interfaceNumber;  // USB's bInterfaceNumber
};

InterfaceFacts ReadInterfaceFacts(const std::string& path);

// A device path of Windows' HID class, read as Windows writes it:
// \\?\hid#vid_046d&pid_c52b&mi_01#... is a USB interface (here 1), one with
// the Bluetooth HID service's GUID (00001124-..., or 00001812-... for
// Bluetooth LE) is a Bluetooth device. A file of its own, not of the Windows
// build's, so that its tests run everywhere.
InterfaceFacts WindowsPathFacts(const std::string& path);

// "USB", "Bluetooth", "I2C", ... for people.
std::string BusText(const std::string& bus);

// The device-description file: what each virtual HID device is and how it
// behaves, read from JSON before anything is mounted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vbench {

enum class Bus { Usb, Bluetooth, I2c, Virtual };

// How a device answers HIDIOCSFEATURE/HIDIOCGFEATURE.
enum class FeatureAnswer { Accept, Stall, Gone };

struct DeviceDescription {
  int node = 0;  // the N of hidrawN
  Bus bus = Bus::Usb;
  // A USB device directory above the HID device, with idVendor and the
  // strings. A device created through /dev/uhid has none, whatever its bus.
  bool usbParent = true;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t version = 0;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::vector<std::uint8_t> reportDescriptor;
  FeatureAnswer featureReports = FeatureAnswer::Accept;
  bool openDenied = false;
};

// Largest report descriptor the kernel keeps (HID_MAX_DESCRIPTOR_SIZE).
inline constexpr std::size_t MaxReportDescriptorSize = 4096;
// hidraw minors stop below this (HIDRAW_MAX_DEVICES).
inline constexpr int MaxNode = 63;

// Reads a top-level JSON array of device objects. Throws std::runtime_error
// naming the device and the field at fault.
std::vector<DeviceDescription> ParseDeviceDescriptions(const std::string& jsonText);

// The kernel's bus numbers (BUS_USB, ...), as HID_ID and HIDIOCGRAWINFO give them.
std::uint32_t BusNumber(Bus bus);
// "usb", "bluetooth", ... as in the description file.
const char* BusName(Bus bus);

}  // namespace vbench

// The device-description file: what each virtual HID device is and how it
// behaves, read from JSON before anything is mounted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vbench {

// The kernel's bus numbers (BUS_USB, ...): the four the bench lays out as
// such, by name; a device on any other bus (SPI, Intel's ISH, ...) keeps its
// number, and is laid out as a virtual one.
enum class Bus : std::uint16_t { Usb = 0x03, Bluetooth = 0x05, Virtual = 0x06, I2c = 0x18 };

// How a device answers HIDIOCSFEATURE/HIDIOCGFEATURE.
enum class FeatureAnswer { Accept, Stall, Gone };

// One report of the device's scripted input: sent `delayMs` and `delayUs`
// after the one before it (the first: after the device is opened), as the
// device sends it. The microseconds keep a recording's timing finer than a
// millisecond.
struct InputReport {
  std::uint32_t delayMs = 0;
  std::vector<std::uint8_t>
      bytes;                  // report ID first only when the device numbers its input reports
  std::uint32_t delayUs = 0;  // 0 to 999, added to delayMs
  bool operator==(const InputReport&) const = default;
};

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
  // The serial number: the USB device's `serial` attribute, and HID_UNIQ.
  std::optional<std::string> serial;
  std::vector<std::uint8_t> reportDescriptor;
  FeatureAnswer featureReports = FeatureAnswer::Accept;
  // What HIDIOCGFEATURE answers for a report ID the device has received no
  // report with (as recorded): ID byte first, 0 for a device without IDs.
  std::vector<std::vector<std::uint8_t>> featureReportAnswers;
  bool openDenied = false;
  // The reports the device sends while it is open, in order; again from the
  // first after the last one when loopInputReports is set.
  std::vector<InputReport> inputReports;
  bool loopInputReports = false;
  // Whether its input reports start with a report ID, as the descriptor
  // says (the kernel's "numbered" input reports).
  bool numberedInputReports = false;
};

// Largest report descriptor the kernel keeps (HID_MAX_DESCRIPTOR_SIZE).
inline constexpr std::size_t MaxReportDescriptorSize = 4096;
// Largest report that a uhid device can send or receive (UHID_DATA_MAX); the
// same bound serves the virtual bench, so that one description suits both.
inline constexpr std::size_t MaxReportSize = 4096;
// Longest delay between two input reports: a day, in milliseconds.
inline constexpr std::uint32_t MaxInputReportDelayMs = 24 * 60 * 60 * 1000;
// hidraw minors stop below this (HIDRAW_MAX_DEVICES).
inline constexpr int MaxNode = 63;

// The description format's version, written in every file this system
// writes; a file without one is read as this version.
inline constexpr int DescriptionFormatVersion = 1;

// Reads a top-level JSON array of device objects, or an object
// {"version": 1, "devices": [...]}. Throws std::runtime_error
// naming the device and the field at fault.
std::vector<DeviceDescription> ParseDeviceDescriptions(const std::string& jsonText);

// The kernel's bus number, as HID_ID and HIDIOCGRAWINFO give it.
std::uint32_t BusNumber(Bus bus);
// "usb", "bluetooth", "i2c", "virtual", else the number, as "0x001C": as in
// the description file.
std::string BusName(Bus bus);

}  // namespace vbench

// A GoogleTest fixture for tests that run inside the kernel bench
// (tools/kernel_bench/kernel-bench.sh): it binds the HID class library and
// creates devices through /dev/uhid, which the kernel serves itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "platform/win32/win32.h"
#include "tests/support/device_descriptors.h"
#include "tools/kernel_bench/uhid_device.h"

// Three devices created through /dev/uhid, none with a USB device above it:
// one on bus USB that accepts feature reports, one on Bluetooth that stalls
// them, one on I2C with a 4096-byte descriptor.
std::string UhidDevicesJson();

// What QEMU's emulated USB HID devices are, as the kernel bench plugs them in.
// The keyboard and the Wacom tablet take every feature report; the others stall
// the request, as a USB device without such a report does.
struct QemuUsbDevice {
  const char* hidName;  // HID_NAME in the HID device's uevent
  const char* product;  // the USB device's product string
  USHORT input, output, feature;
  bool acceptsFeatureReports;
};
inline constexpr QemuUsbDevice QemuUsbDevices[] = {
    {"QEMU QEMU USB Keyboard", "QEMU USB Keyboard", 9, 2, 0, true},
    {"QEMU QEMU USB Mouse", "QEMU USB Mouse", 5, 0, 0, false},
    {"QEMU QEMU USB Tablet", "QEMU USB Tablet", 7, 0, 0, false},
    {"QEMU Wacom PenPartner", "Wacom PenPartner", 8, 0, 2, true},
};

class KernelBenchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the devices of a devices file, in order; empty with a failure
  // recorded if the kernel refuses one.
  std::vector<std::unique_ptr<kbench::UhidDevice>> CreateDevices(const std::string& json);

  // Opens /dev/NAME as the search does; the fixture closes it.
  HANDLE Open(const std::string& nodeName);
  // The node of QEMU's device with this HID name, or "".
  static std::string QemuNode(const char* hidName);

  // A string query as the search makes it: 1000 units zeroed, 500 bytes.
  static std::optional<std::u16string> DeviceString(PHidD_GetProductString query, HANDLE handle);

  std::vector<HANDLE> handles_;
};

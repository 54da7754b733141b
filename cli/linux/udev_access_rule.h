// The udev rules that hidbench-cli allow writes: one file per device, which
// adds access to that device's hidraw nodes -- the uaccess tag for the user
// at the seat, or an ACL for a group -- and never sets GROUP= or MODE=, so a
// group or mode that another rule gave a node stays as it was.
//
// Every value written into a rule is one we checked to be plain (hex IDs,
// a serial, a group name or a program path made of safe characters): udev
// reads quotes, globs, '%' and '$' in a value as syntax, and a device
// chooses its own serial.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* SystemUdevRulesDir = "/etc/udev/rules.d";
// What every file we write starts with: how purge and revoke know ours.
inline constexpr const char* AccessRuleMarker = "# Written by hidbench-cli";
inline constexpr const char* StationRuleFile = "70-hidbench-station.rules";
inline constexpr const char* StationGroup = "hidbench";
inline constexpr const char* SetfaclProgram = "/usr/bin/setfacl";

struct AccessRuleDevice {
  std::uint32_t bus = 0;  // BUS_USB: matched on the USB device; else on the HID device
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string serial;  // the USB device's serial; used only when IsPlainRuleValue
};

struct AccessRuleRequest {
  AccessRuleDevice device;
  std::string group;            // empty: the user at the seat (uaccess)
  bool allowSensitive = false;  // leave out the class check
  std::string classHelper;      // absolute path of hidbench-hid-class
};

// [A-Za-z0-9._-], 1 to 64 characters: nothing udev reads as syntax.
bool IsPlainRuleValue(std::string_view value);
// A POSIX group name: [a-z_][a-z0-9_-]*, at most 32 characters.
bool IsPlainGroupName(std::string_view name);
// An absolute path of [A-Za-z0-9/._+-], without "..".
bool IsPlainProgramPath(std::string_view path);

// 70-hidbench-allow-usb-046d-c31c[-SERIAL].rules, or
// 70-hidbench-allow-bus0005-045e-0916.rules off USB. Numbered before 73,
// where systemd turns the uaccess tag into access.
std::string AccessRuleFileName(const AccessRuleDevice& device);
// Whether fileName is one that AccessRuleFileName gives for these IDs, on
// any bus and with any serial. The whole name is read field by field: the
// IDs are the ones after the bus, never hex that a serial happens to hold.
bool IsAccessRuleFileFor(std::string_view fileName, std::uint16_t vendorId,
                         std::uint16_t productId);

// The rule file's text, or nullopt with `error` set when a value it would
// name is not plain. Unless allowSensitive, the grant depends on the node's
// class as hidbench-hid-class reports it ("ordinary") and on systemd not
// having tagged it a security token: another interface of the same device
// that is a keyboard gets nothing.
std::optional<std::string> AccessRuleText(const AccessRuleRequest& request, std::string& error);

// The station-wide rule: every hidraw node of class "ordinary", not a
// security token, gets an ACL for `group`.
std::optional<std::string> StationRuleText(const std::string& group, const std::string& classHelper,
                                           std::string& error);

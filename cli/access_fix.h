// The fix for a hidraw node that this user cannot open: the package's group
// when its udev rule is installed, else a udev rule of the device's own that
// tags it for the user at the machine's seat (uaccess).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/hidraw_node_facts.h"

inline constexpr const char* PackageGroup = "hidbench";
inline constexpr const char* PackageRuleName = "70-hidbench.rules";

struct AccessContext {
  std::optional<std::string> packageRule;  // the installed rule file, if any
  std::string userName;
  bool inGroupDatabase = false;  // the user is a member of PackageGroup
  bool inSession = false;        // ... and this process has the group already
  std::string sysfsRoot;
};

// The package's rule where the system keeps installed rules, or where an
// administrator puts one; nullopt when it is in neither place.
std::optional<std::string> FindPackageRule();

// What this process knows of the user and the package's group.
AccessContext CurrentAccessContext(const std::string& sysfsRoot);

// The per-device rule: matched on the USB device's IDs (ATTRS) for a USB
// device, else on the HID device's name (KERNELS), which carries its bus and IDs.
std::string UaccessRule(const HidrawNodeFacts& facts);
// /etc/udev/rules.d/70-hidbench-VVVV-PPPP.rules: numbered before 73, where
// systemd turns the uaccess tag into access.
std::string UaccessRuleFile(const HidrawNodeFacts& facts);

// The lines to show, already indented, commands on lines of their own.
std::vector<std::string> AccessFix(const HidrawNodeFacts& facts, const AccessContext& context);

// What decides whether hidbench-cli allow may grant a hidraw node, read
// without opening it (the user asking usually cannot): the class of its
// report descriptor, which sysfs shows to everyone, and whether systemd
// tagged it a security token. Also the USB serial that a rule can match.
#pragma once

#include <string>

#include "cli/linux/hidraw_node_facts.h"
#include "platform/report_descriptor/device_class.h"

struct NodeClass {
  HidDeviceClass deviceClass = HidDeviceClass::Unreadable;
  bool securityToken = false;  // udev's ID_SECURITY_TOKEN=1 (systemd's fido_id)
  std::string usbSerial;       // as the device gave it; empty off USB or without one
  bool Sensitive() const { return IsSensitive(deviceClass) || securityToken; }
};

NodeClass ReadNodeClass(const HidrawNodeFacts& facts, const std::string& sysfsRoot);

// "a keyboard or keypad", "a security key", ... for messages.
std::string SensitiveWhat(const NodeClass& nodeClass);

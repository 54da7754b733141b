#include "cli/linux/node_class.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <fstream>

#include "platform/udev_class/udev_class_properties.h"

namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// udev's database entry for the node names the properties its rules set.
bool TaggedSecurityToken(const HidrawNodeFacts& facts, const std::string& sysfsRoot) {
  // Only the machine's own udev knows the machine's own nodes.
  if (sysfsRoot != "/sys") return false;
  const std::string numbers = FirstLine(facts.classEntry + "/dev");
  if (numbers.empty()) return false;
  std::ifstream database("/run/udev/data/c" + numbers);
  for (std::string line; std::getline(database, line);)
    if (line == "E:ID_SECURITY_TOKEN=1") return true;
  return false;
}

// The USB device is the first directory above the HID device with an
// idVendor; its serial, if any, is beside it.
std::string UsbSerial(const HidrawNodeFacts& facts) {
  std::string folder = facts.classEntry + "/device";
  for (int up = 0; up < 4; ++up) {
    folder += "/..";
    if (access((folder + "/idVendor").c_str(), F_OK) == 0) return FirstLine(folder + "/serial");
  }
  return {};
}

}  // namespace

NodeClass ReadNodeClass(const HidrawNodeFacts& facts, const std::string& sysfsRoot) {
  NodeClass nodeClass;
  const int fd = open((facts.classEntry + "/device/report_descriptor").c_str(),
                      O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    nodeClass.deviceClass = ReadDeviceClass(fd);
    close(fd);
  }
  nodeClass.securityToken = TaggedSecurityToken(facts, sysfsRoot);
  if (facts.bus == BUS_USB) nodeClass.usbSerial = UsbSerial(facts);
  return nodeClass;
}

std::string SensitiveWhat(const NodeClass& nodeClass) {
  switch (nodeClass.deviceClass) {
    case HidDeviceClass::Keyboard:
      return "a keyboard or keypad";
    case HidDeviceClass::SecurityKey:
      return "a security key";
    case HidDeviceClass::Unreadable:
      return "a device whose report descriptor cannot be read";
    case HidDeviceClass::Ordinary:
      break;
  }
  return nodeClass.securityToken ? "a security token (so tagged by systemd)" : "an ordinary device";
}

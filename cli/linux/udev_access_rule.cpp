/*
 * Turns a device's bus, IDs and serial, and the choice of seat or group, into a udev rule's text
 * and file name, and recognises such a name again. Both text builders check their values through
 * CheckGrantValues, then take the grant from GrantLines. One serial test decides both the file
 * name and the match, so a USB device whose serial fails it gets a rule for its vendor and product
 * IDs alone. Nothing here touches the disk.
 */
#include "cli/linux/udev_access_rule.h"

#include <linux/input.h>

#include <cstdio>

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The case matters because udev compares it: sysfs writes a USB device's IDs in lower case, but a
// HID device's name in upper case. 0x46D gives 046d or 046D.
std::string Hex4(std::uint16_t value, bool upper) {
  char text[8];
  std::snprintf(text, sizeof text, upper ? "%04X" : "%04x", value);
  return text;
}

// The grant itself, for the seat or for a group; and the class check that
// comes before it unless the operator asked for a sensitive device.
std::string GrantLines(const std::string& group, const std::string& classHelper, bool checkClass) {
  // udev replaces $devnode with the node's path when the rule runs.
  const std::string grant =
      group.empty() ? "TAG+=\"uaccess\""
                    : "RUN+=\"" + std::string(SetfaclProgram) + " -m g:" + group + ":rw $devnode\"";
  if (!checkClass) return grant + "\n";
  // %S%p is the node's full sysfs path. The import must come first, since it turns what the helper
  // prints into the properties the next line tests. The grant shares that line with both tests, so
  // it is made only if both hold; a helper that fails or prints no class leaves the property unset
  // and nothing is granted.
  return "IMPORT{program}=\"" + classHelper + " %S%p\"\n" +
         "ENV{HIDBENCH_HID_CLASS}==\"ordinary\", ENV{ID_SECURITY_TOKEN}!=\"1\", " + grant + "\n";
}

// An empty group passes, as it means the seat; the helper's path is checked only when the rule
// will name it.
bool CheckGrantValues(const std::string& group, const std::string& classHelper, bool checkClass,
                      std::string& error) {
  if (!group.empty() && !IsPlainGroupName(group)) {
    error = "not a group name: only a-z, 0-9, '_' and '-'";
    return false;
  }
  if (checkClass && !IsPlainProgramPath(classHelper)) {
    error = "the class helper's path cannot be named in a udev rule: " + classHelper;
    return false;
  }
  return true;
}

std::string AccessRuleIdsPart(std::uint16_t vendorId, std::uint16_t productId) {
  return "-" + Hex4(vendorId, false) + "-" + Hex4(productId, false);
}

// Lower case only, as file names are written: 0005 passes, 000A does not.
bool IsLowerHex4(std::string_view text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

bool IsPlainRuleValue(std::string_view value) {
  // Refusing the empty string also means that a device without a serial adds no suffix to the file
  // name and no serial to the match.
  if (value.empty() || value.size() > 64) return false;
  for (char c : value)
    if (!IsAsciiAlnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

bool IsPlainGroupName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  // A digit cannot come first, so setfacl cannot take the name for a numeric group ID.
  if (!(name[0] >= 'a' && name[0] <= 'z') && name[0] != '_') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

bool IsPlainProgramPath(std::string_view path) {
  // This also refuses a name that merely begins with two dots, such as /opt/..tool, while
  // /opt/a..b passes.
  if (!path.starts_with('/') || path.find("/..") != std::string_view::npos) return false;
  for (char c : path)
    if (!IsAsciiAlnum(c) && c != '/' && c != '.' && c != '_' && c != '+' && c != '-') return false;
  return true;
}

std::string AccessRuleFileName(const AccessRuleDevice& device) {
  const std::string bus =
      device.bus == BUS_USB ? "usb" : "bus" + Hex4(static_cast<std::uint16_t>(device.bus), false);
  std::string name =
      "70-hidbench-allow-" + bus + AccessRuleIdsPart(device.vendorId, device.productId);
  if (device.bus == BUS_USB && IsPlainRuleValue(device.serial)) name += "-" + device.serial;
  return name + ".rules";
}

bool IsAccessRuleFileFor(std::string_view fileName, std::uint16_t vendorId,
                         std::uint16_t productId) {
  constexpr std::string_view Prefix = "70-hidbench-allow-", Suffix = ".rules";
  if (!fileName.starts_with(Prefix) || !fileName.ends_with(Suffix)) return false;
  // The prefix holds no dot, so prefix and suffix cannot overlap, and both cuts stay within the
  // name. For 70-hidbench-allow-usb-046d-c31c-AB1.rules, rest is usb-046d-c31c-AB1, then
  // -046d-c31c-AB1 after the bus and -AB1 after the IDs.
  std::string_view rest = fileName.substr(Prefix.size());
  rest.remove_suffix(Suffix.size());
  // usb-VVVV-PPPP[-SERIAL] or busBBBB-VVVV-PPPP.
  const bool usb = rest.starts_with("usb");
  if (usb) {
    rest.remove_prefix(3);
  } else if (rest.starts_with("bus") && IsLowerHex4(rest.substr(3, 4))) {
    rest.remove_prefix(7);
  } else {
    return false;
  }
  const std::string ids = AccessRuleIdsPart(vendorId, productId);
  if (!rest.starts_with(ids)) return false;
  rest.remove_prefix(ids.size());
  // Only a USB name may go on after the IDs. A dash with nothing behind it is refused, because an
  // empty serial is not plain.
  return rest.empty() || (usb && rest.starts_with('-') && IsPlainRuleValue(rest.substr(1)));
}

std::optional<std::string> AccessRuleText(const AccessRuleRequest& request, std::string& error) {
  if (!CheckGrantValues(request.group, request.classHelper, !request.allowSensitive, error))
    return std::nullopt;
  const AccessRuleDevice& device = request.device;
  // The bus is written as four hex digits; without this check the cast below would turn 0x10003
  // into bus 0003.
  if (device.bus > 0xFFFF) {
    error = "bus " + std::to_string(device.bus) + " is not a HID bus";
    return std::nullopt;
  }
  std::string match;
  if (device.bus == BUS_USB) {
    // udev wants all these keys to match on one and the same parent, so the IDs and the serial
    // cannot come from two different devices in the chain, such as a hub and the keyboard on it.
    match = "SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"" + Hex4(device.vendorId, false) +
            "\", ATTRS{idProduct}==\"" + Hex4(device.productId, false) + "\"";
    if (IsPlainRuleValue(device.serial)) match += ", ATTRS{serial}==\"" + device.serial + "\"";
  } else {
    // The HID device's name is BUS:VENDOR:PRODUCT.INSTANCE; the instance
    // changes with every connection.
    match = "SUBSYSTEMS==\"hid\", KERNELS==\"" +
            Hex4(static_cast<std::uint16_t>(device.bus), true) + ":" + Hex4(device.vendorId, true) +
            ":" + Hex4(device.productId, true) + ".*\"";
  }
  const std::string what =
      request.group.empty() ? "the user at this machine's seat" : "the group " + request.group;
  // The match line jumps over the GOTO after it to the device label; a node that does not match
  // falls through to that GOTO and leaves. The grant can thus take several lines without repeating
  // the match.
  return std::string(AccessRuleMarker) + " allow: access for " + what + " to one device.\n" +
         (request.allowSensitive
              ? "# Asked with --allow-sensitive: every interface of it, keyboards included.\n"
              : "# Only its interfaces that are neither keyboards nor security keys.\n") +
         "ACTION==\"remove\", GOTO=\"hidbench_allow_end\"\n"
         "SUBSYSTEM!=\"hidraw\", GOTO=\"hidbench_allow_end\"\n" +
         match + ", GOTO=\"hidbench_allow_device\"\n" +
         "GOTO=\"hidbench_allow_end\"\n"
         "LABEL=\"hidbench_allow_device\"\n" +
         GrantLines(request.group, request.classHelper, !request.allowSensitive) +
         "LABEL=\"hidbench_allow_end\"\n";
}

std::optional<std::string> StationRuleText(const std::string& group, const std::string& classHelper,
                                           std::string& error) {
  // GrantLines would read an empty group as the seat, so it is refused here.
  if (group.empty()) {
    error = "the station rule needs a group";
    return std::nullopt;
  }
  if (!CheckGrantValues(group, classHelper, true, error)) return std::nullopt;
  // No device is matched, so every hidraw node that is added or changed reaches the grant, and the
  // class check alone decides.
  return std::string(AccessRuleMarker) + " allow --station: the group " + group +
         " may open every\n"
         "# hidraw node that is neither a keyboard nor a security key.\n"
         "ACTION==\"remove\", GOTO=\"hidbench_station_end\"\n"
         "SUBSYSTEM!=\"hidraw\", GOTO=\"hidbench_station_end\"\n" +
         GrantLines(group, classHelper, true) + "LABEL=\"hidbench_station_end\"\n";
}

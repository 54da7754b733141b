/*
 * Works out why a user may lack access to a hidraw node and writes the advice as lines of text; it
 * runs none of the commands itself. CurrentAccessContext gathers the facts about the user and the
 * installed rule, and AccessFix picks the advice from them. With the package's rule installed, the
 * advice is about group membership or applying the rule; without it, a uaccess rule for the one
 * device is composed.
 */
#include "cli/access_fix.h"

#include <grp.h>
#include <linux/input.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Pads with zeros to the lower-case form sysfs uses for USB IDs, which the rule compares as text:
// 0x1 gives 0001.
std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// Replays the add event for this one node, so that the rules run on it again without unplugging
// the device.
std::string TriggerCommand(const HidrawNodeFacts& facts) {
  return "sudo udevadm trigger --action=add " + facts.classEntry;
}

}  // namespace

std::optional<std::string> FindPackageRule() {
  for (const char* folder : {"/usr/lib/udev/rules.d/", "/etc/udev/rules.d/"}) {
    const std::string path = folder + std::string(PackageRuleName);
    if (access(path.c_str(), F_OK) == 0) return path;
  }
  return std::nullopt;
}

// Tells membership in the group database from membership in this login, since a process keeps the
// groups it was started with when the database changes.
AccessContext CurrentAccessContext(const std::string& sysfsRoot) {
  AccessContext context;
  context.packageRule = FindPackageRule();
  context.sysfsRoot = sysfsRoot;
  const passwd* user = getpwuid(getuid());
  context.userName = user != nullptr ? user->pw_name : std::to_string(getuid());
  const group* packageGroup = getgrnam(PackageGroup);
  if (packageGroup == nullptr) return context;
  const gid_t gid = packageGroup->gr_gid;
  // A user's primary group is recorded in the passwd entry and need not be listed among the
  // group's members, so both places are checked.
  context.inGroupDatabase = user != nullptr && user->pw_gid == gid;
  for (char** member = packageGroup->gr_mem; member != nullptr && *member != nullptr; ++member)
    if (context.userName == *member) context.inGroupDatabase = true;
  gid_t groups[256];
  const int count = getgroups(256, groups);
  // getgroups may leave out the effective group, so that one is compared separately.
  context.inSession = getegid() == gid;
  for (int i = 0; i < count; ++i)
    if (groups[i] == gid) context.inSession = true;
  return context;
}

std::string UaccessRule(const HidrawNodeFacts& facts) {
  if (facts.bus == BUS_USB && facts.vendorId && facts.productId) {
    return "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + Hex4(*facts.vendorId) +
           "\", ATTRS{idProduct}==\"" + Hex4(*facts.productId) + "\", TAG+=\"uaccess\"";
  }
  // The HID device's name is BUS:VENDOR:PRODUCT.INSTANCE; the instance
  // changes with every connection.
  const std::string name = facts.hidDeviceName.substr(0, facts.hidDeviceName.rfind('.'));
  // For 0005:1209:0001.0003 the rule matches 0005:1209:0001.*, which still holds after the device
  // reconnects. A name without a dot is kept whole.
  return "SUBSYSTEM==\"hidraw\", KERNELS==\"" + name + ".*\", TAG+=\"uaccess\"";
}

// The prefix 70 sorts the file ahead of systemd's 73-seat-late.rules, which acts on the uaccess
// tag. A missing ID is written as 0000.
std::string UaccessRuleFile(const HidrawNodeFacts& facts) {
  return "/etc/udev/rules.d/70-hidbench-" + Hex4(facts.vendorId.value_or(0)) + "-" +
         Hex4(facts.productId.value_or(0)) + ".rules";
}

std::vector<std::string> AccessFix(const HidrawNodeFacts& facts, const AccessContext& context) {
  std::vector<std::string> lines;
  if (context.packageRule) {
    const std::string group = PackageGroup;
    // The order matters: someone not in the database must join first, someone who joined after
    // logging in needs a new session, and only when both hold is the node itself left to update.
    if (!context.inGroupDatabase) {
      lines.push_back("  fix: " + *context.packageRule + " gives the group " + group);
      lines.push_back("       access to hidraw nodes; join it, then log in again:");
      lines.push_back("    sudo usermod -aG " + group + " " + context.userName);
    } else if (!context.inSession) {
      lines.push_back("  fix: you are in the group " + group + ", but this login is not yet;");
      lines.push_back("       log in again, or start a shell that is:");
      lines.push_back("    newgrp " + group);
    } else {
      lines.push_back("  fix: the rule " + *context.packageRule);
      lines.push_back("       has not reached this node yet; apply it:");
      lines.push_back("    " + TriggerCommand(facts));
    }
    return lines;
  }
  // Without a device name or a full pair of IDs, a rule would have nothing to match this device
  // by.
  if (facts.hidDeviceName.empty() && !(facts.vendorId && facts.productId)) {
    lines.push_back("  fix: the device's IDs cannot be read from " + facts.classEntry +
                    "/device/uevent,");
    lines.push_back("       so no rule for it alone can be written here.");
    return lines;
  }
  lines.push_back("  fix: a udev rule that gives the user at this machine's seat access.");
  lines.push_back("       Put this line into " + UaccessRuleFile(facts) + ":");
  lines.push_back("    " + UaccessRule(facts));
  lines.push_back("  then reload the rules and apply them to the device:");
  // Reloading comes before the trigger, so that the replayed event is handled with the new rule.
  lines.push_back("    sudo udevadm control --reload");
  lines.push_back("    " + TriggerCommand(facts));
  lines.push_back("  (uaccess serves local logins only; for SSH logins add MODE=\"0660\",");
  lines.push_back("  GROUP=\"plugdev\" to the rule and join the group plugdev)");
  return lines;
}

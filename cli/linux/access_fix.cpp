/*
 * Works out why a user cannot open a hidraw node and words the remedy. CurrentAccessContext
 * collects the user's name, the group membership and the installed rule; AccessFix combines that
 * with the node's facts and class. The commands are only returned as text, and nothing is run or
 * changed here.
 */
#include "cli/linux/access_fix.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "cli/linux/udev_access_rule.h"

namespace {

std::string TriggerCommand(const HidrawNodeFacts& facts) {
  return "sudo udevadm trigger --action=change " + facts.classEntry;
}

}  // namespace

std::optional<std::string> FindPackageRule() {
  // The order matters: udev lets a file in /etc replace one of the same name under /usr/lib, so
  // the one in force is found first.
  for (const char* folder : {"/etc/udev/rules.d/", "/usr/lib/udev/rules.d/"}) {
    const std::string path = folder + std::string(StationRuleFile);
    if (access(path.c_str(), F_OK) == 0) return path;
  }
  return std::nullopt;
}

AccessContext CurrentAccessContext(const std::string& sysfsRoot) {
  AccessContext context;
  context.packageRule = FindPackageRule();
  context.sysfsRoot = sysfsRoot;
  const passwd* user = getpwuid(getuid());
  // A user ID without a passwd entry is shown as its number.
  context.userName = user != nullptr ? user->pw_name : std::to_string(getuid());
  const group* packageGroup = getgrnam(StationGroup);
  // Without the group both membership flags stay false.
  if (packageGroup == nullptr) return context;
  const gid_t gid = packageGroup->gr_gid;
  // A user's primary group is recorded in the passwd entry and need not list the user as a member,
  // so it is compared apart from the member list.
  context.inGroupDatabase = user != nullptr && user->pw_gid == gid;
  for (char** member = packageGroup->gr_mem; member != nullptr && *member != nullptr; ++member)
    if (context.userName == *member) context.inGroupDatabase = true;
  gid_t groups[256];
  const int count = getgroups(256, groups);
  // A process keeps the groups it got at login, so a user added since then is in the database but
  // not in the session. The effective group is tested by itself because getgroups may leave it
  // out.
  context.inSession = getegid() == gid;
  for (int i = 0; i < count; ++i)
    if (groups[i] == gid) context.inSession = true;
  return context;
}

std::vector<std::string> AccessFix(const HidrawNodeFacts& facts, const NodeClass& nodeClass,
                                   const AccessContext& context) {
  std::vector<std::string> lines;
  // The station rule does not serve sensitive nodes, so those go on to the advice for a single
  // device even when it is installed.
  if (context.packageRule && !nodeClass.Sensitive()) {
    const std::string group = StationGroup;
    if (!context.inGroupDatabase) {
      lines.push_back("  fix: " + *context.packageRule + " gives the group " + group);
      lines.push_back("       access to devices that are not keyboards or security keys;");
      lines.push_back("       join it, then log in again:");
      lines.push_back("    sudo usermod -aG " + group + " " + context.userName);
    } else if (!context.inSession) {
      lines.push_back("  fix: you are in the group " + group + ", but this login is not yet;");
      lines.push_back("       log in again, or start a shell that is:");
      lines.push_back("    newgrp " + group);
    } else {
      // The user is a member and the session has the group, so what remains is that the rule was
      // not applied to this node; a change event makes udev run its rules on it again.
      lines.push_back("  fix: the rule " + *context.packageRule);
      lines.push_back("       has not reached this node yet; apply it:");
      lines.push_back("    " + TriggerCommand(facts));
    }
    return lines;
  }
  // Tested before sensitivity, because a rule for one device needs both IDs whatever its class.
  if (!(facts.vendorId && facts.productId)) {
    lines.push_back("  fix: the device's IDs cannot be read from the name of " + facts.classEntry +
                    "/device,");
    lines.push_back("       so no rule for it alone can be written here.");
    return lines;
  }
  if (nodeClass.Sensitive()) {
    lines.push_back("  this is " + SensitiveWhat(nodeClass) + ": whoever may open its node reads");
    lines.push_back("  everything it sends (for a keyboard, every keystroke). Leave it closed");
    lines.push_back("  unless testing it is the point; then allow asks for --allow-sensitive:");
    lines.push_back("    hidbench-cli allow --device " + facts.devicePath + " --allow-sensitive");
    return lines;
  }
  lines.push_back("  fix: let the user at this machine's seat open this one device");
  lines.push_back("  (a udev rule of its own; the step that needs root goes through sudo):");
  lines.push_back("    hidbench-cli allow --device " + facts.devicePath);
  return lines;
}

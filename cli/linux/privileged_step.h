// The one step of allow and revoke that needs root: writing or removing rule
// files under /etc/udev/rules.d (and, for the station rule, creating its
// system group), then having udev reload its rules and apply them to the
// node. It is a fixed shell script whose inputs are separate arguments and
// whose rule text comes on standard input, so nothing a device said can
// become a command. Run as it is when this process may write the rules
// folder, else through sudo or pkexec; without either, the commands are
// printed for the operator to run as root.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct PrivilegedStep {
  std::string rulesDir;                  // where the rule files are
  std::string writeFile;                 // a file name to write, or empty
  std::string ruleText;                  // its contents
  std::vector<std::string> removeFiles;  // file names to remove
  std::string createGroup;               // a system group to create if missing
  std::string node;                      // the node's sysfs class entry, or empty: all hidraw
  bool reloadUdev = false;               // the system's rules folder: tell udev
};

// Runs the step and says on `out` what was done; on failure, says why on
// `err` along with the commands to run by hand. Returns true on success.
bool RunPrivilegedStep(const PrivilegedStep& step, std::ostream& out, std::ostream& err);

// The commands an administrator would type for the step.
std::vector<std::string> ManualCommands(const PrivilegedStep& step);

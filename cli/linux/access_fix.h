// The fix for a hidraw node that this user cannot open: the group hidbench
// when the station rule (hidbench-cli allow --station) is installed and the
// device is one it serves, else hidbench-cli allow for that device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/linux/hidraw_node_facts.h"
#include "cli/linux/node_class.h"

struct AccessContext {
  std::optional<std::string> packageRule;  // the installed station rule, if any
  std::string userName;
  bool inGroupDatabase = false;  // the user is a member of PackageGroup
  bool inSession = false;        // ... and this process has the group already
  std::string sysfsRoot;
};

// The station rule where allow --station writes it (or where a system keeps
// installed rules); nullopt when it is in neither place.
std::optional<std::string> FindPackageRule();

// What this process knows of the user and the package's group.
AccessContext CurrentAccessContext(const std::string& sysfsRoot);

// The lines to show, already indented, commands on lines of their own.
std::vector<std::string> AccessFix(const HidrawNodeFacts& facts, const NodeClass& nodeClass,
                                   const AccessContext& context);

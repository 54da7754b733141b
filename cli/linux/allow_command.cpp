// allow and revoke: access to one device's hidraw nodes through a udev rule
// of its own, for the user at the seat or (opt-in) a group, and the
// opt-in station-wide group rule.
#include <grp.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cli/command_runners.h"
#include "cli/device_targets.h"
#include "cli/exit_codes.h"
#include "cli/linux/hidraw_node_facts.h"
#include "cli/linux/node_class.h"
#include "cli/linux/privileged_step.h"
#include "cli/linux/udev_access_rule.h"
#include "platform/device_roots/device_roots.h"
#include "platform/device_setup/hidraw_nodes.h"

namespace {

// Groups with IDs from here up are people's, not the system's.
constexpr gid_t FirstUserGid = 1000;

// One node with everything the commands judge it by. ChooseNodes returns it only with bus, vendor
// and product ID set, which is why its callers dereference them without a test.
struct ChosenNode {
  HidrawNodeFacts facts;
  NodeClass nodeClass;
};

// A variable that is set but empty counts as unset. Callers compare the result with
// SystemUdevRulesDir to decide whether the helper's ownership is tested and what the step's last
// field is.
std::string RulesDir() {
  const char* dir = std::getenv("HIDBENCH_UDEV_RULES_DIR");
  return dir != nullptr && *dir != '\0' ? dir : SystemUdevRulesDir;
}

// Accepts exactly four hex digits, a colon and four more: "046d:c52b" gives 0x046D and 0xC52B.
// "46d:c52b" has only eight characters and gives nullopt, so ChooseNodes hands it to
// ResolveTargets like an index or a path.
std::optional<std::pair<std::uint16_t, std::uint16_t>> ParseIds(const std::string& text) {
  if (text.size() != 9 || text[4] != ':') return std::nullopt;
  std::uint16_t ids[2] = {};
  for (int i = 0; i < 2; ++i) {
    // The second number starts at offset 5, just past the colon.
    const char* begin = text.data() + 5 * i;
    const auto [end, error] = std::from_chars(begin, begin + 4, ids[i], 16);
    // from_chars is content with fewer digits, so the end is compared too: "04g1" stops after two
    // characters and is refused.
    if (error != std::errc{} || end != begin + 4) return std::nullopt;
  }
  return std::make_pair(ids[0], ids[1]);
}

// The nodes --device names: one for an index or a path, every present one
// for VVVV:PPPP.
std::optional<std::vector<ChosenNode>> ChooseNodes(const DeviceQueries& queries,
                                                   const std::string& text, const char* command,
                                                   std::ostream& err, int& exitCode) {
  const std::string sysfs = SysfsRoot();
  std::vector<unsigned> numbers;
  if (const auto ids = ParseIds(text)) {
    // A list that cannot be had is taken as an empty one and ends in the message that no such
    // device is connected.
    for (const unsigned number : ListHidrawNodes(sysfs).value_or(std::vector<unsigned>{})) {
      const HidrawNodeFacts facts = ReadHidrawNodeFacts(sysfs, DevRoot(), number);
      if (facts.vendorId == ids->first && facts.productId == ids->second) numbers.push_back(number);
    }
    if (numbers.empty()) {
      err << "hidbench-cli " << command << ": no device with IDs " << text
          << " is connected; plug it in\n";
      exitCode = ExitNothingToDo;
      return std::nullopt;
    }
  } else {
    const TargetResolution resolution = ResolveTargets(queries, text, false);
    // Set even when a target was found, so callers may use exitCode only when this function
    // returns nullopt.
    exitCode = resolution.exitCode;
    if (resolution.targets.empty()) {
      CommandReport(command, false, err, err).Fail(resolution.errors.front());
      return std::nullopt;
    }
    const std::string& path = resolution.targets.front().path;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken as the
    // node's name.
    const auto number = HidrawNodeNumber(path.substr(path.rfind('/') + 1));
    if (!number) {
      err << "hidbench-cli " << command << ": " << path << " is not a hidraw node\n";
      exitCode = ExitBadUsage;
      return std::nullopt;
    }
    numbers.push_back(*number);
  }
  std::vector<ChosenNode> nodes;
  for (const unsigned number : numbers) {
    ChosenNode node{ReadHidrawNodeFacts(sysfs, DevRoot(), number), {}};
    node.nodeClass = ReadNodeClass(node.facts, sysfs);
    // One node with unreadable IDs fails the whole choice; it is not just left out of the list.
    if (!node.facts.bus || !node.facts.vendorId || !node.facts.productId) {
      err << "hidbench-cli " << command << ": the IDs of " << node.facts.name
          << " cannot be read from the name of its HID device, " << node.facts.classEntry
          << "/device\n";
      exitCode = ExitDeviceFailed;
      return std::nullopt;
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// hidbench-hid-class beside the private libraries, as installed or built.
std::string ClassHelperPath() {
  // /proc/self/exe links to the running program, so the result depends on neither the working
  // directory nor PATH. realpath allocates its result with malloc, hence the free deleter.
  std::unique_ptr<char, decltype(&free)> self(realpath("/proc/self/exe", nullptr), free);
  if (!self) return {};
  const std::string program(self.get());
  const std::string guess = program.substr(0, program.rfind('/')) + "/" +
                            HIDBENCH_PRIVATE_FROM_BIN + "/hidbench-hid-class";
  // This realpath is also the test for existence: it gives null when the file is missing, and the
  // caller gets an empty string. Links are resolved, so the ownership test looks at the real file
  // and its real folder.
  std::unique_ptr<char, decltype(&free)> helper(realpath(guess.c_str(), nullptr), free);
  return helper ? helper.get() : "";
}

// udev runs the helper as root: neither it nor its folder may be anyone
// else's to change.
bool OnlyRootCanChange(const std::string& path) {
  for (const std::string& part : {path, path.substr(0, path.rfind('/'))}) {
    struct stat st {};
    // 022 covers the write bits of group and others: mode 0755 passes, 0775 does not. A path that
    // stat cannot read counts as changeable.
    if (stat(part.c_str(), &st) != 0 || st.st_uid != 0 || (st.st_mode & 022) != 0) return false;
  }
  return true;
}

// Returns the helper's path for the rule text, or nullopt once the reason is on `err`. Both
// callers ask before they build the rule, so a refusal comes before any privileged step.
std::optional<std::string> UsableClassHelper(const std::string& rulesDir, std::ostream& err) {
  const std::string helper = ClassHelperPath();
  if (helper.empty()) {
    err << "hidbench-cli: hidbench-hid-class, which the rule runs to tell keyboards apart, is not "
           "installed beside this program\n";
    return std::nullopt;
  }
  if (rulesDir == SystemUdevRulesDir && !OnlyRootCanChange(helper)) {
    err << "hidbench-cli: udev would run " << helper
        << " as root, but a user other than root can change it; use the installed hidbench-cli\n";
    return std::nullopt;
  }
  return helper;
}

// A group for a grant: it must exist; for the station, it must be a system
// group (or not exist yet: then it is created as one).
bool CheckGroup(const std::string& name, bool mayCreate, std::ostream& err) {
  if (!IsPlainGroupName(name)) {
    err << "hidbench-cli allow: --group " << name << ": not a group name\n";
    return false;
  }
  const group* entry = getgrnam(name.c_str());
  // Only the station may go on without an existing group; a grant for one device needs a group
  // that is already there.
  if (entry == nullptr && !mayCreate) {
    err << "hidbench-cli allow: there is no group " << name << '\n';
    return false;
  }
  // With the bound at 1000, a station group with gid 999 is accepted and one with gid 1000
  // refused. A grant for one device has no such bound, so a group of people may be named there.
  if (entry != nullptr && mayCreate && entry->gr_gid >= FirstUserGid) {
    err << "hidbench-cli allow: the group " << name << " exists and is not a system group (gid "
        << entry->gr_gid << "); it is not taken over\n";
    return false;
  }
  if (access(SetfaclProgram, X_OK) != 0) {
    err << "hidbench-cli allow: a group is given access with " << SetfaclProgram
        << ", which is missing: install the package acl\n";
    return false;
  }
  return true;
}

void Warn(std::ostream& err, const ChosenNode& node) {
  err << "warning: " << node.facts.name << " is " << SensitiveWhat(node.nodeClass) << ".\n"
      << "  Whoever may open its node reads everything it sends, without a window or a prompt:\n"
      << "  for a keyboard, every keystroke typed on it, passwords included; for a security\n"
      << "  key, the key's own conversation with the programs that use it. Any program you\n"
      << "  run gets that access, not only hidbench.\n";
}

// The group, the helper and the rule text are all settled before the first line goes to `out`, and
// the privileged step comes last, so a refusal leaves the system as it was.
int AllowStation(std::ostream& out, std::ostream& err) {
  const std::string dir = RulesDir();
  if (!CheckGroup(StationGroup, true, err)) return ExitDeviceFailed;
  const auto helper = UsableClassHelper(dir, err);
  if (!helper) return ExitNothingToDo;
  std::string error;
  const auto text = StationRuleText(StationGroup, *helper, error);
  if (!text) {
    err << "hidbench-cli allow: " << error << '\n';
    return ExitBadUsage;
  }
  out << "Station mode: members of the group " << StationGroup
      << " may open every HID device that is neither a keyboard nor a security key,\n"
      << "from any login (SSH too). Add an operator with: usermod -aG " << StationGroup
      << " USER\n";
  // RunRevoke uses the same type of step the other way round: it leaves the rule's name and text
  // empty and fills the list of files, which is empty here.
  PrivilegedStep step{dir, StationRuleFile, *text, {}, StationGroup, "", dir == SystemUdevRulesDir};
  return RunPrivilegedStep(step, out, err) ? ExitSuccess : ExitDeviceFailed;
}

}  // namespace

// Goes from choosing nodes to judging their sensitivity, building the rule, printing the plan and
// running the step. Each refusal before the step returns without a change to the system.
int RunAllow(const DeviceQueries& queries, const AllowOptions& options, std::ostream& out,
             std::ostream& err) {
  if (options.station) {
    if (!options.device.empty() || !options.group.empty() || options.allowSensitive) {
      err << "hidbench-cli allow: --station takes no --device, --group or --allow-sensitive\n";
      return ExitBadUsage;
    }
    return AllowStation(out, err);
  }
  if (options.device.empty()) {
    err << "hidbench-cli allow: say which device: --device N, PATH or VVVV:PPPP\n";
    return ExitBadUsage;
  }
  int exitCode = ExitSuccess;
  const auto nodes = ChooseNodes(queries, options.device, "allow", err, exitCode);
  if (!nodes) return exitCode;

  // An index or path names one node; IDs name a model, refused only when
  // every interface of it is sensitive.
  const bool anyOrdinary = std::any_of(
      nodes->begin(), nodes->end(), [](const ChosenNode& n) { return !n.nodeClass.Sensitive(); });
  for (const ChosenNode& node : *nodes) {
    // If a receiver has a mouse and a keyboard interface, anyOrdinary is true and no node is
    // refused here; the keyboard is listed below as "stays refused". If all its interfaces are
    // sensitive, each has to pass the tests that follow.
    if (!node.nodeClass.Sensitive() || anyOrdinary) continue;
    // Tested before the option, so --allow-sensitive does not help when a group is named.
    if (!options.group.empty()) {
      err << "hidbench-cli allow: " << node.facts.name << " is " << SensitiveWhat(node.nodeClass)
          << "; a group is never given access to one\n";
      return ExitDeviceFailed;
    }
    if (!options.allowSensitive) {
      err << "hidbench-cli allow: " << node.facts.name << " is " << SensitiveWhat(node.nodeClass)
          << ": not granted.\n"
          << "  Raw access to its node would let any program you run read what it sends (for a\n"
          << "  keyboard, every keystroke). If you mean it, ask again with --allow-sensitive.\n";
      return ExitDeviceFailed;
    }
    Warn(err, node);
  }

  const ChosenNode& first = nodes->front();
  AccessRuleRequest request;
  // Chosen by IDs, the request carries no serial, as it stands for the model; chosen by index or
  // path, it carries the serial of that node's unit.
  request.device = {*first.facts.bus, *first.facts.vendorId, *first.facts.productId,
                    ParseIds(options.device) ? "" : first.nodeClass.usbSerial};
  request.group = options.group;
  // Not a copy of the option. Without an ordinary node, the loop above lets the code get here only
  // if --allow-sensitive was given; with one, the option changes nothing and the rule still keeps
  // sensitive interfaces out.
  request.allowSensitive = !anyOrdinary;
  const std::string dir = RulesDir();
  if (!request.group.empty() && !CheckGroup(request.group, false, err)) return ExitDeviceFailed;
  // The rule runs the helper to tell sensitive interfaces from ordinary ones, so a request that
  // allows sensitive ones does without it.
  if (!request.allowSensitive) {
    const auto helper = UsableClassHelper(dir, err);
    if (!helper) return ExitNothingToDo;
    request.classHelper = *helper;
  }
  std::string error;
  const auto text = AccessRuleText(request, error);
  if (!text) {
    err << "hidbench-cli allow: " << error << '\n';
    return ExitBadUsage;
  }

  const std::string who = request.group.empty() ? "the user at this machine's seat (uaccess)"
                                                : "the group " + request.group;
  for (const ChosenNode& node : *nodes) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04X:%04X", *node.facts.vendorId, *node.facts.productId);
    out << node.facts.name << "  " << BusName(*node.facts.bus) << " " << ids << "  "
        << SensitiveWhat(node.nodeClass) << ": "
        << (node.nodeClass.Sensitive() && anyOrdinary ? "stays refused" : "granted to " + who)
        << '\n';
  }
  out << "Rule " << dir << "/" << AccessRuleFileName(request.device) << ":\n" << *text;
  PrivilegedStep step{dir,
                      AccessRuleFileName(request.device),
                      *text,
                      {},
                      "",
                      // A node of a tree HIDBENCH_SYSFS points to is no node of udev's.
                      nodes->size() == 1 && SysfsRoot() == "/sys" ? first.facts.classEntry : "",
                      dir == SystemUdevRulesDir};
  if (!RunPrivilegedStep(step, out, err)) return ExitDeviceFailed;
  char ids[16];
  // Lower case here and upper case in the list above are the same to ParseIds, so the printed
  // command works as it stands.
  std::snprintf(ids, sizeof ids, "%04x:%04x", request.device.vendorId, request.device.productId);
  out << "Undo with: hidbench-cli revoke --device " << ids << '\n';
  return ExitSuccess;
}

// Collects the names of candidate rule files, drops those that allow did not write, and passes the
// rest to one privileged step.
int RunRevoke(const DeviceQueries& queries, const RevokeOptions& options, std::ostream& out,
              std::ostream& err) {
  const std::string dir = RulesDir();
  std::vector<std::string> files;
  std::string node;
  if (options.station) {
    if (!options.device.empty()) {
      err << "hidbench-cli revoke: --station takes no --device\n";
      return ExitBadUsage;
    }
    files.push_back(StationRuleFile);
  } else if (options.device.empty()) {
    err << "hidbench-cli revoke: say which device: --device N, PATH or VVVV:PPPP\n";
    return ExitBadUsage;
  } else {
    // IDs are parsed here and not left to ChooseNodes, which insists on a connected device; so a
    // rule can be revoked by VVVV:PPPP after the device is unplugged. An index or a path still
    // needs the device present.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> ids = ParseIds(options.device);
    if (!ids) {
      int exitCode = ExitSuccess;
      const auto nodes = ChooseNodes(queries, options.device, "revoke", err, exitCode);
      if (!nodes) return exitCode;
      ids = {*nodes->front().facts.vendorId, *nodes->front().facts.productId};
      if (SysfsRoot() == "/sys") node = nodes->front().facts.classEntry;
    }
    // Every rule allow wrote for these IDs: any bus, any serial.
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing,
    // and the command ends with nothing to revoke.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      const std::string name = entry.path().filename().string();
      if (IsAccessRuleFileFor(name, ids->first, ids->second)) files.push_back(name);
    }
  }
  // Only files that allow wrote.
  std::erase_if(files, [&](const std::string& name) {
    // The first line must start with the marker. A file that is missing, empty or unreadable fails
    // getline and is dropped as well, which is how a station rule that was never installed leaves
    // the list.
    std::ifstream file(dir + "/" + name);
    std::string line;
    return !std::getline(file, line) || !line.starts_with(AccessRuleMarker);
  });
  // An empty list is a success, so revoking a second time does no harm to a script.
  if (files.empty()) {
    out << "Nothing to revoke: no rule of hidbench-cli allow for "
        << (options.station ? "the station" : options.device) << " in " << dir << '\n';
    return ExitSuccess;
  }
  PrivilegedStep step{dir, "", "", files, "", node, dir == SystemUdevRulesDir};
  if (!RunPrivilegedStep(step, out, err)) return ExitDeviceFailed;
  if (options.station)
    out << "The group " << StationGroup << " stays (its members keep nothing of it now); "
        << "purging the package removes it if hidbench created it.\n";
  return ExitSuccess;
}

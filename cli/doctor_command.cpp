// doctor: why a device cannot be used, in plain words, with the fix.
#include <dlfcn.h>
#include <grp.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "cli/access_fix.h"
#include "cli/commands.h"
#include "cli/error_names.h"
#include "cli/exit_codes.h"
#include "cli/hidraw_node_facts.h"
#include "cli/json_output.h"
#include "cli/terminal_text.h"
#include "platform/device_roots/device_roots.h"
#include "platform/device_setup/hidraw_nodes.h"

namespace {

// Compares the text exactly, so even "/sys/" with a slash at the end counts as pointing away. One
// changed root is enough for the warning.
void Roots(std::ostream& out, const std::string& sysfs, const std::string& dev) {
  if (sysfs == "/sys" && dev == "/dev") {
    out << "Roots: /sys and /dev\n";
    return;
  }
  out << "Roots: HIDBENCH_SYSFS/HIDBENCH_DEV point away from /sys and /dev:\n"
      << "    device tree " << TerminalText(sysfs) << "\n    device nodes " << TerminalText(dev)
      << '\n'
      << "  (they are for tests and demos; unset them to check this machine's devices)\n";
}

// Where the library was loaded from, or why it was not.
bool Library(std::ostream& out, const HidLibraryBinding& library) {
  if (library.Module == nullptr) {
    out << "HID class library: hid.dll (libhid.so) cannot be loaded.\n"
        << "  The loader looks on LD_LIBRARY_PATH, then in ../lib beside the program,\n"
        << "  then in the system's directories. Without it, list, send, get-feature\n"
        << "  and describe cannot work; reinstall hidbench or set LD_LIBRARY_PATH.\n";
    // False does not end the run: RunDoctor notes ExitNothingToDo and still goes on to the nodes.
    return false;
  }
  // The loader's own record tells which file was really loaded. It stays the loader's and is not
  // freed here; when the lookup fails or the name is empty, the line leaves the place out.
  link_map* map = nullptr;
  const bool named = dlinfo(library.Module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
                     map->l_name != nullptr && *map->l_name != '\0';
  out << "HID class library: hid.dll loaded" << (named ? " from " + TerminalText(map->l_name) : "")
      << '\n';
  return true;
}

// Mode bits in the style of ls -l: a character device with mode 0660 gives "crw-rw----".
// Set-user-ID, set-group-ID and sticky bits are not shown, and a type other than character device
// or regular file is "?".
std::string ModeText(mode_t mode) {
  std::string text = S_ISCHR(mode) ? "c" : S_ISREG(mode) ? "-" : "?";
  const char* letters = "rwxrwxrwx";
  // 0400 is octal, the owner's read bit, and each step moves one bit right: bit 4 tests 0020, the
  // group's write, and takes letters[4], 'w'.
  for (int bit = 0; bit < 9; ++bit) text += (mode & (0400 >> bit)) ? letters[bit] : '-';
  return text;
}

// Empty when stat fails; WriteNode then leaves its line out and NodeJson gives null. Names are
// escaped here already, so WriteNode prints the text as it is. An ID without a name in the user or
// group database appears as its number.
std::string NodeOwnership(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  const passwd* owner = getpwuid(st.st_uid);
  const group* group = getgrgid(st.st_gid);
  return ModeText(st.st_mode) + ", owner " +
         (owner != nullptr ? TerminalText(owner->pw_name) : std::to_string(st.st_uid)) +
         ", group " + (group != nullptr ? TerminalText(group->gr_name) : std::to_string(st.st_gid));
}

// Needs both IDs, while an unknown bus counts as 0 and reads "bus 0". IDs are padded to four
// digits: vendor 0x1234 and product 0xAB on USB give "USB 1234:00AB", whose nine ID characters and
// final null fit in ids.
std::string Identity(const HidrawNodeFacts& facts) {
  if (!facts.vendorId || !facts.productId) return "(IDs unknown)";
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04X:%04X", *facts.vendorId, *facts.productId);
  return BusName(facts.bus.value_or(0)) + " " + ids;
}

// One node's check: whether this user can open it for reading and writing,
// and if not, why and what to do.
struct NodeCheck {
  HidrawNodeFacts facts;
  bool opens = false;
  Failure failure;
  std::string ownership;            // mode, owner and group; empty when unknown
  std::vector<std::string> advice;  // indented lines, commands on lines of their own
};

// Tries a real open, since mode bits alone do not settle access (access lists count too). Only a
// failure brings in ownership and advice, so both stay empty for a node that opens.
NodeCheck CheckNode(const DeviceQueries& queries, const HidrawNodeFacts& facts,
                    const AccessContext& context, const std::string& classEntry) {
  NodeCheck check;
  check.facts = facts;
  const Answer<HANDLE> open = queries.Open(facts.devicePath);
  if (open.value) {
    // Only the opening is tested; without this close the run would keep one handle for each node
    // that opens.
    queries.Close(*open.value);
    check.opens = true;
    return check;
  }
  check.failure = open.failure;
  check.ownership = NodeOwnership(facts.devicePath);
  switch (open.failure.code) {
    case EACCES:
    case EPERM:
      check.advice = AccessFix(facts, ReadNodeClass(facts, context.sysfsRoot), context);
      break;
    case ENOENT:
      // The tree lists a device for as long as it is there: one that went
      // after the list was made has no node either, and udev is not at fault.
      if (struct stat entry; stat(classEntry.c_str(), &entry) != 0) {
        check.advice = {"  the device has gone since the list was made; plug it in again"};
        break;
      }
      check.advice = {
          "  the node is missing: udev (or devtmpfs) has not made it; is udev running?"};
      break;
    case ENODEV:
    case ENXIO:
      check.advice = {"  the device has gone; plug it in again"};
      break;
    // Other codes get no advice; WriteNode still shows the system's text for them.
    default:
      break;
  }
  return check;
}

void WriteNode(std::ostream& out, const NodeCheck& check) {
  const HidrawNodeFacts& facts = check.facts;
  out << TerminalText(facts.name) << "  " << TerminalText(facts.devicePath) << "  "
      << Identity(facts) << '\n';
  if (!facts.hidName.empty()) out << "  " << TerminalText(facts.hidName) << '\n';
  if (check.opens) {
    out << "  ok: opens for reading and writing\n";
    return;
  }
  out << "  cannot be opened for reading and writing: "
      << (check.failure.systemText.empty() ? "no reason given" : check.failure.systemText) << '\n';
  if (!check.ownership.empty()) out << "  node: " << check.ownership << '\n';
  for (const std::string& line : check.advice) out << TerminalText(line) << '\n';
}

// Names, paths and advice go in without the TerminalText escaping that WriteNode gives them.
Json NodeJson(const NodeCheck& check) {
  const HidrawNodeFacts& facts = check.facts;
  Json advice = Json::array();
  for (const std::string& line : check.advice) {
    // The indent is layout for the terminal and is cut off. A blank line is handled apart because
    // substr throws when its start is npos.
    const auto start = line.find_first_not_of(' ');
    advice.push_back(start == std::string::npos ? "" : line.substr(start));
  }
  return {{"name", facts.name},
          {"path", facts.devicePath},
          {"vendor_id", Maybe(facts.vendorId)},
          {"product_id", Maybe(facts.productId)},
          {"hid_name", facts.hidName},
          {"opens", check.opens},
          {"error", check.opens ? Json(nullptr) : FailureJson(check.failure)},
          {"node", check.ownership.empty() ? Json(nullptr) : Json(check.ownership)},
          {"advice", std::move(advice)}};
}

// What doctor found before the nodes, for JSON.
struct DoctorJson {
  Json document;
  // Replaces the whole "hidraw" object, so anything more, such as "code" in RunDoctor, must be
  // added after this call.
  void Hidraw(const std::string& state, const std::string& message) {
    document["hidraw"] = {{"state", state}, {"message", message}};
  }
};

}  // namespace

// Works from the outside in: roots, library, the hidraw class, then each node. A class that cannot
// be listed, is missing or is empty ends the run early, and every way out goes through finish.
int RunDoctor(const DeviceQueries& queries, const DoctorOptions& options, std::ostream& realOut) {
  // The human text is written as always; with --json it goes nowhere and the
  // findings are written as one document instead.
  std::ostringstream discarded;
  std::ostream& out = options.json ? discarded : realOut;
  DoctorJson json;
  const std::string sysfs = SysfsRoot();
  const std::string dev = DevRoot();
  Roots(out, sysfs, dev);
  json.document["sysfs_root"] = sysfs;
  json.document["dev_root"] = dev;
  const bool library = Library(out, queries.Library());
  json.document["hid_library"] = library;
  // The code can only get worse from here: WorseExitCode takes the larger number, so with no
  // library (3) a node that will not open (1) leaves it at 3.
  int exitCode = library ? ExitSuccess : ExitNothingToDo;
  // Captures by reference, so the document it writes holds all that was added before that return.
  // A return that went round it would leave a --json run without output.
  const auto finish = [&](int code) {
    if (options.json) WriteJson(realOut, json.document);
    return code;
  };

  const auto nodes = ListHidrawNodes(sysfs);
  // errno still holds the reason ListHidrawNodes failed, so no call that may change it can come
  // between the two. ENOENT is left for the next case, a class directory that does not exist.
  if (!nodes && errno != ENOENT) {
    const std::string why = std::strerror(errno);
    json.Hidraw("unlistable", sysfs + "/class/hidraw cannot be listed: " + why);
    json.document["hidraw"]["code"] = ErrorCodeName(errno);
    out << "hidraw: " << TerminalText(sysfs) << "/class/hidraw cannot be listed: " << why << '\n';
    return finish(WorseExitCode(exitCode, ExitDeviceFailed));
  }
  if (!nodes) {
    json.Hidraw("missing", "this kernel has no hidraw: sudo modprobe hidraw");
    out << "hidraw: " << TerminalText(sysfs)
        << "/class/hidraw does not exist: this kernel has no hidraw\n"
        << "  support (CONFIG_HIDRAW), or the hidraw module is not loaded:\n"
        << "    sudo modprobe hidraw\n";
    return finish(ExitNothingToDo);
  }
  if (nodes->empty()) {
    json.Hidraw("empty", "no HID devices");
    out << "hidraw: no HID devices; " << TerminalText(sysfs) << "/class/hidraw is empty.\n"
        << "  Plug a device in; if it still does not show, see what the kernel says:\n"
        << "    sudo dmesg | grep -i hid\n";
    return finish(ExitNothingToDo);
  }
  json.Hidraw("ok", std::to_string(nodes->size()) + (nodes->size() == 1 ? " node" : " nodes"));
  out << "hidraw: " << nodes->size() << (nodes->size() == 1 ? " node" : " nodes") << " in "
      << TerminalText(sysfs) << "/class/hidraw\n";

  const AccessContext context = CurrentAccessContext(sysfs);
  std::size_t failed = 0;
  json.document["nodes"] = Json::array();
  for (const unsigned number : *nodes) {
    out << '\n';
    const NodeCheck check = CheckNode(queries, ReadHidrawNodeFacts(sysfs, dev, number), context,
                                      HidrawClassEntry(sysfs, number));
    WriteNode(out, check);
    json.document["nodes"].push_back(NodeJson(check));
    if (!check.opens) ++failed;
  }
  json.document["unopened"] = failed;
  out << '\n';
  if (failed == 0) {
    out << "Every device opens for reading and writing.\n";
  } else {
    out << failed << " of " << nodes->size() << " devices cannot be opened.\n";
    exitCode = WorseExitCode(exitCode, ExitDeviceFailed);
  }
  return finish(exitCode);
}

// doctor: why a device cannot be used, in plain words, with the fix.
#include <dlfcn.h>
#include <grp.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/access_fix.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/hidraw_node_facts.h"
#include "cli/terminal_text.h"
#include "platform/device_roots/device_roots.h"
#include "platform/device_setup/hidraw_nodes.h"

namespace {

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
    return false;
  }
  link_map* map = nullptr;
  const bool named = dlinfo(library.Module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
                     map->l_name != nullptr && *map->l_name != '\0';
  out << "HID class library: hid.dll loaded" << (named ? " from " + TerminalText(map->l_name) : "")
      << '\n';
  return true;
}

std::string ModeText(mode_t mode) {
  std::string text = S_ISCHR(mode) ? "c" : S_ISREG(mode) ? "-" : "?";
  const char* letters = "rwxrwxrwx";
  for (int bit = 0; bit < 9; ++bit) text += (mode & (0400 >> bit)) ? letters[bit] : '-';
  return text;
}

std::string NodeOwnership(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  const passwd* owner = getpwuid(st.st_uid);
  const group* group = getgrgid(st.st_gid);
  return ModeText(st.st_mode) + ", owner " +
         (owner != nullptr ? TerminalText(owner->pw_name) : std::to_string(st.st_uid)) +
         ", group " + (group != nullptr ? TerminalText(group->gr_name) : std::to_string(st.st_gid));
}

std::string Identity(const HidrawNodeFacts& facts) {
  if (!facts.vendorId || !facts.productId) return "(IDs unknown)";
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04X:%04X", *facts.vendorId, *facts.productId);
  return BusName(facts.bus.value_or(0)) + " " + ids;
}

// One node: true when this user can open it for reading and writing.
bool CheckNode(std::ostream& out, const DeviceQueries& queries, const HidrawNodeFacts& facts,
               const AccessContext& context, const std::string& classEntry) {
  out << TerminalText(facts.name) << "  " << TerminalText(facts.devicePath) << "  "
      << Identity(facts) << '\n';
  if (!facts.hidName.empty()) out << "  " << TerminalText(facts.hidName) << '\n';
  const Answer<HANDLE> open = queries.Open(facts.devicePath);
  if (open.value) {
    queries.Close(*open.value);
    out << "  ok: opens for reading and writing\n";
    return true;
  }
  out << "  cannot be opened for reading and writing: "
      << (open.failure.systemText.empty() ? "no reason given" : open.failure.systemText) << '\n';
  const std::string ownership = NodeOwnership(facts.devicePath);
  if (!ownership.empty()) out << "  node: " << ownership << '\n';
  switch (open.failure.code) {
    case EACCES:
    case EPERM:
      for (const std::string& line :
           AccessFix(facts, ReadNodeClass(facts, context.sysfsRoot), context))
        out << TerminalText(line) << '\n';
      break;
    case ENOENT:
      // The tree lists a device for as long as it is there: one that went
      // after the list was made has no node either, and udev is not at fault.
      if (struct stat entry; stat(classEntry.c_str(), &entry) != 0) {
        out << "  the device has gone since the list was made; plug it in again\n";
        break;
      }
      out << "  the node is missing: udev (or devtmpfs) has not made it; is udev running?\n";
      break;
    case ENODEV:
    case ENXIO:
      out << "  the device has gone; plug it in again\n";
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

int RunDoctor(const DeviceQueries& queries, std::ostream& out) {
  const std::string sysfs = SysfsRoot();
  const std::string dev = DevRoot();
  Roots(out, sysfs, dev);
  int exitCode = Library(out, queries.Library()) ? ExitSuccess : ExitNothingToDo;

  const auto nodes = ListHidrawNodes(sysfs);
  if (!nodes && errno != ENOENT) {
    out << "hidraw: " << TerminalText(sysfs)
        << "/class/hidraw cannot be listed: " << std::strerror(errno) << '\n';
    return WorseExitCode(exitCode, ExitDeviceFailed);
  }
  if (!nodes) {
    out << "hidraw: " << TerminalText(sysfs)
        << "/class/hidraw does not exist: this kernel has no hidraw\n"
        << "  support (CONFIG_HIDRAW), or the hidraw module is not loaded:\n"
        << "    sudo modprobe hidraw\n";
    return ExitNothingToDo;
  }
  if (nodes->empty()) {
    out << "hidraw: no HID devices; " << TerminalText(sysfs) << "/class/hidraw is empty.\n"
        << "  Plug a device in; if it still does not show, see what the kernel says:\n"
        << "    sudo dmesg | grep -i hid\n";
    return ExitNothingToDo;
  }
  out << "hidraw: " << nodes->size() << (nodes->size() == 1 ? " node" : " nodes") << " in "
      << TerminalText(sysfs) << "/class/hidraw\n";

  const AccessContext context = CurrentAccessContext(sysfs);
  std::size_t failed = 0;
  for (const unsigned number : *nodes) {
    out << '\n';
    if (!CheckNode(out, queries, ReadHidrawNodeFacts(sysfs, dev, number), context,
                   HidrawClassEntry(sysfs, number)))
      ++failed;
  }
  out << '\n';
  if (failed == 0) {
    out << "Every device opens for reading and writing.\n";
  } else {
    out << failed << " of " << nodes->size() << " devices cannot be opened.\n";
    exitCode = WorseExitCode(exitCode, ExitDeviceFailed);
  }
  return exitCode;
}

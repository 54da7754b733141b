#include "cli/device_targets.h"

#include "cli/exit_codes.h"
#include "cli/list_output.h"
#include "cli/number_text.h"
#include "cli/terminal_text.h"
#include "inventory/device_interfaces.h"

std::string TargetName(const DeviceTarget& target) {
  if (!target.index) return TerminalText(target.path);
  return "[" + std::to_string(*target.index) + "] " + TerminalText(target.path);
}

TargetResolution ResolveTargets(const DeviceQueries& queries, const std::string& text,
                                bool allowAll, std::ostream& err) {
  TargetResolution resolution;
  const bool all = allowAll && text == "all";
  const std::optional<std::uint32_t> index = ParseNumber(text, NoMemberLimit - 1);
  if (!all && !index) {
    if (text.empty() || text.find('/') == std::string::npos) {
      err << "hidbench-cli: --device " << text << ": not a device index"
          << (allowAll ? ", a device path or \"all\"" : " or a device path") << '\n';
      resolution.exitCode = ExitBadUsage;
      return resolution;
    }
    resolution.targets.push_back({std::nullopt, text});
    return resolution;
  }

  const auto entries = EnumerateInterfaces(queries, all ? NoMemberLimit : *index + 1);
  if (!entries || entries->empty()) {
    err << "hidbench-cli: no HID devices found\n";
    resolution.exitCode = ExitNothingToDo;
    return resolution;
  }
  if (!all && entries->size() <= *index) {
    err << "hidbench-cli: no device with index " << *index << ": there are " << entries->size()
        << " (0 to " << entries->size() - 1 << ")\n";
    resolution.exitCode = ExitBadUsage;
    return resolution;
  }
  for (const InterfaceEntry& entry : *entries) {
    if (!all && entry.index != *index) continue;
    if (!entry.path) {
      err << "hidbench-cli: device " << entry.index << ": " << FailureLine(entry.failure) << '\n';
      resolution.exitCode = ExitDeviceFailed;
      continue;
    }
    resolution.targets.push_back({entry.index, *entry.path});
  }
  return resolution;
}

std::optional<std::pair<DeviceTarget, HANDLE>> OpenOneTarget(const DeviceQueries& queries,
                                                             const std::string& text,
                                                             const char* command, std::ostream& err,
                                                             int& exitCode) {
  const TargetResolution resolution = ResolveTargets(queries, text, false, err);
  exitCode = resolution.exitCode;
  if (resolution.targets.empty()) return std::nullopt;
  const DeviceTarget& target = resolution.targets.front();
  const Answer<HANDLE> open = queries.Open(target.path);
  if (!open.value) {
    err << "hidbench-cli " << command << ": " << TargetName(target) << ": "
        << FailureLine(open.failure) << '\n';
    exitCode = ExitDeviceFailed;
    return std::nullopt;
  }
  return std::make_pair(target, *open.value);
}

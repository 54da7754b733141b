// Which device(s) a command addresses: --device N (the index `list` shows),
// --device PATH (a device path, opened as it is) or, where a command allows
// it, --device all (every interface).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "inventory/device_queries.h"

struct DeviceTarget {
  std::optional<DWORD> index;  // empty for a device given by its path
  std::string path;
};

// "[N] PATH", or the path alone for a device given by its path; for a
// terminal (cli/terminal_text.h).
std::string TargetName(const DeviceTarget& target);

struct TargetResolution {
  std::vector<DeviceTarget> targets;
  int exitCode = 0;  // not 0 when no target could be found; the error is written
};

// Writes a one-line error to `err` when the text names no device.
TargetResolution ResolveTargets(const DeviceQueries& queries, const std::string& text,
                                bool allowAll, std::ostream& err);

// The one device `text` names, opened. nullopt when there is none or it
// will not open: the error is written, prefixed with `command`, and
// `exitCode` says why.
std::optional<std::pair<DeviceTarget, HANDLE>> OpenOneTarget(const DeviceQueries& queries,
                                                             const std::string& text,
                                                             const char* command, std::ostream& err,
                                                             int& exitCode);

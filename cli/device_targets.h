// Which device(s) a command addresses, for every command alike:
//   N            the index `list` shows (0-based, enumeration order)
//   PATH         a device path (it holds a '/' or a '\'), opened as it is
//   VVVV:PPPP    the one interface with these vendor and product IDs (hex)
//   VVVV:PPPP:N  the N-th of them (0-based, in `list`'s order)
//   serial:TEXT  the one interface whose serial number is TEXT, exactly;
//                serial:TEXT:N the N-th of them (a serial that itself ends
//                in ":N" is matched whole first)
//   all          every interface, where a command allows it
// IDs and serial numbers survive re-plugging; an index and a path may not.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_error.h"
#include "cli/command_report.h"
#include "inventory/device_interfaces.h"
#include "inventory/device_queries.h"

struct DeviceTarget {
  std::optional<DWORD> index;  // empty for a device given by its path
  std::string path;
};

// "[N] PATH", or the path alone for a device given by its path; for a
// terminal (cli/terminal_text.h).
std::string TargetName(const DeviceTarget& target);
// The same, as it is: for messages that are escaped where they are shown.
std::string TargetLabel(const DeviceTarget& target);

struct DeviceSelector {
  enum class Kind { All, Index, Path, Ids, Serial } kind = Kind::Index;
  std::uint32_t index = 0;
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string serial;
  std::optional<std::uint32_t> ordinal;  // :N after IDs
};

// nullopt when the text is none of the forms above (or "all" where not
// allowed).
std::optional<DeviceSelector> ParseDeviceSelector(const std::string& text, bool allowAll);

// The HID interfaces present, up to `limit`, as list and every --device
// selector see them, or why they cannot be listed. No class to list is a
// system without HID devices: no interfaces and no failure.
struct InterfaceListing {
  std::vector<InterfaceEntry> entries;
  std::optional<CliError> failure;
};
InterfaceListing ListInterfaces(const DeviceQueries& queries, DWORD limit);

struct TargetResolution {
  std::vector<DeviceTarget> targets;
  // Why no target, or why some members of "all" have none.
  std::vector<CliError> errors;
  int exitCode = 0;
};

// No command picks a device of its own accord: on a desktop the first one is
// often the keyboard, whose reports are keystrokes. False after reporting,
// as a usage error, that --device is needed and the forms it takes.
bool DeviceGiven(const std::string& text, bool allowAll, const CommandReport& report);

TargetResolution ResolveTargets(const DeviceQueries& queries, const std::string& text,
                                bool allowAll);

// How a command opens its device: for queries, as the search does, or for
// reading and writing reports (DeviceQueries::OpenForReports).
enum class OpenFor { Queries, Reports };

// The one device `text` names, opened; `beforeOpen` (if any) runs between
// finding it and opening it. nullopt when there is none or it will not open:
// the error is reported and `exitCode` says why.
std::optional<std::pair<DeviceTarget, HANDLE>> OpenOneTarget(
    const DeviceQueries& queries, const std::string& text, const CommandReport& report,
    int& exitCode, OpenFor openFor = OpenFor::Queries,
    const std::function<void()>& beforeOpen = {});

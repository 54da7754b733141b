/*
 * Turns the text of a --device option into the interfaces it means, and opens one when a command
 * needs a single device. ParseDeviceSelector decides the form of the text, and ResolveTargets then
 * takes a path as given, or lists the interfaces and picks by index, by identity or all of them.
 * Matching by IDs or serial number opens and closes interfaces along the way, so a resolved target
 * holds a path and no handle. Failures travel in the TargetResolution with an exit code, and
 * OpenOneTarget reports the first of them.
 */
#include "cli/device_targets.h"

#include <charconv>

#include "cli/device_listing.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/list_output.h"
#include "cli/number_text.h"
#include "cli/open_advice.h"
#include "cli/terminal_text.h"
#include "inventory/device_interfaces.h"

namespace {

constexpr const char* Forms = "N, PATH, VVVV:PPPP[:N] or serial:TEXT[:N]";

std::optional<std::uint16_t> Hex4(std::string_view text) {
  std::uint16_t value = 0;
  if (text.size() != 4) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + 4, value, 16);
  // from_chars stops quietly at the first character that is no hex digit, so the end must be
  // checked too: "12G4" would otherwise pass as 0x12.
  if (error != std::errc{} || end != text.data() + 4) return std::nullopt;
  return value;
}

// "TEXT:N" split, when it ends in ":" and digits.
std::optional<std::pair<std::string, std::uint32_t>> WithOrdinal(const std::string& text) {
  // The last colon splits, so a serial number may contain colons itself: "AB:CD:1" gives "AB:CD"
  // and 1.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const auto ordinal = ParseNumber(digits, NoMemberLimit - 1);
  if (!ordinal) return std::nullopt;
  return std::make_pair(text.substr(0, colon), *ordinal);
}

CliError Error(const char* code, std::string message, int exitCode) {
  return {code, std::move(message), exitCode};
}

// The interfaces that match: every present one is opened and asked as list
// does it, so that one the user may not open is still found by what it is,
// and fails at its open with the real reason (a path that will not open
// even for queries cannot match; those are counted for the message).
struct Matches {
  std::vector<DeviceTarget> targets;
  std::size_t unopened = 0;
};

// Targets keep the order of `entries`, and that order is what an ordinal such as :1 counts in.
Matches Match(const DeviceQueries& queries, const std::vector<InterfaceEntry>& entries,
              const DeviceSelector& selector, const std::string& serial) {
  Matches matches;
  for (const InterfaceEntry& entry : entries) {
    if (!entry.path) continue;
    std::optional<Failure> notOpenable;
    const Answer<HANDLE> open = OpenToAsk(queries, *entry.path, notOpenable);
    if (!open.value) {
      ++matches.unopened;
      continue;
    }
    bool match = false;
    // A failed query leaves its value empty, which equals no serial number and no pair of IDs, so
    // the interface simply does not match.
    if (selector.kind == DeviceSelector::Kind::Serial) {
      // The serial number as list shows it.
      match = SerialNumberOf(queries, *open.value).value == serial;
    } else {
      const Answer<HIDD_ATTRIBUTES> attributes = queries.Attributes(*open.value);
      match = attributes.value && attributes.value->VendorID == selector.vendorId &&
              attributes.value->ProductID == selector.productId;
    }
    // Closed whether it matched or not; the command opens its target anew.
    queries.Close(*open.value);
    if (match) matches.targets.push_back({entry.index, *entry.path});
  }
  return matches;
}

void ResolveByIdentity(const DeviceQueries& queries, const std::vector<InterfaceEntry>& entries,
                       const DeviceSelector& selector, const std::string& text,
                       TargetResolution& resolution) {
  std::string serial = selector.serial;
  std::optional<std::uint32_t> ordinal = selector.ordinal;
  Matches matches = Match(queries, entries, selector, serial);
  // The whole text is tried as a serial number first, because one may end in a colon and digits.
  // For serial:AB:1 a device with the serial number "AB:1" wins; only when there is none is it
  // read as the second device with "AB". The second reading asks the interfaces all over again.
  if (selector.kind == DeviceSelector::Kind::Serial && matches.targets.empty()) {
    if (const auto split = WithOrdinal(serial)) {
      serial = split->first;
      ordinal = split->second;
      matches = Match(queries, entries, selector, serial);
    }
  }
  const std::string what = "--device " + text;
  if (matches.targets.empty()) {
    std::string message = what + ": no such device is connected";
    if (matches.unopened > 0)
      message += " (" + std::to_string(matches.unopened) +
                 " could not be opened to ask; hidbench-cli doctor says why)";
    resolution.errors.push_back(Error(error_code::NoSuchDevice, message, ExitNothingToDo));
    resolution.exitCode = ExitNothingToDo;
    return;
  }
  const std::size_t count = matches.targets.size();
  // Ordinals count from 0, so with two matches :1 is the last and :2 is refused.
  if (ordinal && *ordinal >= count) {
    const std::string range = count == 1
                                  ? "only 1 device matches (:0)"
                                  : "only " + std::to_string(count) +
                                        " devices match (:0 to :" + std::to_string(count - 1) + ")";
    resolution.errors.push_back(Error(error_code::NoSuchDevice, what + ": " + range, ExitBadUsage));
    resolution.exitCode = ExitBadUsage;
    return;
  }
  // Several matches without an ordinal are refused, not settled by taking the first, so a command
  // does not act on a device the user did not single out.
  if (!ordinal && count > 1) {
    std::string list;
    for (const DeviceTarget& target : matches.targets)
      list += (list.empty() ? "" : ", ") + TargetLabel(target);
    resolution.errors.push_back(Error(error_code::AmbiguousDevice,
                                      what + ": " + std::to_string(count) + " devices match (" +
                                          list + "); add :0 to :" + std::to_string(count - 1),
                                      ExitBadUsage));
    resolution.exitCode = ExitBadUsage;
    return;
  }
  // In range by the checks above: either the ordinal is below the count, or there is none and
  // exactly one device matched.
  resolution.targets.push_back(matches.targets[ordinal.value_or(0)]);
}

}  // namespace

// Differs from TargetLabel in passing the path through TerminalText; the label keeps the path as
// it is. A target given by path has no index to show.
std::string TargetName(const DeviceTarget& target) {
  if (!target.index) return TerminalText(target.path);
  return "[" + std::to_string(*target.index) + "] " + TerminalText(target.path);
}

std::string TargetLabel(const DeviceTarget& target) {
  if (!target.index) return target.path;
  return "[" + std::to_string(*target.index) + "] " + target.path;
}

// The order of the tests decides what a text means: a plain number is an index before it can be
// anything else, and a path is tried last. nullopt means that no form fits.
std::optional<DeviceSelector> ParseDeviceSelector(const std::string& text, bool allowAll) {
  DeviceSelector selector;
  if (text == "all") {
    if (!allowAll) return std::nullopt;
    selector.kind = DeviceSelector::Kind::All;
    return selector;
  }
  // The kind is not set here, so DeviceSelector must start out as Kind::Index, which is what
  // ResolveTargets tests for.
  if (const auto index = ParseNumber(text, NoMemberLimit - 1)) {
    selector.index = *index;
    return selector;
  }
  if (text.starts_with("serial:")) {
    // "serial:" is 7 characters long; with nothing after it there is no serial number to look for.
    if (text.size() == 7) return std::nullopt;
    selector.kind = DeviceSelector::Kind::Serial;
    selector.serial = text.substr(7);
    return selector;
  }
  // Nine characters are the two four-digit IDs and their colon.
  if (text.size() >= 9 && text[4] == ':') {
    const auto vendor = Hex4(std::string_view(text).substr(0, 4));
    const auto product = Hex4(std::string_view(text).substr(5, 4));
    std::optional<std::uint32_t> ordinal;
    if (text.size() > 9) {
      const auto split = WithOrdinal(text);
      // The part before the ordinal must be exactly VVVV:PPPP. "1234:5678:1" leaves 9 characters
      // and passes; "1234:56789" splits at its only colon, leaves 4 and is refused.
      if (!split || split->first.size() != 9) return std::nullopt;
      ordinal = split->second;
    }
    if (vendor && product) {
      selector.kind = DeviceSelector::Kind::Ids;
      selector.vendorId = *vendor;
      selector.productId = *product;
      selector.ordinal = ordinal;
      return selector;
    }
  }
  // A separator is required, so a mistyped word is reported as a bad selector and not tried as a
  // path.
  if (text.find_first_of("/\\") != std::string::npos) {
    selector.kind = DeviceSelector::Kind::Path;
    selector.path = text;
    return selector;
  }
  return std::nullopt;
}

InterfaceListing ListInterfaces(const DeviceQueries& queries, DWORD limit) {
  // The last error is read after a failed enumeration, so an older code must not be left standing
  // there to pass for its cause.
  SetLastError(0);
  auto entries = EnumerateInterfaces(queries, limit);
  if (entries) return {std::move(*entries), std::nullopt};
  const Failure failure = queries.FailureForLastError("the HID devices cannot be listed");
  // Neither code tells of a real fault, so the result is an empty listing without a failure, which
  // ResolveTargets reports as no devices found.
  if (failure.code == 0 || failure.code == ERROR_FILE_NOT_FOUND) return {};
  return {{}, CliError{FailureCode(failure), FailureLine(failure), ExitDeviceFailed}};
}

bool DeviceGiven(const std::string& text, bool allowAll, const CommandReport& report) {
  if (!text.empty()) return true;
  report.Fail({error_code::Usage,
               std::string("say which device: --device ") + Forms + (allowAll ? ", or all" : "") +
                   " (hidbench-cli list shows them)",
               ExitBadUsage});
  return false;
}

TargetResolution ResolveTargets(const DeviceQueries& queries, const std::string& text,
                                bool allowAll) {
  TargetResolution resolution;
  const auto selector = ParseDeviceSelector(text, allowAll);
  if (!selector) {
    resolution.errors.push_back(Error(error_code::Usage,
                                      "--device " + text + ": not a device index, path or " +
                                          "selector (" + Forms + (allowAll ? ", or all)" : ")"),
                                      ExitBadUsage));
    resolution.exitCode = ExitBadUsage;
    return resolution;
  }
  // A path is not compared with the listing; whether it exists shows only when it is opened.
  if (selector->kind == DeviceSelector::Kind::Path) {
    resolution.targets.push_back({std::nullopt, selector->path});
    return resolution;
  }

  const bool all = selector->kind == DeviceSelector::Kind::All;
  const bool byIndex = selector->kind == DeviceSelector::Kind::Index;
  // Index N needs no more than the first N + 1 interfaces, so the listing stops there.
  const InterfaceListing listing =
      ListInterfaces(queries, byIndex ? selector->index + 1 : NoMemberLimit);
  // A bench or a system that cannot be asked is no empty one: its reason, as
  // list gives it.
  if (listing.failure) {
    resolution.errors.push_back(*listing.failure);
    resolution.exitCode = listing.failure->exitCode;
    return resolution;
  }
  const std::vector<InterfaceEntry>& entries = listing.entries;
  if (entries.empty()) {
    resolution.errors.push_back(
        Error(error_code::NoDevices, "no HID devices found", ExitNothingToDo));
    resolution.exitCode = ExitNothingToDo;
    return resolution;
  }
  if (!all && !byIndex) {
    ResolveByIdentity(queries, entries, *selector, text, resolution);
    return resolution;
  }
  // Too few entries means the limit was not reached, so their number is the full count the message
  // gives: index 5 asks for up to 6, and if 3 come back it says 0 to 2.
  if (byIndex && entries.size() <= selector->index) {
    resolution.errors.push_back(Error(error_code::NoSuchDevice,
                                      "no device with index " + std::to_string(selector->index) +
                                          ": there are " + std::to_string(entries.size()) +
                                          " (0 to " + std::to_string(entries.size() - 1) + ")",
                                      ExitBadUsage));
    resolution.exitCode = ExitBadUsage;
    return resolution;
  }
  // With `all`, an interface without a path adds an error and the rest still become targets, so a
  // resolution can hold both targets and errors.
  for (const InterfaceEntry& entry : entries) {
    if (byIndex && entry.index != selector->index) continue;
    if (!entry.path) {
      resolution.errors.push_back(
          {FailureCode(entry.failure),
           "device " + std::to_string(entry.index) + ": " + FailureLine(entry.failure),
           ExitDeviceFailed});
      resolution.exitCode = ExitDeviceFailed;
      continue;
    }
    resolution.targets.push_back({entry.index, *entry.path});
  }
  return resolution;
}

std::optional<std::pair<DeviceTarget, HANDLE>> OpenOneTarget(
    const DeviceQueries& queries, const std::string& text, const CommandReport& report,
    int& exitCode, OpenFor openFor, const std::function<void()>& beforeOpen) {
  const TargetResolution resolution = ResolveTargets(queries, text, false);
  exitCode = resolution.exitCode;
  // With `all` refused, no targets means that resolving failed, and front() relies on an error
  // having been recorded for it.
  if (resolution.targets.empty()) {
    exitCode = report.Fail(resolution.errors.front());
    return std::nullopt;
  }
  const DeviceTarget& target = resolution.targets.front();
  // Runs once the target is known, even if the open then fails. The test is needed because calling
  // an empty std::function throws.
  if (beforeOpen) beforeOpen();
  const Answer<HANDLE> open =
      openFor == OpenFor::Reports ? queries.OpenForReports(target.path) : queries.Open(target.path);
  if (!open.value) {
    std::string message = TargetLabel(target) + ": " + FailureLine(open.failure);
    if (const std::string command = AccessCommand(target.path, open.failure.code); !command.empty())
      message += "; to let this user open it: " + command;
    exitCode = report.Fail({FailureCode(open.failure), message, ExitDeviceFailed});
    return std::nullopt;
  }
  // The handle passes to the caller, who has to close it.
  return std::make_pair(target, *open.value);
}

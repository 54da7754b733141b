/*
 * Answers the describe command: reads one device's report descriptor and capabilities, then prints
 * them as text or as one JSON object. RunDescribe puts its questions to the device first and
 * closes the handle; the rest is worked out from the bytes and answers in memory. Capabilities
 * come in two forms, the library's HIDP_CAPS and the parser's summary. Of turns both into one
 * struct, so the same line and JSON writers serve the whole node and each top-level collection.
 */
#include <cstdio>

#include "cli/command_runners.h"
#include "cli/device_targets.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/hex_bytes.h"
#include "cli/json_output.h"
#include "cli/linux/collection_capabilities.h"
#include "cli/linux/descriptor_items.h"
#include "cli/linux/report_descriptor_bytes.h"
#include "cli/list_output.h"
#include "cli/terminal_text.h"
#include "cli/usb_ids.h"

namespace {

// The mask keeps the number to four digits, so the text fits the buffer: 0x1000C comes out as
// 0x000C, six characters and the terminating null.
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

// Hexadecimal without a prefix, padded to four digits and longer when the value needs it: 26 gives
// 001A.
std::string Offset(std::size_t offset) {
  char at[24];
  std::snprintf(at, sizeof at, "%04zX", offset);
  return at;
}

void Indented(std::ostream& out, const std::string& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    // For a last line without a newline, end is npos; the count is then larger than what is left,
    // and substr stops at the end of the text.
    out << "  " << lines.substr(start, end - start) << '\n';
    start = end == std::string::npos ? lines.size() : end + 1;
  }
}

// The capabilities both ways share: usage and report lengths.
struct Capabilities {
  // Both Of functions fill these by position. A change of order here must be made there too, since
  // the fields share one type and the compiler would accept them swapped.
  unsigned usagePage, usage, input, output, feature, collections;
};

std::optional<std::string> UsageName(const Capabilities& c) {
  return InstalledUsbIds().UsageName(static_cast<std::uint16_t>(c.usagePage),
                                     static_cast<std::uint16_t>(c.usage));
}

void CapabilityLines(std::ostream& out, const std::string& indent, const Capabilities& c) {
  const auto usageName = UsageName(c);
  out << indent << "usage page " << Hex4(c.usagePage) << " ("
      << TerminalText(UsagePageName(c.usagePage, &InstalledUsbIds())) << "), usage "
      << Hex4(c.usage) << (usageName ? " (" + TerminalText(*usageName) + ")" : "") << '\n'
      << indent << "report lengths: input " << c.input << ", output " << c.output << ", feature "
      << c.feature << "; " << c.collections << (c.collections == 1 ? " collection" : " collections")
      << '\n';
}

// The names go in without the TerminalText that CapabilityLines puts them through.
Json CapabilityJson(const Capabilities& c) {
  return {{"usage_page", c.usagePage},
          {"usage_page_name", UsagePageName(c.usagePage, &InstalledUsbIds())},
          {"usage", c.usage},
          {"usage_name", Maybe(UsageName(c))},
          {"input_report_length", c.input},
          {"output_report_length", c.output},
          {"feature_report_length", c.feature},
          {"link_collections", c.collections}};
}

Capabilities Of(const HIDP_CAPS& c) {
  return {c.UsagePage,
          c.Usage,
          c.InputReportByteLength,
          c.OutputReportByteLength,
          c.FeatureReportByteLength,
          c.NumberLinkCollectionNodes};
}

Capabilities Of(const ReportDescriptorSummary& s) {
  return {s.UsagePage,
          s.Usage,
          s.InputReportByteLength,
          s.OutputReportByteLength,
          s.FeatureReportByteLength,
          s.NumberLinkCollectionNodes};
}

void PerTopLevelCollection(std::ostream& out, std::span<const std::uint8_t> descriptor) {
  out << "Capabilities per top-level collection (each one a device interface on Windows):\n";
  const auto collections = CapabilitiesPerTopLevelCollection(descriptor);
  for (std::size_t i = 0; i < collections.size(); ++i) {
    out << "  collection " << i + 1 << " at " << Offset(collections[i].offset) << ":\n";
    const ReportDescriptorParse& parse = collections[i].parse;
    // Collections that closed before the error still print their figures; the one that carries it
    // prints the message alone.
    if (!parse.Ok()) {
      out << "    " << DescribeReportDescriptorError(parse.Error) << '\n';
      continue;
    }
    CapabilityLines(out, "    ", Of(parse.Summary));
  }
}

Json CollectionsJson(std::span<const std::uint8_t> descriptor) {
  Json list = Json::array();
  for (const CollectionCapabilities& collection : CapabilitiesPerTopLevelCollection(descriptor)) {
    // The error key is set in both branches, null for a measured collection, so a reader can test
    // it before looking for the capability keys, which a failed entry lacks.
    Json entry = {{"offset", collection.offset}};
    if (collection.parse.Ok()) {
      entry.update(CapabilityJson(Of(collection.parse.Summary)));
      entry["error"] = nullptr;
    } else {
      entry["error"] = DescribeReportDescriptorError(collection.parse.Error);
    }
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

int RunDescribe(const DeviceQueries& queries, const DescribeOptions& options, std::ostream& out,
                std::ostream& err) {
  const CommandReport report("describe", options.json, out, err);
  if (!DeviceGiven(options.device, false, report)) return ExitBadUsage;
  if (!RequireLibrary(queries, report)) return ExitNothingToDo;
  int exitCode = ExitSuccess;
  const auto opened = OpenOneTarget(queries, options.device, report, exitCode);
  if (!opened) return exitCode;
  const auto& [target, handle] = *opened;
  const auto descriptor = ReadReportDescriptorBytes(queries, handle);
  const Answer<HIDP_CAPS> caps = queries.Capabilities(handle);
  // Both answers are taken before this point, so none of the returns below has a handle left to
  // close.
  queries.Close(handle);
  // Without the bytes there is nothing to decode and the command stops here. Failed capabilities
  // only change the exit code, and the items are still shown.
  if (!descriptor.value) {
    return report.Fail({FailureCode(descriptor.failure),
                        TargetLabel(target) + ": " + FailureLine(descriptor.failure),
                        ExitDeviceFailed});
  }
  const std::vector<std::uint8_t>& bytes = *descriptor.value;
  const ReportDescriptorParse parse = ParseReportDescriptor(bytes);
  const bool malformed = !parse.Ok();
  if (!caps.value) exitCode = ExitDeviceFailed;

  if (options.json) {
    Json items = Json::array();
    for (const std::string& line : DecodeDescriptorItems(bytes, &InstalledUsbIds()))
      items.push_back(line);
    // Optional parts keep their keys: failed capabilities give null, their error and an empty
    // collections array, and a descriptor that parsed gives null for both malformed keys.
    WriteJson(out, {{"index", Maybe(target.index)},
                    {"path", target.path},
                    {"report_descriptor", FormatHexLine(bytes)},
                    {"report_descriptor_length", bytes.size()},
                    {"items", std::move(items)},
                    {"capabilities", caps.value ? CapabilityJson(Of(*caps.value)) : Json(nullptr)},
                    {"capabilities_error", caps.value ? Json(nullptr) : FailureJson(caps.failure)},
                    {"collections", caps.value ? CollectionsJson(bytes) : Json::array()},
                    {"malformed_at", malformed ? Json(parse.ErrorOffset) : Json(nullptr)},
                    {"malformed_error", malformed ? Json(DescribeReportDescriptorError(parse.Error))
                                                  : Json(nullptr)}});
    return exitCode;
  }

  out << TargetName(target) << '\n' << "Report descriptor, " << bytes.size() << " bytes:\n";
  Indented(out, FormatHexBytes(bytes));
  out << "Items:\n";
  for (const std::string& line : DecodeDescriptorItems(bytes, &InstalledUsbIds()))
    out << "  " << TerminalText(line) << '\n';

  out << "Capabilities of the whole node (what the window shows):\n";
  if (caps.value) {
    CapabilityLines(out, "  ", Of(*caps.value));
    PerTopLevelCollection(out, bytes);
  } else {
    out << "  " << FailureMessage(caps.failure) << '\n';
    if (!caps.failure.systemText.empty()) out << "  failed: " << caps.failure.systemText << '\n';
    // The command's own parse adds where the descriptor breaks to what the library's failure says.
    if (malformed) {
      out << "  the descriptor is malformed at " << Offset(parse.ErrorOffset) << ": "
          << DescribeReportDescriptorError(parse.Error) << '\n';
    }
  }
  return exitCode;
}

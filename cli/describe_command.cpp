/*
 * Prints a device's report descriptor as hex, as decoded items and as capabilities. RunDescribe
 * opens the one target, takes the descriptor bytes and the system's capabilities, closes the
 * handle and only then writes. The capabilities come from two sources, the system for the whole
 * node and the project's own parser for each top-level collection, and both go through the same
 * Capabilities helper so that they can be compared line by line.
 */
#include <cstdio>

#include "cli/collection_capabilities.h"
#include "cli/commands.h"
#include "cli/descriptor_items.h"
#include "cli/device_targets.h"
#include "cli/exit_codes.h"
#include "cli/hex_bytes.h"
#include "cli/list_output.h"
#include "cli/report_descriptor_bytes.h"

namespace {

std::string Hex4(unsigned value) {
  char text[8];
  // The mask keeps the result at six characters and the terminator, within the buffer: 1 gives
  // 0x0001, 0x1FF00 gives 0xFF00.
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

void Indented(std::ostream& out, const std::string& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    out << "  " << lines.substr(start, end - start) << '\n';
    // A final newline adds no empty line: for "a\nb\n" start goes 0, 2, 4, and 4 is the size, so
    // the loop ends. Without one, find gives npos and the rest is the last line.
    start = end == std::string::npos ? lines.size() : end + 1;
  }
}

void Capabilities(std::ostream& out, const std::string& indent, unsigned usagePage, unsigned usage,
                  unsigned input, unsigned output, unsigned feature, unsigned collections) {
  out << indent << "usage page " << Hex4(usagePage) << " (" << UsagePageName(usagePage)
      << "), usage " << Hex4(usage) << '\n'
      << indent << "report lengths: input " << input << ", output " << output << ", feature "
      << feature << "; " << collections << (collections == 1 ? " collection" : " collections")
      << '\n';
}

void PerTopLevelCollection(std::ostream& out, std::span<const std::uint8_t> descriptor) {
  out << "Capabilities per top-level collection (each one a device interface on Windows):\n";
  const auto collections = CapabilitiesPerTopLevelCollection(descriptor);
  for (std::size_t i = 0; i < collections.size(); ++i) {
    char at[24];
    std::snprintf(at, sizeof at, "%04zX", collections[i].offset);
    out << "  collection " << i + 1 << " at " << at << ":\n";
    const ReportDescriptorParse& parse = collections[i].parse;
    if (!parse.Ok()) {
      out << "    " << DescribeReportDescriptorError(parse.Error) << '\n';
      // One collection that does not parse leaves the others to be shown.
      continue;
    }
    const ReportDescriptorSummary& s = parse.Summary;
    Capabilities(out, "    ", s.UsagePage, s.Usage, s.InputReportByteLength,
                 s.OutputReportByteLength, s.FeatureReportByteLength, s.NumberLinkCollectionNodes);
  }
}

}  // namespace

int RunDescribe(const DeviceQueries& queries, const DescribeOptions& options, std::ostream& out,
                std::ostream& err) {
  if (!RequireLibrary(queries, err)) return ExitNothingToDo;
  int exitCode = ExitSuccess;
  const auto opened = OpenOneTarget(queries, options.device, "describe", err, exitCode);
  if (!opened) return exitCode;
  const auto& [target, handle] = *opened;
  const auto descriptor = ReadReportDescriptorBytes(queries, handle);
  const Answer<HIDP_CAPS> caps = queries.Capabilities(handle);
  // Both answers are held by now, so none of the returns below has to close the handle.
  queries.Close(handle);
  if (!descriptor.value) {
    err << "hidbench-cli describe: " << TargetName(target) << ": "
        << FailureLine(descriptor.failure) << '\n';
    return ExitDeviceFailed;
  }
  const std::vector<std::uint8_t>& bytes = *descriptor.value;

  out << TargetName(target) << '\n' << "Report descriptor, " << bytes.size() << " bytes:\n";
  Indented(out, FormatHexBytes(bytes));
  out << "Items:\n";
  for (const std::string& line : DecodeDescriptorItems(bytes)) out << "  " << line << '\n';

  out << "Capabilities of the whole node (what the window shows):\n";
  if (caps.value) {
    const HIDP_CAPS& c = *caps.value;
    Capabilities(out, "  ", c.UsagePage, c.Usage, c.InputReportByteLength, c.OutputReportByteLength,
                 c.FeatureReportByteLength, c.NumberLinkCollectionNodes);
    PerTopLevelCollection(out, bytes);
  } else {
    out << "  " << caps.failure.message << '\n';
    if (!caps.failure.systemText.empty()) out << "  failed: " << caps.failure.systemText << '\n';
    // The system gave no capabilities, so the project's parser is asked where the descriptor
    // breaks. If it finds no error, only the system's message is shown; the exit code reports
    // failure either way.
    const ReportDescriptorParse parse = ParseReportDescriptor(bytes);
    if (!parse.Ok()) {
      char at[24];
      std::snprintf(at, sizeof at, "%04zX", parse.ErrorOffset);
      out << "  the descriptor is malformed at " << at << ": "
          << DescribeReportDescriptorError(parse.Error) << '\n';
    }
    exitCode = ExitDeviceFailed;
  }
  return exitCode;
}

// get-feature and get-input: ask the device for a report by its ID
// (HidD_GetFeature, HidD_GetInputReport) and print it. One implementation
// for both kinds: only the query and the length the device declares differ.
#include "cli/bounded_call.h"
#include "cli/command_runners.h"
#include "cli/device_targets.h"
#include "cli/error_names.h"
#include "cli/exit_codes.h"
#include "cli/hex_bytes.h"
#include "cli/json_output.h"
#include "cli/list_output.h"
#include "cli/number_text.h"
#include "cli/report_bytes.h"
#include "platform/win32/feature_report_limits.h"

namespace {

using ReportQuery = Answer<std::vector<std::uint8_t>> (DeviceQueries::*)(HANDLE, std::uint8_t,
                                                                         ULONG) const;

// What sets the two commands apart. Member pointers let RunGetReport pick the HIDP_CAPS field and
// the DeviceQueries method at run time, so both kinds share every check and every error path.
struct ReportKind {
  const char* command;  // "get-feature"
  const char* word;     // "feature", as in "declares no feature report"
  USHORT HIDP_CAPS::*declaredLength;
  ReportQuery query;
};

constexpr ReportKind FeatureReportKind{
    "get-feature", "feature", &HIDP_CAPS::FeatureReportByteLength, &DeviceQueries::GetFeature};
constexpr ReportKind InputReportKind{"get-input", "input", &HIDP_CAPS::InputReportByteLength,
                                     &DeviceQueries::GetInputReport};

// Checks the options before the library and the device are touched, so a malformed number opens
// nothing. After OpenOneTarget the length comes from the option or else from the device, the query
// runs under the time limit, and its bytes are printed as hex or JSON.
int RunGetReport(const ReportKind& kind, const DeviceQueries& queries,
                 const GetReportOptions& options, std::ostream& out, std::ostream& err) {
  const CommandReport report(kind.command, options.json, out, err);
  const auto reportId = ParseNumberOrHex(options.reportId, 255);
  if (!reportId)
    return report.Fail({error_code::Usage,
                        options.reportId + ": a report ID is a number from 0 to 255",
                        ExitBadUsage});
  std::optional<std::uint32_t> length;
  if (!options.length.empty()) {
    length = ParseNumber(options.length, LargestFeatureReport);
    // 0 is within ParseNumber's upper limit but is no usable length, as the ID byte alone takes
    // one.
    if (!length || *length == 0)
      return report.Fail({error_code::Usage,
                          "--length " + options.length + ": a length is a number from 1 to " +
                              std::to_string(LargestFeatureReport),
                          ExitBadUsage});
  }
  const auto timeout = ParseTimeout(options.timeout, report);
  if (!timeout) return ExitBadUsage;
  if (!DeviceGiven(options.device, false, report)) return ExitBadUsage;
  if (!RequireLibrary(queries, report)) return ExitNothingToDo;
  int exitCode = ExitSuccess;
  const auto opened = OpenOneTarget(queries, options.device, report, exitCode);
  if (!opened) return exitCode;
  // Not a structured binding: the bounded call captures the handle.
  const DeviceTarget target = opened->first;
  const HANDLE handle = opened->second;
  const std::string name = TargetLabel(target);
  if (!length) {
    // As long as the device says such reports are, ID byte included.
    const Answer<HIDP_CAPS> caps = queries.Capabilities(handle);
    // The order matters: the capabilities may be read only once they are known to be there. The
    // kind's member pointer then picks the input or the feature length.
    if (!caps.value || (*caps.value).*kind.declaredLength == 0) {
      // Closed before reporting, as this return skips the close further down.
      queries.Close(handle);
      return report.Fail(
          caps.value
              ? CliError{error_code::NoReport,
                         name + ": the device declares no " + kind.word + " report; give --length",
                         ExitDeviceFailed}
              : CliError{FailureCode(caps.failure),
                         name + ": " + FailureLine(caps.failure) + "; give --length",
                         ExitDeviceFailed});
    }
    length = (*caps.value).*kind.declaredLength;
  }
  // Cannot lose bits: the ID was parsed with 255 as its upper limit.
  const auto id = static_cast<std::uint8_t>(*reportId);
  // Length is set on every path that gets here and is never 0: the option and the declared length
  // were both checked for it.
  const ULONG bytes = *length;
  const ReportQuery query = kind.query;
  const auto answer = CallWithin(*timeout, [&queries, query, handle, id, bytes] {
    return (queries.*query)(handle, id, bytes);
  });
  // Two layers of result: an empty answer means that time ran out, while an answer without a value
  // means that the query itself failed.
  if (!answer) {
    return report.Fail({ErrorCodeName(TimeoutErrorCode()),
                        name + ": timed out after " + std::to_string(*timeout) + " ms",
                        ExitDeviceFailed});
  }
  // Reached only after the query has come back, so it is no longer using the handle.
  queries.Close(handle);
  if (!answer->value) {
    return report.Fail({FailureCode(answer->failure), name + ": " + FailureLine(answer->failure),
                        ExitDeviceFailed});
  }
  // As the device sent it: no leading 0 from a device that numbers no reports.
  const auto sent = BytesAsSent(*answer->value);
  if (options.json) {
    // "length" counts the bytes after BytesAsSent, not those asked for: 65 bytes that lose a
    // leading 0 give 64. "index" is null for a device given by its path.
    WriteJson(out, {{"index", Maybe(target.index)},
                    {"path", target.path},
                    {"report_id", *reportId},
                    {"length", sent.size()},
                    {"bytes", FormatHexLine(sent)}});
  } else {
    out << FormatHexBytes(sent);
  }
  return ExitSuccess;
}

}  // namespace

int RunGetFeature(const DeviceQueries& queries, const GetReportOptions& options, std::ostream& out,
                  std::ostream& err) {
  return RunGetReport(FeatureReportKind, queries, options, out, err);
}

int RunGetInput(const DeviceQueries& queries, const GetReportOptions& options, std::ostream& out,
                std::ostream& err) {
  return RunGetReport(InputReportKind, queries, options, out, err);
}

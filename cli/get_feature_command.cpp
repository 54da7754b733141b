/*
 * Reads one feature report from one device and prints it as hex. The report ID and the length are
 * checked before the library and the device are touched, so a malformed number ends with
 * ExitBadUsage and nothing opened. Once OpenOneTarget has succeeded there is no early return: a
 * failure only sets exitCode, so that control reaches the one Close at the end.
 */
#include "cli/commands.h"
#include "cli/device_targets.h"
#include "cli/exit_codes.h"
#include "cli/hex_bytes.h"
#include "cli/list_output.h"
#include "cli/number_text.h"
#include "platform/win32/feature_report_limits.h"

int RunGetFeature(const DeviceQueries& queries, const GetFeatureOptions& options, std::ostream& out,
                  std::ostream& err) {
  const auto reportId = ParseNumber(options.reportId, 255);
  if (!reportId) {
    err << "hidbench-cli get-feature: " << options.reportId
        << ": a report ID is a number from 0 to 255\n";
    return ExitBadUsage;
  }
  std::optional<std::uint32_t> length;
  if (!options.length.empty()) {
    length = ParseNumber(options.length, LargestFeatureReport);
    // 0 is within ParseNumber's upper limit, so it needs a check of its own.
    if (!length || *length == 0) {
      err << "hidbench-cli get-feature: --length " << options.length
          << ": a length is a number from 1 to " << LargestFeatureReport << '\n';
      return ExitBadUsage;
    }
  }
  if (!RequireLibrary(queries, err)) return ExitNothingToDo;
  int exitCode = ExitSuccess;
  const auto opened = OpenOneTarget(queries, options.device, "get-feature", err, exitCode);
  if (!opened) return exitCode;
  const auto& [target, handle] = *opened;
  if (!length) {
    // As long as the device says its feature reports are, ID byte included.
    const Answer<HIDP_CAPS> caps = queries.Capabilities(handle);
    if (!caps.value) {
      err << "hidbench-cli get-feature: " << TargetName(target) << ": " << FailureLine(caps.failure)
          << "; give --length\n";
      exitCode = ExitDeviceFailed;
    } else if (caps.value->FeatureReportByteLength == 0) {
      err << "hidbench-cli get-feature: " << TargetName(target)
          << ": the device declares no feature report; give --length\n";
      exitCode = ExitDeviceFailed;
    } else {
      length = caps.value->FeatureReportByteLength;
    }
  }
  // Still empty when the step above failed; its error is already written, and only the close
  // remains.
  if (length) {
    // The ID fits in a byte because ParseNumber was given 255 as its limit.
    const auto report = queries.GetFeature(handle, static_cast<std::uint8_t>(*reportId), *length);
    if (report.value) {
      out << FormatHexBytes(*report.value);
    } else {
      err << "hidbench-cli get-feature: " << TargetName(target) << ": "
          << FailureLine(report.failure) << '\n';
      exitCode = ExitDeviceFailed;
    }
  }
  queries.Close(handle);
  return exitCode;
}

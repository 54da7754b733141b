#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/commands.h"
#include "cli/device_targets.h"
#include "cli/exit_codes.h"
#include "cli/hex_bytes.h"
#include "commands/pattern_feature_reports.h"
#include "platform/win32/feature_report_limits.h"

namespace {

// The window's report for "55" or "aa" (also "0x55", "AA", ...): the same
// 256 bytes its buttons send.
std::optional<std::vector<std::uint8_t>> TestReport(std::string pattern) {
  std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (pattern.starts_with("0x")) pattern.erase(0, 2);
  if (pattern != "55" && pattern != "aa") return std::nullopt;
  const TestFeatureReport report =
      BuildTestFeatureReport(pattern == "55" ? TestPattern::Send55 : TestPattern::SendAA);
  return std::vector<std::uint8_t>(report.begin(), report.begin() + TestFeatureReportSentLength);
}

}  // namespace

int RunSend(const DeviceQueries& queries, const SendOptions& options, std::ostream& out,
            std::ostream& err) {
  // Everything the operator gave is checked before any device is touched.
  std::vector<std::uint8_t> report;
  if (options.pattern.empty() == options.report.empty()) {
    err << "hidbench-cli send: give either 55, aa or --report HEX\n";
    return ExitBadUsage;
  }
  if (!options.pattern.empty()) {
    auto test = TestReport(options.pattern);
    if (!test) {
      err << "hidbench-cli send: " << options.pattern << ": the test reports are 55 and aa\n";
      return ExitBadUsage;
    }
    report = std::move(*test);
  } else {
    HexParse parse = ParseHexBytes(options.report);
    if (!parse.Ok()) {
      err << "hidbench-cli send: --report: " << parse.error << '\n';
      return ExitBadUsage;
    }
    report = std::move(parse.bytes);
    if (report.size() < SmallestSentFeatureReport || report.size() > LargestFeatureReport) {
      err << "hidbench-cli send: --report: " << report.size()
          << (report.size() == 1 ? " byte" : " bytes") << "; a feature report is "
          << SmallestSentFeatureReport << " to " << LargestFeatureReport
          << " bytes, the report ID first\n";
      return ExitBadUsage;
    }
  }
  // No default device: on a desktop the first one is often the keyboard.
  if (options.device.empty()) {
    err << "hidbench-cli send: say which device gets the report: --device N, PATH or all\n";
    return ExitBadUsage;
  }
  if (!RequireLibrary(queries, err)) return ExitNothingToDo;

  const TargetResolution resolution = ResolveTargets(queries, options.device, true, err);
  int exitCode = resolution.exitCode;
  for (const DeviceTarget& target : resolution.targets) {
    const Answer<HANDLE> open = queries.Open(target.path);
    if (!open.value) {
      out << TargetName(target) << ": not opened\n    " << open.failure.message << '\n';
      if (!open.failure.systemText.empty())
        out << "    failed: " << open.failure.systemText << '\n';
      exitCode = WorseExitCode(exitCode, ExitDeviceFailed);
      continue;
    }
    // A fresh copy each time: the library may not change what the next
    // device gets.
    std::vector<std::uint8_t> bytes = report;
    const Answer<bool> sent = queries.SetFeature(*open.value, bytes);
    queries.Close(*open.value);
    if (sent.value) {
      out << TargetName(target) << ": accepted (" << report.size() << " bytes)\n";
    } else {
      out << TargetName(target) << ": refused"
          << (sent.failure.systemText.empty() ? "" : ": " + sent.failure.systemText) << '\n';
      exitCode = WorseExitCode(exitCode, ExitDeviceFailed);
    }
  }
  return exitCode;
}

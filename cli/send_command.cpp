/*
 * Sends one report, a test pattern or bytes typed as hex, to the devices the operator selected.
 * RunSend checks the options, resolves the targets and hands each one to SendTo for a feature
 * report or to WriteTo for an output report. Both open the device themselves and describe the
 * outcome in a SendResult, which WriteLine or ResultJson then presents. One device's failure does
 * not stop the others, but it worsens the exit code; a call left running after a timeout ends the
 * loop.
 */
#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/bounded_call.h"
#include "cli/command_runners.h"
#include "cli/device_targets.h"
#include "cli/error_names.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/hex_bytes.h"
#include "cli/json_output.h"
#include "cli/list_output.h"
#include "commands/pattern_feature_reports.h"
#include "platform/win32/feature_report_limits.h"

namespace {

// The window's report for "55" or "aa" (also "0x55", "AA", ...): the same
// 256 bytes its buttons send.
std::optional<std::vector<std::uint8_t>> TestReport(std::string pattern) {
  // Lower-casing comes before the prefix test, so "0XAA" becomes "0xaa", loses its prefix and
  // matches "aa". The lambda takes unsigned char because tolower is undefined for negative values.
  std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (pattern.starts_with("0x")) pattern.erase(0, 2);
  if (pattern != "55" && pattern != "aa") return std::nullopt;
  const TestFeatureReport report =
      BuildTestFeatureReport(pattern == "55" ? TestPattern::Send55 : TestPattern::SendAA);
  // TestFeatureReportSentLength, not the size of the built report, decides how many bytes go out.
  return std::vector<std::uint8_t>(report.begin(), report.begin() + TestFeatureReportSentLength);
}

// One device's outcome, for the line and the JSON.
struct SendResult {
  DeviceTarget target;
  // WriteLine tests the outcomes in this order: not opened, accepted, timed out; whatever is left
  // is a refusal.
  bool opened = false;
  bool accepted = false;
  Failure failure;      // why it was not opened or not accepted
  std::string ownCode;  // hidbench-cli's code for it, where not the system's
  std::optional<DWORD> timedOutAfter;
  std::size_t length = 0;  // as sent
};

// The feature report to one device: opened, sent within the time, closed.
SendResult SendTo(const DeviceQueries& queries, const DeviceTarget& target,
                  const std::vector<std::uint8_t>& report, DWORD timeoutMs) {
  SendResult result;
  result.target = target;
  result.length = report.size();
  const Answer<HANDLE> open = queries.Open(target.path);
  if (!open.value) {
    result.failure = open.failure;
    return result;
  }
  result.opened = true;
  // The call gets a copy of its own: the library may change the bytes, and
  // a call that times out outlives this function.
  const HANDLE handle = *open.value;
  // queries is captured by reference and has to outlive a call that times out, while the handle
  // and the bytes are copies held by the call.
  const auto sent = CallWithin(timeoutMs, [&queries, handle, bytes = report]() mutable {
    return queries.SetFeature(handle, bytes);
  });
  if (!sent) {
    // failure stays blank here, so timedOutAfter is the only record of why the report was not
    // accepted.
    result.timedOutAfter = timeoutMs;
    return result;  // the handle stays with the call still running
  }
  queries.Close(handle);
  // Having a value is what counts as accepted; the value itself is not looked at.
  result.accepted = sent->value.has_value();
  result.failure = sent->failure;
  return result;
}

// The output report to one device, written as a program writes it
// (WriteFile), padded with zeros to the device's output report length, as
// Windows wants it whole.
SendResult WriteTo(const DeviceQueries& queries, const DeviceTarget& target,
                   const std::vector<std::uint8_t>& report, DWORD timeoutMs) {
  SendResult result;
  result.target = target;
  result.length = report.size();
  const Answer<HANDLE> open = queries.OpenForReports(target.path);
  if (!open.value) {
    result.failure = open.failure;
    return result;
  }
  result.opened = true;
  const HANDLE handle = *open.value;
  const Answer<HIDP_CAPS> caps = queries.Capabilities(handle);
  std::vector<std::uint8_t> bytes = report;
  if (!caps.value) {
    result.failure = caps.failure;
  } else if (caps.value->OutputReportByteLength == 0) {
    // No system call failed here, so there is neither a system text nor an error code, and ownCode
    // supplies the code for the JSON.
    result.failure = {"the device declares no output report", "", 0};
    result.ownCode = error_code::NoReport;
  } else {
    // Three bytes for a device with 65-byte output reports become 65, and 65 is the length
    // reported. A report that is already longer is passed on uncut.
    if (bytes.size() < caps.value->OutputReportByteLength)
      bytes.resize(caps.value->OutputReportByteLength, 0);
    result.length = bytes.size();
    const Answer<bool> written = queries.WriteOutputReport(handle, bytes, timeoutMs);
    result.accepted = written.value.has_value();
    result.failure = written.failure;
    // WriteOutputReport is given the time limit itself and tells of a timeout through the failure
    // code. Unlike SendTo, this function therefore closes the handle after a timeout too.
    if (!result.accepted && written.failure.code == WAIT_TIMEOUT) result.timedOutAfter = timeoutMs;
  }
  queries.Close(handle);
  return result;
}

std::string TimedOut(DWORD timeoutMs) {
  return "timed out after " + std::to_string(timeoutMs) + " ms";
}

void WriteLine(std::ostream& out, const SendResult& result) {
  const std::string name = TargetName(result.target);
  if (!result.opened) {
    out << name << ": not opened\n    " << FailureMessage(result.failure) << '\n';
    if (!result.failure.systemText.empty())
      out << "    failed: " << result.failure.systemText << '\n';
  } else if (result.accepted) {
    out << name << ": accepted (" << result.length << " bytes)\n";
  } else if (result.timedOutAfter) {
    out << name << ": " << TimedOut(*result.timedOutAfter) << '\n';
  } else {
    // The system's text is preferred. When it is empty and ownCode is set, as for a device without
    // output reports, the failure's own message stands in so that the line still gives a reason.
    const std::string& why = result.failure.systemText.empty() && !result.ownCode.empty()
                                 ? FailureMessage(result.failure)
                                 : result.failure.systemText;
    out << name << ": refused" << (why.empty() ? "" : ": " + why) << '\n';
  }
}

Json ResultJson(const SendResult& result, const char* reportType) {
  Json error = nullptr;
  // Timeouts are tested first because SendTo leaves the failure blank for them; this also gives
  // both kinds of report the same timeout code and text.
  if (result.timedOutAfter) {
    error = ErrorJson({ErrorCodeName(TimeoutErrorCode()), TimedOut(*result.timedOutAfter)});
  } else if (!result.accepted) {
    error = FailureJson(result.failure);
    // Replaces the code derived from the failure, which holds only 0 as its system code in this
    // case.
    if (!result.ownCode.empty()) error["code"] = result.ownCode;
  }
  return {{"index", Maybe(result.target.index)}, {"path", result.target.path},
          {"report_type", reportType},           {"length", result.length},
          {"accepted", result.accepted},         {"error", std::move(error)}};
}

}  // namespace

int RunSend(const DeviceQueries& queries, const SendOptions& options, std::ostream& out,
            std::ostream& err) {
  const CommandReport report("send", options.json, out, err);
  const auto usage = [&](const std::string& message) {
    return report.Fail({error_code::Usage, message, ExitBadUsage});
  };
  // Everything the operator gave is checked before any device is touched.
  std::vector<std::uint8_t> bytes;
  const bool output = !options.output.empty();
  // Each test counts as 0 or 1, so the sum is 1 only when exactly one source is given. Nothing at
  // all gives 0, and 55 together with --output gives 2; both are refused.
  if (!options.pattern.empty() + !options.report.empty() + output != 1)
    return usage("give either 55, aa or --report HEX, or --output HEX");
  if (!options.pattern.empty()) {
    auto test = TestReport(options.pattern);
    if (!test) return usage(options.pattern + ": the test reports are 55 and aa");
    bytes = std::move(*test);
  } else {
    const char* option = output ? "--output" : "--report";
    HexParse parse = ParseHexBytes(output ? options.output : options.report);
    if (!parse.Ok()) return usage(std::string(option) + ": " + parse.error);
    bytes = std::move(parse.bytes);
    // These limits count the report ID byte and apply to --output as well; the device's own output
    // length is not known until WriteTo has opened it.
    if (bytes.size() < SmallestSentFeatureReport || bytes.size() > LargestFeatureReport) {
      return usage(std::string(option) + ": " + std::to_string(bytes.size()) +
                   (bytes.size() == 1 ? " byte" : " bytes") + "; " +
                   (output ? "an output" : "a feature") + " report is " +
                   std::to_string(SmallestSentFeatureReport) + " to " +
                   std::to_string(LargestFeatureReport) +
                   " bytes, the report ID first (00 for a device without report IDs: "
                   "00 01, not 01)");
    }
  }
  if (!DeviceGiven(options.device, true, report)) return ExitBadUsage;
  const auto timeout = ParseTimeout(options.timeout, report);
  if (!timeout) return ExitBadUsage;
  if (!RequireLibrary(queries, report)) return ExitNothingToDo;

  const TargetResolution resolution = ResolveTargets(queries, options.device, true);
  // front() relies on ResolveTargets giving at least one error whenever it finds no target. If
  // some targets were found, the errors become notes and the sending goes on, with the
  // resolution's exit code as the starting point.
  if (resolution.targets.empty()) return report.Fail(resolution.errors.front());
  for (const CliError& error : resolution.errors) report.Note(error.message);
  int exitCode = resolution.exitCode;
  Json results = Json::array();
  for (const DeviceTarget& target : resolution.targets) {
    const SendResult result = output ? WriteTo(queries, target, bytes, *timeout)
                                     : SendTo(queries, target, bytes, *timeout);
    // The worse code is kept, so a device that accepts later does not hide an earlier failure.
    if (!result.accepted) exitCode = WorseExitCode(exitCode, ExitDeviceFailed);
    if (options.json) {
      results.push_back(ResultJson(result, output ? "output" : "feature"));
    } else {
      WriteLine(out, result);
    }
    // After a timeout the call still runs: nothing more is sent.
    if (CallLeftRunning()) break;
  }
  // The array is written once, after the loop, so a stop after a timeout still yields complete
  // JSON. It ends with the device that timed out; targets not reached have no entry.
  if (options.json) WriteJson(out, results);
  return exitCode;
}

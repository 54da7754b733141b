// monitor: each input report as it arrives, decoded, until a count, a
// duration, Ctrl-C or SIGTERM, or the device's going away ends it.
#include <chrono>
#include <cstdio>

#include "cli/command_runners.h"
#include "cli/device_targets.h"
#include "cli/error_names.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/list_output.h"
#include "cli/number_text.h"
#include "cli/report_text.h"
#include "cli/stop_request.h"
#include "cli/usb_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest a single wait lasts, so that a stop request is seen soon.
constexpr DWORD WaitSliceMs = 100;

std::uint64_t MicrosecondsSince(Clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

void Summary(std::ostream& err, std::uint64_t reports, std::uint64_t elapsedUs) {
  const double seconds = static_cast<double>(elapsedUs) / 1e6;
  char text[96];
  std::snprintf(text, sizeof text, "%.3f s, %.1f reports/s", seconds,
                seconds > 0 ? static_cast<double>(reports) / seconds : 0.0);
  err << "hidbench-cli monitor: " << reports << (reports == 1 ? " report in " : " reports in ")
      << text << '\n';
}

}  // namespace

int RunMonitor(const DeviceQueries& queries, const MonitorOptions& options, std::ostream& out,
               std::ostream& err) {
  CommandReport report("monitor", options.json, out, err);
  report.InLines();
  std::optional<std::uint32_t> count;
  if (!options.count.empty()) {
    count = ParseNumber(options.count, 0xFFFFFFFE);
    if (!count || *count == 0)
      return report.Fail(
          {error_code::Usage, "--count " + options.count + ": a number from 1", ExitBadUsage});
  }
  std::optional<std::uint32_t> durationS;
  if (!options.duration.empty()) {
    durationS = ParseNumber(options.duration, 31 * 24 * 3600);
    if (!durationS || *durationS == 0)
      return report.Fail({error_code::Usage, "--duration " + options.duration + ": seconds, from 1",
                          ExitBadUsage});
  }
  std::optional<DWORD> timeout;
  if (!options.timeout.empty()) {
    timeout = ParseTimeout(options.timeout, report);
    if (!timeout) return ExitBadUsage;
  }
  if (!RequireLibrary(queries, report)) return ExitNothingToDo;

  const TargetResolution resolution = ResolveTargets(queries, options.device, false);
  if (resolution.targets.empty()) return report.Fail(resolution.errors.front());
  const DeviceTarget target = resolution.targets.front();
  const std::string name = TargetLabel(target);
  // Loaded before the open: the device's queue starts filling at the open and
  // holds 63 reports, a few milliseconds of a fast device.
  const UsbIds& names = InstalledUsbIds();
  const Answer<HANDLE> open = queries.OpenForReports(target.path);
  if (!open.value)
    return report.Fail(
        {FailureCode(open.failure), name + ": " + FailureLine(open.failure), ExitDeviceFailed});
  const HANDLE handle = *open.value;
  const Answer<HIDP_CAPS> caps = queries.Capabilities(handle);
  if (!caps.value || caps.value->InputReportByteLength == 0) {
    queries.Close(handle);
    return report.Fail(
        caps.value ? CliError{error_code::NoReport, name + ": the device declares no input report",
                              ExitDeviceFailed}
                   : CliError{FailureCode(caps.failure), name + ": " + FailureLine(caps.failure),
                              ExitDeviceFailed});
  }
  const ULONG length = caps.value->InputReportByteLength;
  std::optional<Answer<ReportDecoder>> decoder;
  if (!options.raw) {
    decoder = ReportDecoder::For(queries, handle);
    if (!decoder->value)
      report.Note(name + ": the reports are shown undecoded: " + FailureLine(decoder->failure));
  }
  const bool decoded = decoder && decoder->value;

  CatchStopRequests();
  const Clock::time_point start = Clock::now();
  Clock::time_point lastReport = start;
  std::uint64_t reports = 0;
  int exitCode = ExitSuccess;
  while (!StopRequested() && (!count || reports < *count)) {
    if (durationS && MicrosecondsSince(start) >= std::uint64_t{*durationS} * 1000000) break;
    if (timeout && MicrosecondsSince(lastReport) >= std::uint64_t{*timeout} * 1000) {
      exitCode =
          report.Fail({ErrorCodeName(TimeoutErrorCode()),
                       name + ": timed out: no report in " + std::to_string(*timeout) + " ms",
                       ExitDeviceFailed});
      break;
    }
    const Answer<std::vector<std::uint8_t>> read =
        queries.ReadInputReport(handle, length, WaitSliceMs);
    if (!read.value) {
      if (read.failure.code == WAIT_TIMEOUT) continue;
      // Ctrl-C may end a wait early; the loop's test then sees it.
      if (StopRequested()) break;
      exitCode = report.Fail(
          {FailureCode(read.failure),
           name + ": " + FailureLine(read.failure) +
               (read.failure.code == ERROR_DEVICE_NOT_CONNECTED ? " (the device has gone)" : ""),
           ExitDeviceFailed});
      break;
    }
    lastReport = Clock::now();
    MonitoredReport monitored{MicrosecondsSince(start), *read.value, {}};
    if (decoded) monitored.fields = decoder->value->Decode(monitored.bytes);
    if (options.json) {
      WriteJsonLine(out, ReportJson(monitored, names, decoded));
    } else {
      out << ReportLine(monitored, names, decoded) << '\n';
      out.flush();
    }
    ++reports;
    // Nobody reads the output any more: stop, and main says so.
    if (!out) break;
  }
  queries.Close(handle);
  Summary(err, reports, MicrosecondsSince(start));
  return exitCode;
}

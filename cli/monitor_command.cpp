// monitor: each input report as it arrives, decoded, until a count, a
// duration, Ctrl-C or SIGTERM, or the device's going away ends it.
#include "cli/command_runners.h"
#include "cli/device_targets.h"
#include "cli/error_names.h"
#include "cli/exit_codes.h"
#include "cli/input_report_stream.h"
#include "cli/json_output.h"
#include "cli/list_output.h"
#include "cli/report_text.h"
#include "cli/usb_ids.h"

int RunMonitor(const DeviceQueries& queries, const MonitorOptions& options, std::ostream& out,
               std::ostream& err) {
  CommandReport report("monitor", options.json, out, err);
  report.InLines();
  const std::optional<StreamLimits> limits =
      ParseStreamLimits(options.count, options.duration, options.timeout, report);
  if (!limits) return ExitBadUsage;
  if (!DeviceGiven(options.device, false, report)) return ExitBadUsage;
  if (!RequireLibrary(queries, report)) return ExitNothingToDo;

  // Loaded before the open: the device's queue starts filling at the open and
  // holds 63 reports, a few milliseconds of a fast device.
  const UsbIds* names = nullptr;
  int exitCode = 0;
  const auto opened = OpenOneTarget(queries, options.device, report, exitCode, OpenFor::Reports,
                                    [&names] { names = &InstalledUsbIds(); });
  if (!opened) return exitCode;
  const std::string name = TargetLabel(opened->first);
  const HANDLE handle = opened->second;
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

  const StreamResult result =
      StreamInputReports(queries, handle, length, name, *limits, report,
                         [&](const std::vector<std::uint8_t>& bytes, std::uint64_t offsetUs) {
                           MonitoredReport monitored{offsetUs, bytes, {}};
                           if (decoded) monitored.fields = decoder->value->Decode(monitored.bytes);
                           out << (options.json ? ReportJsonLine(monitored, *names, decoded)
                                                : ReportLine(monitored, *names, decoded))
                               << '\n';
                           out.flush();
                           // Nobody reads the output any more: stop, and main says so.
                           return static_cast<bool>(out);
                         });
  queries.Close(handle);
  StreamSummary(err, "monitor", result);
  return result.exitCode;
}

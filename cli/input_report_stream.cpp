/*
 * Reads a device's input reports one after another until a limit, a stop request, a failure or the
 * callback ends the loop. The limits are parsed from option text first; the loop then waits in
 * short slices so that it can test them in between, and the result it returns feeds the summary
 * line. Time is taken from the steady clock, so setting the wall clock does not move a limit.
 */
#include "cli/input_report_stream.h"

#include <chrono>
#include <cstdio>

#include "cli/command_runners.h"
#include "cli/error_names.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/list_output.h"
#include "cli/number_text.h"
#include "cli/stop_request.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest a single wait lasts, so that a stop request is seen soon.
constexpr DWORD WaitSliceMs = 100;

std::uint64_t MicrosecondsSince(Clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

}  // namespace

std::optional<StreamLimits> ParseStreamLimits(const std::string& count, const std::string& duration,
                                              const std::string& timeout,
                                              const CommandReport& report) {
  StreamLimits limits;
  if (!count.empty()) {
    limits.count = ParseNumber(count, 0xFFFFFFFE);
    // Text that does not parse and a zero are both refused, so a count that is set is at least 1;
    // a zero would end the loop before its first read.
    if (!limits.count || *limits.count == 0) {
      report.Fail({error_code::Usage, "--count " + count + ": a number from 1", ExitBadUsage});
      return std::nullopt;
    }
  }
  if (!duration.empty()) {
    limits.durationS = ParseNumber(duration, 31 * 24 * 3600);
    if (!limits.durationS || *limits.durationS == 0) {
      report.Fail(
          {error_code::Usage, "--duration " + duration + ": seconds, from 1", ExitBadUsage});
      return std::nullopt;
    }
  }
  if (!timeout.empty()) {
    limits.timeoutMs = ParseTimeout(timeout, report);
    if (!limits.timeoutMs) return std::nullopt;
  }
  return limits;
}

StreamResult StreamInputReports(
    const DeviceQueries& queries, HANDLE handle, ULONG length, const std::string& name,
    const StreamLimits& limits, const CommandReport& report,
    const std::function<bool(const std::vector<std::uint8_t>&, std::uint64_t)>& each) {
  CatchStopRequests();
  const Clock::time_point start = Clock::now();
  Clock::time_point lastReport = start;
  StreamResult result;
  result.exitCode = ExitSuccess;
  // One event for every read; without it each read makes its own.
  const Answer<HANDLE> event = queries.CreateRequestEvent();
  const HANDLE readEvent = event.value ? *event.value : nullptr;
  while (!StopRequested() && (!limits.count || result.reports < *limits.count)) {
    // Widened to 64 bits before multiplying: 5000 s is 5000000000 us, more than 32 bits hold.
    // Reaching the duration is a normal end and leaves the exit code at success.
    if (limits.durationS && MicrosecondsSince(start) >= std::uint64_t{*limits.durationS} * 1000000)
      break;
    // Measured from the last report, or from the start before the first one. It is tested only
    // between waits, so with full 100 ms slices a timeout of 250 ms is noticed at about 300 ms.
    if (limits.timeoutMs &&
        MicrosecondsSince(lastReport) >= std::uint64_t{*limits.timeoutMs} * 1000) {
      result.exitCode = report.Fail(
          {ErrorCodeName(TimeoutErrorCode()),
           name + ": timed out: no report in " + std::to_string(*limits.timeoutMs) + " ms",
           ExitDeviceFailed});
      break;
    }
    const Answer<std::vector<std::uint8_t>> read =
        queries.ReadInputReport(handle, length, WaitSliceMs, readEvent);
    if (!read.value) {
      // A slice without a report is no failure: go back and test the stop request and the limits
      // again.
      if (read.failure.code == WAIT_TIMEOUT) continue;
      // Ctrl-C may end a wait early; the loop's test then sees it.
      if (StopRequested()) break;
      result.exitCode = report.Fail(
          {FailureCode(read.failure),
           name + ": " + FailureLine(read.failure) +
               (read.failure.code == ERROR_DEVICE_NOT_CONNECTED ? " (the device has gone)" : ""),
           ExitDeviceFailed});
      break;
    }
    // Taken before the callback runs, so the time the callback spends counts towards the next
    // timeout.
    lastReport = Clock::now();
    // Counted before the callback, so the report on which it returns false is included.
    ++result.reports;
    if (!each(*read.value, MicrosecondsSince(start))) break;
  }
  // Failures leave the loop by break, not return, so that the event is closed and the elapsed time
  // filled in for them too.
  queries.Close(readEvent);
  result.elapsedUs = MicrosecondsSince(start);
  return result;
}

void StreamSummary(std::ostream& err, const std::string& command, const StreamResult& result) {
  const double seconds = static_cast<double>(result.elapsedUs) / 1e6;
  char text[96];
  // For example, 250 reports in 500000 us print as "0.500 s, 500.0 reports/s"; an elapsed time of
  // zero gives a rate of 0.0 instead of a division by zero.
  std::snprintf(text, sizeof text, "%.3f s, %.1f reports/s", seconds,
                seconds > 0 ? static_cast<double>(result.reports) / seconds : 0.0);
  err << "hidbench-cli " << command << ": " << result.reports
      << (result.reports == 1 ? " report in " : " reports in ") << text << '\n';
}

// The input reports of one device as they come, until a count, a duration,
// Ctrl-C or SIGTERM, a wait too long or the device's going away: what monitor
// shows and record keeps, read one way (DeviceQueries::ReadInputReport).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_report.h"
#include "inventory/device_queries.h"

struct StreamLimits {
  std::optional<std::uint32_t> count;
  std::optional<std::uint32_t> durationS;
  std::optional<DWORD> timeoutMs;  // the longest wait for one report
};

// --count N, --duration S and --timeout MS as typed (empty: no limit);
// nullopt after reporting a bad one as a usage error.
std::optional<StreamLimits> ParseStreamLimits(const std::string& count, const std::string& duration,
                                              const std::string& timeout,
                                              const CommandReport& report);

struct StreamResult {
  std::uint64_t reports = 0;
  std::uint64_t elapsedUs = 0;
  int exitCode = 0;  // ExitSuccess, or the failure's, already reported
};

// Reads from `handle` (opened for reports; `length` its InputReportByteLength)
// and hands each report, ID byte first (0 without report IDs), with its time
// since the start in microseconds, to `each`; `each` returns false to stop.
// `name` names the device in messages.
StreamResult StreamInputReports(
    const DeviceQueries& queries, HANDLE handle, ULONG length, const std::string& name,
    const StreamLimits& limits, const CommandReport& report,
    const std::function<bool(const std::vector<std::uint8_t>&, std::uint64_t)>& each);

// "hidbench-cli COMMAND: N reports in S s, R reports/s" on `err`.
void StreamSummary(std::ostream& err, const std::string& command, const StreamResult& result);

// hidbench-cli's commands. Each writes its answer to `out` and its errors to
// `err`, and returns the program's exit code (cli/exit_codes.h).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/command_report.h"
#include "inventory/device_queries.h"

struct ListOptions {
  bool json = false;
  bool all = false;  // accepted for scripts: list shows every interface anyway
};

// How long a command waits for a device's answer, in milliseconds, as the
// operator typed it (checked by ParseTimeout).
inline constexpr const char* DefaultTimeoutText = "5000";

struct SendOptions {
  std::string pattern;  // "55" or "aa": the window's test report
  std::string report;   // or the operator's own, as hex
  std::string output;   // or an output report, as hex
  std::string device;   // no default: a write goes only where it is sent
  bool json = false;
  std::string timeout = DefaultTimeoutText;
};

// get-feature and get-input.
struct GetReportOptions {
  std::string reportId;
  std::string length;  // empty: the length the device declares for such reports
  std::string device;  // required: no device is chosen for the operator
  bool json = false;
  std::string timeout = DefaultTimeoutText;
};

struct MonitorOptions {
  std::string device;    // required: no device is chosen for the operator
  std::string count;     // empty: no limit
  std::string duration;  // seconds; empty: no limit
  bool json = false;     // JSON Lines
  bool raw = false;      // without decoding
  std::string timeout;   // the longest wait for one report; empty: none
};

struct RecordOptions {
  std::string device;           // required: no device is chosen for the operator
  std::string count;            // empty: no limit
  std::string duration;         // seconds; empty: no limit
  std::string outputFile;       // empty: standard output
  std::string format = "json";  // or hid-recorder
  std::string timeout;          // the longest wait for one report; empty: none
  bool features = false;        // also read each feature report the descriptor declares
};

struct AllowOptions {
  std::string device;  // N, PATH or VVVV:PPPP
  bool allowSensitive = false;
  std::string group;  // empty: the user at the seat
  bool station = false;
};

struct RevokeOptions {
  std::string device;
  bool station = false;
};

struct DescribeOptions {
  std::string device;  // required: no device is chosen for the operator
  bool json = false;
};

struct DoctorOptions {
  bool json = false;
};

int RunList(const DeviceQueries& queries, const ListOptions& options, std::ostream& out,
            std::ostream& err);
int RunSend(const DeviceQueries& queries, const SendOptions& options, std::ostream& out,
            std::ostream& err);
int RunGetFeature(const DeviceQueries& queries, const GetReportOptions& options, std::ostream& out,
                  std::ostream& err);
int RunGetInput(const DeviceQueries& queries, const GetReportOptions& options, std::ostream& out,
                std::ostream& err);
int RunMonitor(const DeviceQueries& queries, const MonitorOptions& options, std::ostream& out,
               std::ostream& err);
int RunRecord(const DeviceQueries& queries, const RecordOptions& options, std::ostream& out,
              std::ostream& err);
int RunDescribe(const DeviceQueries& queries, const DescribeOptions& options, std::ostream& out,
                std::ostream& err);
int RunDoctor(const DeviceQueries& queries, const DoctorOptions& options, std::ostream& out);
int RunAllow(const DeviceQueries& queries, const AllowOptions& options, std::ostream& out,
             std::ostream& err);
int RunRevoke(const DeviceQueries& queries, const RevokeOptions& options, std::ostream& out,
              std::ostream& err);

// Every command but doctor needs the HID class library: without it, says so
// on `err` and returns false.
bool RequireLibrary(const DeviceQueries& queries, std::ostream& err);
// The same for a command's report: false after reporting NO_HID_LIBRARY.
bool RequireLibrary(const DeviceQueries& queries, const CommandReport& report);

// A --timeout value: 1 to 3600000 ms; nullopt after reporting a bad one.
std::optional<DWORD> ParseTimeout(const std::string& text, const CommandReport& report);

// hidbench-cli's commands. Each writes its answer to `out` and its errors to
// `err`, and returns the program's exit code (cli/exit_codes.h).
#pragma once

#include <ostream>
#include <string>

#include "inventory/device_queries.h"

struct ListOptions {
  bool json = false;
  bool all = false;  // every interface, not only the window's eight
};

struct SendOptions {
  std::string pattern;  // "55" or "aa": the window's test report
  std::string report;   // or the operator's own, as hex
  std::string device;   // no default: a write goes only where it is sent
};

struct GetFeatureOptions {
  std::string reportId;
  std::string length;  // empty: the device's feature report length
  std::string device = "0";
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
  std::string device = "0";
};

int RunList(const DeviceQueries& queries, const ListOptions& options, std::ostream& out,
            std::ostream& err);
int RunSend(const DeviceQueries& queries, const SendOptions& options, std::ostream& out,
            std::ostream& err);
int RunGetFeature(const DeviceQueries& queries, const GetFeatureOptions& options, std::ostream& out,
                  std::ostream& err);
int RunDescribe(const DeviceQueries& queries, const DescribeOptions& options, std::ostream& out,
                std::ostream& err);
int RunDoctor(const DeviceQueries& queries, std::ostream& out);
int RunAllow(const DeviceQueries& queries, const AllowOptions& options, std::ostream& out,
             std::ostream& err);
int RunRevoke(const DeviceQueries& queries, const RevokeOptions& options, std::ostream& out,
              std::ostream& err);

// Every command but doctor needs the HID class library: without it, says so
// on `err` and returns false.
bool RequireLibrary(const DeviceQueries& queries, std::ostream& err);

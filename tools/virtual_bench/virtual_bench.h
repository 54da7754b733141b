// The virtual HID bench: a FUSE file system that looks, to anything reading
// it with ordinary syscalls, like a sysfs tree and a /dev directory holding
// hidraw devices. Tests and demos point HIDBENCH_SYSFS and HIDBENCH_DEV at
// its two roots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

// Why a bench cannot be mounted here (not root, no /dev/fuse, ...), or
// nullopt if it can.
std::optional<std::string> WhyBenchUnavailable();

class BenchServer;

class VirtualBench {
 public:
  // Parses the JSON text, creates ROOT if needed, mounts and serves on a
  // background thread; returns once the mount answers. Throws
  // std::runtime_error with the reason on failure.
  static std::unique_ptr<VirtualBench> Start(const std::string& devicesJson,
                                             const std::string& root);
  // The same for devices already read (a hid-recorder file, a replay's timing).
  static std::unique_ptr<VirtualBench> Start(std::vector<DeviceDescription> devices,
                                             const std::string& root);
  ~VirtualBench();
  VirtualBench(const VirtualBench&) = delete;
  VirtualBench& operator=(const VirtualBench&) = delete;

  // Unmounts (lazily if busy) and ends the session; handles still open then
  // fail with ENOTCONN instead of hanging. Safe to call more than once.
  void Stop();

  // While this process is stopped (SIGSTOP, a debugger), a request that
  // waits StallBound (5 s) is answered for it with ETIMEDOUT by a process of
  // its own, so that the bench never keeps a client from being ended. Throws
  // std::runtime_error when the guard cannot start.
  void GuardAgainstStalls();

  std::string Root() const { return root_; }
  std::string SysfsRoot() const { return root_ + "/sys"; }
  std::string DevRoot() const { return root_ + "/dev"; }

  // Every feature report received so far, in order: node name ("hidraw3")
  // and bytes.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FeatureReports() const;
  // Every output report received so far (write() and HIDIOCSOUTPUT), in
  // order: node name and bytes, report ID first.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> OutputReports() const;

  // How many of its input reports device hidrawN has sent so far, to
  // whoever had it open. Throws std::invalid_argument as RemoveDevice.
  std::uint64_t InputReportsSent(int node) const;
  // How many of those the full queues of its readers dropped (hidraw drops
  // them without a count; the bench knows). Throws as InputReportsSent.
  std::uint64_t InputReportsDropped(int node) const;
  // Where to say what a reader's full queue dropped: one line for each
  // reader that lost reports, as it closes, and for those still open, on
  // Stop(). Called from the bench's own threads.
  void TellDrops(std::function<void(const std::string&)> tell);

  // Makes device hidrawN vanish: its sysfs entries and dev node disappear;
  // ioctls and writes on handles already open fail with ENODEV, reads with
  // EIO once their queued reports are read, and polls show POLLERR|POLLHUP. Throws
  // std::invalid_argument for a node the bench does not serve.
  void RemoveDevice(int node);

 private:
  VirtualBench(std::unique_ptr<BenchServer> server, std::string root);

  std::unique_ptr<BenchServer> server_;
  std::string root_;
};

}  // namespace vbench

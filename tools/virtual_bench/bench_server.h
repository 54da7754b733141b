// The FUSE side of the bench: one low-level session serving a BenchTree on a
// background thread, with the per-device state that ioctls change.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/virtual_bench/bench_tree.h"
#include "tools/virtual_bench/device_description.h"
#include "tools/virtual_bench/feature_report_log.h"
#include "tools/virtual_bench/stall_guard.h"

struct fuse_session;

namespace vbench {

class BenchServer {
 public:
  explicit BenchServer(std::vector<DeviceDescription> devices);
  ~BenchServer();
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  // Mounts at `root` and starts serving; returns once the mount answers.
  // Throws std::runtime_error when it cannot.
  void Mount(const std::string& root);
  void Stop();
  // Starts a guard that answers for the bench while its process is stopped
  // (see StallGuard); once mounted. Throws std::runtime_error when it cannot.
  void GuardAgainstStalls();

  std::vector<FeatureReportLog::Report> FeatureReports() const;
  void RemoveDevice(int node);

 private:
  friend struct FuseHandlers;

  void Serve();
  bool Visible(const TreeNode& node) const;  // caller holds mutex_

  const std::vector<DeviceDescription> devices_;
  const BenchTree tree_;
  const long startTime_;

  mutable std::mutex mutex_;
  std::vector<bool> removed_;  // by device index
  FeatureReportLog log_;

  // How many requests the serving thread has read; shared with the guard.
  std::atomic<std::uint64_t>* const requestsRead_;
  std::unique_ptr<StallGuard> stallGuard_;

  fuse_session* session_ = nullptr;
  int stopEvent_ = -1;
  std::thread thread_;
};

}  // namespace vbench

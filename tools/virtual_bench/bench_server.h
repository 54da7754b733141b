// The FUSE side of the bench: one low-level session serving a BenchTree on a
// background thread, with the per-device state that ioctls change.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/virtual_bench/bench_tree.h"
#include "tools/virtual_bench/device_description.h"
#include "tools/virtual_bench/feature_report_log.h"
#include "tools/virtual_bench/input_report_sequence.h"
#include "tools/virtual_bench/stall_guard.h"
#include "tools/virtual_bench/yielding_mutex.h"

struct fuse_session;
struct fuse_req;
struct fuse_pollhandle;

namespace vbench {

// How many input reports wait for a reader on one open file: hidraw's ring of
// HIDRAW_BUFFER_SIZE (64) keeps a slot free, and a report that finds it full
// is dropped.
inline constexpr std::size_t InputQueueLength = 63;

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
  std::vector<FeatureReportLog::Report> OutputReports() const;
  // How many input reports device hidrawN has sent since the bench started.
  std::uint64_t InputReportsSent(int node) const;
  // How many of those the full queues of its readers dropped, all told.
  std::uint64_t InputReportsDropped(int node) const;
  // Where the bench says what a reader's full queue dropped: a line for each
  // reader that lost reports, as it closes and, for those still open, on
  // Stop().
  void TellDrops(std::function<void(const std::string&)> tell);
  void RemoveDevice(int node);

 private:
  friend struct FuseHandlers;

  // A device node opened: like hidraw, each open file has its own queue.
  struct OpenFile {
    int device;
    int reader;                 // the process that opened it
    std::uint64_t dropped = 0;  // reports its full queue had no room for
    std::deque<std::vector<std::uint8_t>> queue;
    // Blocking reads not answered yet (the request and the room it has),
    // answered by the thread that delivers the next report.
    std::deque<std::pair<fuse_req*, std::size_t>> waitingReads;
    fuse_pollhandle* poll = nullptr;  // whom to tell when a report comes
  };
  struct DeviceInput {
    explicit DeviceInput(const DeviceDescription& device) : sequence(device), answers(device) {}
    InputReportSequence sequence;
    InputReportAnswers answers;
    int openers = 0;
    std::uint64_t sent = 0;
    std::uint64_t dropped = 0;
  };

  void Serve();
  void SendInputReports();
  int DeviceIndex(int node) const;           // throws std::invalid_argument
  bool Visible(const TreeNode& node) const;  // caller holds mutex_
  // These three: caller holds mutex_.
  void Deliver(int device, const InputReport& report);
  void FailWaitingReads(OpenFile& file, int error);
  // What its queue dropped, as TellDrops says it; nullopt for nothing.
  std::optional<std::string> DropNotice(const OpenFile& file, bool atStop) const;
  // The file's drop notice, if any.
  std::optional<std::string> CloseFile(std::uint64_t id);

  const std::vector<DeviceDescription> devices_;
  const BenchTree tree_;
  const long startTime_;

  // Held by the sender one report at a time (see YieldingMutex).
  mutable YieldingMutex mutex_;
  std::vector<bool> removed_;  // by device index
  FeatureReportLog log_;
  std::vector<DeviceInput> inputs_;              // by device index
  std::map<std::uint64_t, OpenFile> openFiles_;  // by the open's file handle
  std::uint64_t nextFile_ = 1;
  std::condition_variable_any inputsChanged_;
  bool stopping_ = false;
  std::thread sender_;
  std::function<void(const std::string&)> tellDrops_;

  // How many requests the serving thread has read; shared with the guard.
  std::atomic<std::uint64_t>* const requestsRead_;
  std::unique_ptr<StallGuard> stallGuard_;

  fuse_session* session_ = nullptr;
  int stopEvent_ = -1;
  std::thread thread_;
};

}  // namespace vbench

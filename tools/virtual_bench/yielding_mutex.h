// A mutex that background work gives way on: the thread that delivers input
// reports holds it one report at a time and, between reports, lets every
// thread that waits for it go first. However far the reports have fallen
// behind, a FUSE request (or Stop()) then waits for one report's delivery at
// most, never for the whole backlog.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace vbench {

class YieldingMutex {
 public:
  void lock() {
    waiting_.fetch_add(1, std::memory_order_relaxed);
    mutex_.lock();
    waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

  // Lets whoever waits for the mutex have it first; `lock` holds it before
  // and after.
  template <typename Lock>
  void GiveWay(Lock& lock) {
    lock.unlock();
    while (waiting_.load(std::memory_order_relaxed) > 0) std::this_thread::yield();
    lock.lock();
  }

 private:
  std::mutex mutex_;
  std::atomic<int> waiting_{0};
};

}  // namespace vbench

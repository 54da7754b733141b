// A bench whose process is stopped (SIGSTOP, a debugger, Ctrl-Z) reads no
// FUSE requests, and a client waiting in the kernel for one can then be ended
// by SIGKILL only: not by the SIGTERM that closes the window. The guard is a
// process of its own that answers for such a bench: a request that has waited
// StallBound while the bench read nothing at all is answered with ETIMEDOUT,
// as a USB device's control transfer times out. A bench that goes on reading
// is never answered for, however slowly it goes.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vbench {

inline constexpr std::chrono::seconds StallBound{5};

class StallGuard {
 public:
  // `sessionFd` is the FUSE session's device; the bench counts each request
  // it reads in *requestsRead, which must live in memory shared with child
  // processes (see SharedRequestCounter). Throws std::runtime_error when the
  // guard cannot start.
  StallGuard(int sessionFd, const std::atomic<std::uint64_t>* requestsRead);
  // Ends the guard and waits for it: from then on only the bench answers.
  ~StallGuard();
  StallGuard(const StallGuard&) = delete;
  StallGuard& operator=(const StallGuard&) = delete;

 private:
  pid_t guard_ = -1;
  int lifeline_ = -1;  // the guard ends when this closes, with the bench if need be
};

// A counter in memory that a forked guard still shares; FreeSharedRequestCounter
// gives it back.
std::atomic<std::uint64_t>* SharedRequestCounter();
void FreeSharedRequestCounter(std::atomic<std::uint64_t>* counter);

}  // namespace vbench

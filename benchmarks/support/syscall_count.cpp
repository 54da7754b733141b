/*
 * Forks a child that does the work twice, and steps it from one system call stop to the next,
 * adding each call to the run in progress. A marker call after each run moves the count on, so
 * both runs are told apart without any word from the child.
 */
#include "benchmarks/support/syscall_count.h"

#include <sched.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The child marks the end of each run with a call that the work never makes.
constexpr long Marker = SYS_sched_yield;

}  // namespace

std::optional<std::array<SyscallCount, 2>> CountSyscallsOfTwoRuns(
    const std::function<void()>& work) {
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(1);
    // Waits here until the parent has set its trace options, so that no call of the work goes by
    // untraced.
    raise(SIGSTOP);
    work();
    syscall(Marker);
    work();
    syscall(Marker);
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return std::nullopt;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  std::array<SyscallCount, 2> counts{};
  std::size_t run = 0;
  bool inMarker = false;
  while (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) == 0 &&
         waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    // TRACESYSGOOD sets bit 0x80 in system call stops; other stops, such as signals, are passed
    // over.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0)
      break;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      inMarker = info.entry.nr == static_cast<std::uint64_t>(Marker);
      if (inMarker) {
        // The first marker takes run from 0 to 1, the second to 2, past the array, so the child's
        // exit call is not counted.
        ++run;
      } else if (run < counts.size()) {
        ++counts[run].calls;
      }
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && !inMarker && run < counts.size() &&
               info.exit.is_error) {
      ++counts[run].failed;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  // Fewer than two markers seen: the child ended early or tracing broke off, and the counts are
  // incomplete.
  if (run < counts.size()) return std::nullopt;
  return counts;
}

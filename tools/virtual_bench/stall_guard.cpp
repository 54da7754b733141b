#include "tools/virtual_bench/stall_guard.h"

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace vbench {

namespace {

// As large as any request the kernel sends (libfuse reads with the same).
constexpr std::size_t RequestBufferSize = 256 * 4096 + 4096;
constexpr int PollMilliseconds = 100;
// Once the bench has stalled, each further queued request waits this much
// more before it is answered for: long enough for a bench continued just now
// to take it, short enough that many waiting clients are not kept long.
constexpr std::int64_t FollowUpMilliseconds = 1000;

std::int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Closes every descriptor but the two given (the child keeps nothing of the
// bench's: another session's device held open would keep that session alive).
void CloseAllBut(int first, int second) {
  const unsigned low = static_cast<unsigned>(first < second ? first : second);
  const unsigned high = static_cast<unsigned>(first < second ? second : first);
  if (low > 0) close_range(0, low - 1, 0);
  if (high > low + 1) close_range(low + 1, high - 1, 0);
  close_range(high + 1, UINT_MAX, 0);
}

// Answers the oldest queued request with ETIMEDOUT; false once the session
// has gone. One at a time: a request that arrives while the guard is answering
// may be the first one of a bench that has just been continued, and that one
// is the bench's to read.
bool AnswerOldestRequest(int device, std::uint8_t* buffer) {
  for (;;) {
    const ssize_t length = read(device, buffer, RequestBufferSize);
    if (length < 0) return errno == EAGAIN || errno == EINTR || errno == ENOENT;
    if (static_cast<std::size_t>(length) < sizeof(fuse_in_header)) continue;
    fuse_in_header request;
    std::memcpy(&request, buffer, sizeof request);
    // These take no answer.
    if (request.opcode == FUSE_FORGET || request.opcode == FUSE_BATCH_FORGET ||
        request.opcode == FUSE_INTERRUPT)
      continue;
    const fuse_out_header answer{sizeof(fuse_out_header), -ETIMEDOUT, request.unique};
    return write(device, &answer, sizeof answer) >= 0 || errno != ENODEV;
  }
}

// The guard's whole life, in the forked child: system calls only.
[[noreturn]] void Guard(int device, int lifeline, const std::atomic<std::uint64_t>* requestsRead,
                        std::uint8_t* buffer) {
  const std::int64_t bound = std::chrono::milliseconds(StallBound).count();
  bool waiting = false;  // a request is queued, and the bench has read nothing since `since`
  std::int64_t since = 0;
  std::uint64_t readThen = 0;
  for (;;) {
    pollfd waits[2] = {{lifeline, POLLIN, 0}, {device, POLLIN, 0}};
    if (poll(waits, 2, PollMilliseconds) < 0 && errno != EINTR) _exit(1);
    if (waits[0].revents != 0) _exit(0);  // the bench has ended or let go
    if (waits[1].revents & (POLLERR | POLLHUP | POLLNVAL)) _exit(0);
    if (!(waits[1].revents & POLLIN)) {
      waiting = false;
      continue;
    }
    const std::uint64_t readNow = requestsRead->load(std::memory_order_relaxed);
    const std::int64_t now = NowMilliseconds();
    if (!waiting || readNow != readThen) {
      waiting = true;
      since = now;
      readThen = readNow;
    } else if (now - since >= bound) {
      if (!AnswerOldestRequest(device, buffer)) _exit(0);
      since = now - bound + FollowUpMilliseconds;
      continue;
    }
    // A request is queued and the bench may yet read it: wait a little
    // rather than spin on a device that stays readable.
    pollfd life = {lifeline, POLLIN, 0};
    if (poll(&life, 1, PollMilliseconds) > 0) _exit(0);
  }
}

}  // namespace

std::atomic<std::uint64_t>* SharedRequestCounter() {
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
  void* const memory = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    throw std::runtime_error(std::string("cannot share the request counter: ") +
                             std::strerror(errno));
  return new (memory) std::atomic<std::uint64_t>(0);
}

void FreeSharedRequestCounter(std::atomic<std::uint64_t>* counter) {
  munmap(counter, sizeof *counter);
}

StallGuard::StallGuard(int sessionFd, const std::atomic<std::uint64_t>* requestsRead) {
  // A device of its own on the same session, so that its reads do not block
  // and the bench's descriptor stays as it is.
  const int device = open("/dev/fuse", O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (device < 0)
    throw std::runtime_error(std::string("stall guard: /dev/fuse: ") + std::strerror(errno));
  std::uint32_t session = static_cast<std::uint32_t>(sessionFd);
  if (ioctl(device, FUSE_DEV_IOC_CLONE, &session) != 0) {
    const int error = errno;
    close(device);
    throw std::runtime_error(std::string("stall guard: cannot join the session: ") +
                             std::strerror(error));
  }
  int lifeline[2];
  if (pipe2(lifeline, O_CLOEXEC) != 0) {
    const int error = errno;
    close(device);
    throw std::runtime_error(std::string("stall guard: pipe: ") + std::strerror(error));
  }
  std::vector<std::uint8_t> buffer(RequestBufferSize);
  guard_ = fork();
  if (guard_ == 0) {
    // Not stopped with the bench's process group by a terminal's Ctrl-Z.
    setpgid(0, 0);
    CloseAllBut(device, lifeline[0]);
    Guard(device, lifeline[0], requestsRead, buffer.data());
  }
  const int error = errno;
  close(device);
  close(lifeline[0]);
  if (guard_ < 0) {
    close(lifeline[1]);
    throw std::runtime_error(std::string("stall guard: fork: ") + std::strerror(error));
  }
  lifeline_ = lifeline[1];
}

StallGuard::~StallGuard() {
  close(lifeline_);
  int status = 0;
  while (waitpid(guard_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace vbench

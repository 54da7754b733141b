#include "platform/kernel/handle_serials.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// Descriptors below this many, which are all that a program with the
// default descriptor limit ever gets, keep their serials in a table of
// their own: no lock, no allocation and no call into another library (whose
// binding a process's first search would otherwise pay for). Larger ones
// share a map.
constexpr int TabledDescriptors = 1024;

std::atomic<std::uint64_t> lastSerial{0};
std::atomic<std::uint64_t> tabledSerials[TabledDescriptors];

std::mutex othersMutex;
std::unordered_map<int, std::uint64_t> otherSerials;

bool Tabled(int fd) {
  return fd >= 0 && fd < TabledDescriptors;
}

}  // namespace

extern "C" {

void NoteHandleOpened(int fd) {
  const std::uint64_t serial = lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
  if (Tabled(fd)) {
    tabledSerials[fd].store(serial, std::memory_order_release);
    return;
  }
  std::lock_guard lock(othersMutex);
  otherSerials[fd] = serial;
}

void NoteHandleClosed(int fd) {
  if (Tabled(fd)) {
    tabledSerials[fd].store(0, std::memory_order_release);
    return;
  }
  std::lock_guard lock(othersMutex);
  otherSerials.erase(fd);
}

std::uint64_t HandleSerial(int fd) {
  if (Tabled(fd)) return tabledSerials[fd].load(std::memory_order_acquire);
  std::lock_guard lock(othersMutex);
  const auto found = otherSerials.find(fd);
  return found == otherSerials.end() ? 0 : found->second;
}

}  // extern "C"

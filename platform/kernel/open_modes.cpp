#include "platform/kernel/open_modes.h"

#include <atomic>
#include <cstdint>

#include "platform/kernel/handle_serials.h"

namespace {

// As handle_serials.cpp keeps serials: descriptors below this many, which is
// all a program with the default limit gets, without a lock. Each slot holds
// the serial shifted left by one and the mode in bit 0; a later opening of
// the same number has another serial, so nothing needs taking back at close.
constexpr int KeptDescriptors = 1024;

std::atomic<std::uint64_t> modes[KeptDescriptors];

bool Kept(int fd) {
  return fd >= 0 && fd < KeptDescriptors;
}

}  // namespace

void NoteOpenMode(int fd, bool overlapped) {
  if (!Kept(fd)) return;
  modes[fd].store(HandleSerial(fd) << 1 | (overlapped ? 1 : 0), std::memory_order_release);
}

std::optional<bool> OpenedOverlapped(int fd) {
  if (!Kept(fd)) return std::nullopt;
  const std::uint64_t serial = HandleSerial(fd);
  const std::uint64_t mode = modes[fd].load(std::memory_order_acquire);
  if (serial == 0 || mode >> 1 != serial) return std::nullopt;
  return (mode & 1) != 0;
}

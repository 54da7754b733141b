#include "platform/kernel/event_objects.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/kernel/handle_descriptor.h"
#include "platform/kernel/handle_serials.h"

namespace {

// By descriptor, the serial of the handle that is an event: a descriptor
// that was an event and is now a device's has another serial.
std::mutex eventsMutex;
std::unordered_map<int, std::uint64_t> events;

// The descriptor of an event that CreateEventA made, else -1.
int EventDescriptor(HANDLE event) {
  const int fd = DescriptorForHandle(event);
  if (fd < 0) return -1;
  std::lock_guard lock(eventsMutex);
  const auto found = events.find(fd);
  return found != events.end() && found->second == HandleSerial(fd) ? fd : -1;
}

}  // namespace

void SignalEvent(HANDLE event) {
  const int fd = EventDescriptor(event);
  if (fd < 0) return;
  const std::uint64_t one = 1;
  // A count already at its maximum fails with EAGAIN: the event is set anyway.
  [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

void ClearEvent(HANDLE event) {
  const int fd = EventDescriptor(event);
  if (fd < 0) return;
  std::uint64_t count = 0;
  // Non-blocking: an event already clear reads EAGAIN.
  [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
}

void ForgetEvent(int fd) {
  std::lock_guard lock(eventsMutex);
  events.erase(fd);
}

extern "C" {

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES /*lpEventAttributes*/, BOOL bManualReset,
                           BOOL bInitialState, LPCSTR lpName) {
  // No wait function here consumes an auto-reset event, and no other process
  // could find a named one.
  if (!bManualReset || lpName != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int fd = eventfd(bInitialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd >= 0) fd = DescriptorAboveStandardStreams(fd);
  if (fd < 0) {
    SetLastError(static_cast<DWORD>(errno));
    return nullptr;
  }
  NoteHandleOpened(fd);
  std::lock_guard lock(eventsMutex);
  try {
    events[fd] = HandleSerial(fd);
  } catch (const std::bad_alloc&) {
    NoteHandleClosed(fd);
    close(fd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return HandleForDescriptor(fd);
}

}  // extern "C"

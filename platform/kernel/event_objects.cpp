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

// By descriptor, the serial of the handle that is an event (a descriptor
// that was an event and is now a device's has another serial) and whether
// it is set. Only SignalEvent and ClearEvent change an event after it is
// made, under the lock, so what is kept is the eventfd's state: a change to
// the state it already has needs no call.
struct Event {
  std::uint64_t serial = 0;
  bool set = false;
};

std::mutex eventsMutex;
std::unordered_map<int, Event> events;

// The kept state of an event that CreateEventA made (eventsMutex held), else
// null; its descriptor in `fd`.
Event* EventFor(HANDLE handle, int& fd) {
  fd = DescriptorForHandle(handle);
  if (fd < 0) return nullptr;
  const auto found = events.find(fd);
  return found != events.end() && found->second.serial == HandleSerial(fd) ? &found->second
                                                                           : nullptr;
}

}  // namespace

void SignalEvent(HANDLE handle) {
  std::lock_guard lock(eventsMutex);
  int fd = -1;
  Event* const event = EventFor(handle, fd);
  if (event == nullptr || event->set) return;
  const std::uint64_t one = 1;
  // A count already at its maximum fails with EAGAIN: the event is set anyway.
  [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
  event->set = true;
}

void ClearEvent(HANDLE handle) {
  std::lock_guard lock(eventsMutex);
  int fd = -1;
  Event* const event = EventFor(handle, fd);
  if (event == nullptr || !event->set) return;
  std::uint64_t count = 0;
  // Non-blocking: an event already clear reads EAGAIN.
  [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
  event->set = false;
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
    events[fd] = Event{HandleSerial(fd), bInitialState != FALSE};
  } catch (const std::bad_alloc&) {
    NoteHandleClosed(fd);
    close(fd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return HandleForDescriptor(fd);
}

}  // extern "C"

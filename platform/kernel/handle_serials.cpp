#include "platform/kernel/handle_serials.h"

#include <mutex>
#include <unordered_map>

namespace {

std::mutex serialsMutex;
std::unordered_map<int, std::uint64_t> serials;
std::uint64_t lastSerial = 0;

}  // namespace

extern "C" {

void NoteHandleOpened(int fd) {
  std::lock_guard lock(serialsMutex);
  serials[fd] = ++lastSerial;
}

void NoteHandleClosed(int fd) {
  std::lock_guard lock(serialsMutex);
  serials.erase(fd);
}

std::uint64_t HandleSerial(int fd) {
  std::lock_guard lock(serialsMutex);
  const auto found = serials.find(fd);
  return found == serials.end() ? 0 : found->second;
}

}  // extern "C"

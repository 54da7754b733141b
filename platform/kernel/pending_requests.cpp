/*
 * Keeps unfinished overlapped requests in one table keyed by OVERLAPPED and ends those that are
 * cancelled. KeepPendingRequest adds a request, FindPendingRequest hands out a shared reference to
 * it, and Finish records the outcome and takes it out. Finish runs under the request's mutex and
 * then takes the table's, so a request must not be locked while the table is.
 */
#include "platform/kernel/pending_requests.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <unordered_map>

#include "platform/kernel/event_objects.h"

namespace {

std::mutex tableMutex;
std::unordered_map<LPOVERLAPPED, std::shared_ptr<PendingRequest>> table;

void Forget(LPOVERLAPPED overlapped, const PendingRequest* request) {
  std::lock_guard lock(tableMutex);
  const auto found = table.find(overlapped);
  // A request refused as a duplicate has the same key as the one kept; the pointer check stops it
  // from erasing that entry.
  if (found != table.end() && found->second.get() == request) table.erase(found);
}

}  // namespace

PendingRequest::PendingRequest(int fd_, TransferKind kind_, void* buffer_, DWORD length_,
                               InputFraming framing_, LPOVERLAPPED overlapped_)
    : fd(fd_),
      kind(kind_),
      buffer(buffer_),
      length(length_),
      framing(framing_),
      overlapped(overlapped_),
      wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PendingRequest::~PendingRequest() {
  if (wake >= 0) close(wake);
}

void PendingRequest::Finish(const TransferOutcome& outcome) {
  finished = true;
  // On this platform Internal holds the last error the request ended with.
  overlapped->Internal = outcome.error;
  overlapped->InternalHigh = outcome.bytes;
  SignalEvent(overlapped->hEvent);
  // This may drop the table's reference, so the caller needs its own while it holds the request's
  // mutex.
  Forget(overlapped, this);
}

bool KeepPendingRequest(const std::shared_ptr<PendingRequest>& request) {
  std::lock_guard lock(tableMutex);
  try {
    if (!table.emplace(request->overlapped, request).second) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

std::shared_ptr<PendingRequest> FindPendingRequest(LPOVERLAPPED overlapped) {
  std::lock_guard lock(tableMutex);
  const auto found = table.find(overlapped);
  return found == table.end() ? nullptr : found->second;
}

void CancelPendingRequests(int fd, CancelScope scope) {
  // These copies keep the requests alive once the table is unlocked, and let Finish erase entries
  // without upsetting the walk over the table.
  std::vector<std::shared_ptr<PendingRequest>> cancelled;
  {
    std::lock_guard lock(tableMutex);
    for (const auto& [overlapped, request] : table)
      if (request->fd == fd &&
          (scope == CancelScope::All || request->issuer == std::this_thread::get_id()))
        cancelled.push_back(request);
  }
  for (const auto& request : cancelled) {
    std::lock_guard lock(request->mutex);
    // A wait may have ended the request since it was copied; that outcome stands.
    if (request->finished) continue;
    request->Finish({ERROR_OPERATION_ABORTED, 0});
    if (request->wake < 0) continue;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(request->wake, &one, sizeof one);
  }
}

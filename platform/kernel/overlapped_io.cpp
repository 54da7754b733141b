// ReadFile, WriteFile, GetOverlappedResultEx and CancelIo over read(2),
// write(2) and poll(2), with Windows' semantics for device handles.
//
// A handle opened with FILE_FLAG_OVERLAPPED is a non-blocking descriptor
// (CreateFileA sets O_NONBLOCK for it): a call takes an OVERLAPPED, does what
// it can at once (TRUE) and else leaves the request pending (FALSE,
// ERROR_IO_PENDING). Nothing runs in the background: a pending request moves
// on when a wait for it (GetOverlappedResultEx) finds the descriptor ready.
// Any other handle blocks in the call, as Windows does for it.
//
// Input reports come ID byte first and InputReportByteLength long, however
// hidraw gives them (input_framing.h).
#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/kernel/event_objects.h"
#include "platform/kernel/handle_descriptor.h"
#include "platform/kernel/input_framing.h"
#include "platform/kernel/open_modes.h"
#include "platform/kernel/pending_requests.h"
#include "platform/kernel/report_transfer.h"

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Ends a request at once: Windows fills both the count and the OVERLAPPED,
// and sets its event, when an overlapped call completes in the call.
BOOL Completed(const TransferOutcome& outcome, LPDWORD count, LPOVERLAPPED overlapped) {
  if (overlapped != nullptr) {
    overlapped->Internal = outcome.error;
    overlapped->InternalHigh = outcome.bytes;
    SignalEvent(overlapped->hEvent);
  }
  if (outcome.error != ERROR_SUCCESS) return Fail(outcome.error);
  if (count != nullptr) *count = outcome.bytes;
  return TRUE;
}

BOOL StartTransfer(HANDLE handle, TransferKind kind, void* buffer, DWORD length, LPDWORD count,
                   LPOVERLAPPED overlapped) {
  const int fd = DescriptorForHandle(handle);
  if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
  bool overlappedHandle;
  if (const std::optional<bool> opened = OpenedOverlapped(fd)) {
    overlappedHandle = *opened;
  } else {
    const int statusFlags = fcntl(fd, F_GETFL);
    if (statusFlags < 0) return Fail(ERROR_INVALID_HANDLE);
    overlappedHandle = (statusFlags & O_NONBLOCK) != 0;
  }
  // An overlapped handle needs the OVERLAPPED; any other handle, somewhere
  // to say how many bytes moved.
  if (buffer == nullptr && length != 0) return Fail(ERROR_INVALID_PARAMETER);
  if (overlappedHandle ? overlapped == nullptr : count == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  if (count != nullptr) *count = 0;

  const InputFraming framing = kind == TransferKind::Read ? InputFramingOf(fd) : InputFraming{};
  // Windows refuses a read into less room than the longest input report
  // before it takes one.
  if (length < framing.reportLength) return Fail(ERROR_INVALID_USER_BUFFER);

  if (overlapped != nullptr) {
    if (FindPendingRequest(overlapped) != nullptr) return Fail(ERROR_INVALID_PARAMETER);
    overlapped->Internal = STATUS_PENDING;
    overlapped->InternalHigh = 0;
  }
  const TransferOutcome outcome = TransferReport(fd, kind, buffer, length, framing);
  // Windows clears the event as the request starts and sets it as it ends.
  // Nothing completes a request here but this call or a wait, so the event is
  // cleared only for a request left pending: one that completes at once
  // leaves an event already set as it was, and costs no call to the event.
  if (!overlappedHandle || outcome.error != EAGAIN) return Completed(outcome, count, overlapped);
  if (overlapped != nullptr) ClearEvent(overlapped->hEvent);

  std::shared_ptr<PendingRequest> request;
  try {
    request = std::make_shared<PendingRequest>(fd, kind, buffer, length, framing, overlapped);
  } catch (const std::bad_alloc&) {
    return Completed({ERROR_NOT_ENOUGH_MEMORY, 0}, count, overlapped);
  }
  if (!KeepPendingRequest(request)) return Completed({GetLastError(), 0}, count, overlapped);
  return Fail(ERROR_IO_PENDING);
}

// What a request that is no longer pending ended with, as its OVERLAPPED
// keeps it.
BOOL Outcome(LPOVERLAPPED overlapped, LPDWORD count) {
  *count = static_cast<DWORD>(overlapped->InternalHigh);
  if (overlapped->Internal == STATUS_PENDING) return Fail(ERROR_IO_INCOMPLETE);
  if (overlapped->Internal != ERROR_SUCCESS) return Fail(static_cast<DWORD>(overlapped->Internal));
  return TRUE;
}

// Waits up to `milliseconds` (INFINITE: no limit) for the descriptor to be
// ready for the request, or for a cancellation to wake it.
void WaitForReady(const PendingRequest& request, int milliseconds) {
  pollfd watched[2] = {
      {request.fd, static_cast<short>(request.kind == TransferKind::Read ? POLLIN : POLLOUT), 0},
      {request.wake, POLLIN, 0},
  };
  poll(watched, request.wake >= 0 ? 2 : 1, milliseconds);
}

}  // namespace

extern "C" {

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  return StartTransfer(hFile, TransferKind::Read, lpBuffer, nNumberOfBytesToRead,
                       lpNumberOfBytesRead, lpOverlapped);
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  // Only read from: the request keeps it as a read's buffer would be kept.
  return StartTransfer(hFile, TransferKind::Write, const_cast<LPVOID>(lpBuffer),
                       nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped);
}

// No asynchronous procedure calls exist here, so an alertable wait is an
// ordinary one.
BOOL WINAPI GetOverlappedResultEx(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                                  LPDWORD lpNumberOfBytesTransferred, DWORD dwMilliseconds,
                                  BOOL /*bAlertable*/) {
  if (lpOverlapped == nullptr || lpNumberOfBytesTransferred == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  const std::shared_ptr<PendingRequest> request = FindPendingRequest(lpOverlapped);
  if (request == nullptr) return Outcome(lpOverlapped, lpNumberOfBytesTransferred);
  if (request->fd != DescriptorForHandle(hFile)) return Fail(ERROR_INVALID_HANDLE);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
  for (;;) {
    {
      std::lock_guard lock(request->mutex);
      if (request->finished) return Outcome(lpOverlapped, lpNumberOfBytesTransferred);
      if (request->retried || dwMilliseconds == 0) {
        const TransferOutcome outcome = TransferReport(request->fd, request->kind, request->buffer,
                                                       request->length, request->framing);
        if (outcome.error != EAGAIN) {
          request->Finish(outcome);
          return Outcome(lpOverlapped, lpNumberOfBytesTransferred);
        }
      }
      request->retried = true;
    }
    *lpNumberOfBytesTransferred = 0;
    if (dwMilliseconds == 0) return Fail(ERROR_IO_INCOMPLETE);
    int wait = -1;
    if (dwMilliseconds != INFINITE) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return Fail(WAIT_TIMEOUT);
      wait = static_cast<int>(std::min<long long>(left, INT32_MAX));
    }
    // Ready or not, the next round tries again: another reader may have
    // taken the report, and a cancellation or the deadline ends the loop.
    WaitForReady(*request, wait);
  }
}

// Windows cancels the I/O that the calling thread started on the handle;
// CloseHandle cancels all of it.
BOOL WINAPI CancelIo(HANDLE hFile) {
  const int fd = DescriptorForHandle(hFile);
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) return Fail(ERROR_INVALID_HANDLE);
  CancelPendingRequests(fd, CancelScope::CallingThread);
  return TRUE;
}

}  // extern "C"

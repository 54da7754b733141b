// The overlapped requests that have not completed yet, by their OVERLAPPED.
//
// A request that cannot complete at once is kept here until a wait completes
// it, CancelIo or CloseHandle cancels it, or the handle's device goes. Its
// state changes only under its own lock, so a wait on one thread and a
// cancellation on another agree on how it ended; the table's lock is held
// only to add, find or take out.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/input_framing.h"
#include "platform/kernel/report_transfer.h"
#include "platform/win32/win32.h"

struct PendingRequest {
  PendingRequest(int fd, TransferKind kind, void* buffer, DWORD length, InputFraming framing,
                 LPOVERLAPPED overlapped);
  ~PendingRequest();
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  const int fd;
  const TransferKind kind;
  void* const buffer;
  const DWORD length;
  const InputFraming framing;
  LPOVERLAPPED const overlapped;
  const std::thread::id issuer = std::this_thread::get_id();
  // An eventfd that a cancellation sets, to wake a wait on another thread;
  // -1 where none could be made (then only the wait's own thread cancels).
  const int wake;

  std::mutex mutex;
  bool finished = false;  // under mutex
  // Under mutex: whether a wait has tried the transfer. The call that made
  // the request has just found nothing there, so a wait with time to spare
  // first waits for the descriptor rather than trying again at once.
  bool retried = false;

  // Ends the request (under mutex, once): its outcome into the OVERLAPPED,
  // the event set, the request out of the table.
  void Finish(const TransferOutcome& outcome);
};

// Keeps a request; false (ERROR_INVALID_PARAMETER) when its OVERLAPPED is
// already in use by another, or ERROR_NOT_ENOUGH_MEMORY.
bool KeepPendingRequest(const std::shared_ptr<PendingRequest>& request);
std::shared_ptr<PendingRequest> FindPendingRequest(LPOVERLAPPED overlapped);
// Cancels the descriptor's requests: those the calling thread issued, or all.
enum class CancelScope { CallingThread, All };
void CancelPendingRequests(int fd, CancelScope scope);

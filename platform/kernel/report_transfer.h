// One attempt at moving a report between a handle's descriptor and a buffer:
// what ReadFile, WriteFile and a wait for their completion all do.
#pragma once

#include "platform/kernel/input_framing.h"
#include "platform/win32/win32.h"

enum class TransferKind { Read, Write };

struct TransferOutcome {
  // ERROR_SUCCESS, EAGAIN while the descriptor (non-blocking) has nothing
  // yet, or the last error the request ends with: ERROR_DEVICE_NOT_CONNECTED
  // for a node that has gone, whatever way the kernel says it.
  DWORD error = ERROR_SUCCESS;
  DWORD bytes = 0;
};

// A read takes one report, framed as `framing` says; a write gives the
// buffer as one report. An interrupted call is made again.
TransferOutcome TransferReport(int fd, TransferKind kind, void* buffer, DWORD length,
                               const InputFraming& framing);

// GetOverlappedResultEx where Windows has it (Windows 8 and later), and the
// same wait where it does not: the program runs on Windows 7 SP1, whose
// kernel32 lacks the call, so the program never imports it.
#pragma once

#include "platform/win32/win32.h"

// As GetOverlappedResultEx: waits up to dwMilliseconds for the request to
// end; FALSE with WAIT_TIMEOUT when the time passes first (ERROR_IO_INCOMPLETE
// for 0), else the request's own result.
BOOL WINAPI GetOverlappedResultWithin(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                                      LPDWORD lpNumberOfBytesTransferred, DWORD dwMilliseconds,
                                      BOOL bAlertable);

// The same wait over the request's event (or, without one, the file) and
// GetOverlappedResult: what GetOverlappedResultWithin does where Windows
// lacks GetOverlappedResultEx.
BOOL WINAPI WaitForOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                                    LPDWORD lpNumberOfBytesTransferred, DWORD dwMilliseconds,
                                    BOOL bAlertable);

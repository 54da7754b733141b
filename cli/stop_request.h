// Ctrl-C (SIGINT), SIGTERM and a hang-up (SIGHUP, where the system has one)
// as a request to stop: a command that runs until told to (monitor, record)
// asks StopRequested() between short waits and ends cleanly, with its
// summary and what it captured, instead of being killed mid-line.
#pragma once

// From here on these signals set the flag instead of ending the program.
void CatchStopRequests();
bool StopRequested();

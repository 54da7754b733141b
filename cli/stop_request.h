// Ctrl-C (SIGINT) and SIGTERM as a request to stop: a command that runs until
// told to (monitor) asks StopRequested() between short waits and ends
// cleanly, with its summary, instead of being killed mid-line.
#pragma once

// From here on the two signals set the flag instead of ending the program.
void CatchStopRequests();
bool StopRequested();

// hidbench-virtual-display: the private X display of the tests, for scripts.
// Starts one (Xvfb, on a number the server picks itself), prints its name for
// DISPLAY (":3") on a line of its own, and keeps it until SIGINT, SIGTERM or
// SIGHUP. Exit code 1 with the reason when no display can start.
#include <signal.h>

#include <exception>
#include <iostream>

#include "tools/virtual_display/virtual_display.h"

int main(int argc, char** argv) {
  if (argc != 1) {
    std::cerr << "usage: " << argv[0] << "\n"
              << "Starts a private X display, prints its name for DISPLAY and keeps it until\n"
                 "SIGINT, SIGTERM or SIGHUP.\n";
    return 2;
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // Blocked before the server starts, so that a request that comes early
  // still ends the server with this program (the server itself gets an empty
  // mask).
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    vdisplay::VirtualDisplay display;
    std::cout << display.Name() << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
  } catch (const std::exception& error) {
    std::cerr << "hidbench-virtual-display: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

// hidbench-virtual DEVICES.json ROOT: serves the virtual HID bench at ROOT
// until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/virtual_bench/virtual_bench.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hidbench-virtual DEVICES.json ROOT\n"
                 "Serves virtual hidraw devices: ROOT/sys (for HIDBENCH_SYSFS), ROOT/dev (for\n"
                 "HIDBENCH_DEV) and ROOT/feature-reports.log, until SIGINT or SIGTERM.\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "hidbench-virtual: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();

  // Blocked before the server thread starts, so only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<vbench::VirtualBench> bench;
  try {
    bench = vbench::VirtualBench::Start(text.str(), argv[2]);
    bench->GuardAgainstStalls();
  } catch (const std::exception& e) {
    std::cerr << "hidbench-virtual: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  std::cout << "ready" << std::endl;

  int received = 0;
  sigwait(&stopSignals, &received);
  bench->Stop();
  return 0;
}

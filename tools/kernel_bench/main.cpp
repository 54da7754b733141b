// hidbench-uhid DEVICES.json [COMMAND [ARG...]]
//
// Creates the devices of a virtual-bench devices file through /dev/uhid (as
// root, with the uhid module loaded) and prints the hidraw node of each. With
// a command, runs it, removes the devices and exits with its status; without
// one, keeps the devices until SIGINT or SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tools/kernel_bench/uhid_device.h"

namespace {

int RunCommand(char** argv) {
  const pid_t child = fork();
  if (child < 0) return 125;
  if (child == 0) {
    execvp(argv[0], argv);
    std::cerr << "hidbench-uhid: cannot run " << argv[0] << "\n";
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void WaitForSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  int signal = 0;
  sigwait(&signals, &signal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: hidbench-uhid DEVICES.json [COMMAND [ARG...]]\n";
    return 2;
  }
  std::vector<std::unique_ptr<kbench::UhidDevice>> devices;
  try {
    std::ifstream file(argv[1]);
    if (!file) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << file.rdbuf();
    for (const auto& description : vbench::ParseDeviceDescriptions(text.str())) {
      devices.push_back(kbench::UhidDevice::Create(description));
      std::cout << devices.back()->NodeName() << ": " << description.product.value_or("")
                << std::endl;
    }
  } catch (const std::exception& e) {
    std::cerr << "hidbench-uhid: " << e.what() << "\n";
    return 1;
  }
  if (argc > 2) return RunCommand(argv + 2);
  std::cout << "ready" << std::endl;
  WaitForSignal();
  return 0;
}

// hidbench-uhid [--speed F] [--loop] DEVICES [COMMAND [ARG...]]
//
// Creates the devices of a virtual-bench devices file or a hid-recorder
// recording through /dev/uhid (as root, with the uhid module loaded) and
// prints the hidraw node of each. With a command, runs it, removes the
// devices and exits with its status; without one, keeps the devices until
// SIGINT or SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <string_view>

#include "tools/kernel_bench/uhid_device.h"
#include "tools/virtual_bench/devices_file.h"
#include "tools/virtual_bench/replay_timing.h"
#include "tools/virtual_bench/stop_while_reading.h"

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
  vbench::ReplayOptions replay;
  int at = 1;
  while (at < argc && std::string_view(argv[at]).starts_with("-") &&
         vbench::TakeReplayOption(argc, argv, at, replay))
    ++at;
  if (at >= argc || std::string_view(argv[at]).starts_with("-")) {
    std::cerr << "usage: hidbench-uhid [--speed F] [--loop] DEVICES [COMMAND [ARG...]]\n"
                 "DEVICES is a JSON devices file or a hid-recorder recording.\n"
              << vbench::ReplayOptionsUsage;
    return 2;
  }
  const char* devicesFile = argv[at];
  std::vector<std::unique_ptr<kbench::UhidDevice>> devices;
  try {
    std::vector<vbench::DeviceDescription> descriptions;
    {
      const vbench::StopWhileReading stoppable;
      descriptions = vbench::ReadDevicesFile(devicesFile);
      vbench::ApplyReplayTiming(descriptions, replay.speed, replay.loop);
    }
    for (const auto& description : descriptions) {
      devices.push_back(kbench::UhidDevice::Create(description));
      std::cout << devices.back()->NodeName() << ": " << description.product.value_or("")
                << std::endl;
    }
  } catch (const std::exception& e) {
    std::cerr << "hidbench-uhid: " << devicesFile << ": " << e.what() << "\n";
    return 1;
  }
  if (at + 1 < argc) return RunCommand(argv + at + 1);
  std::cout << "ready" << std::endl;
  WaitForSignal();
  return 0;
}

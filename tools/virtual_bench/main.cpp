// hidbench-virtual [--speed F] [--loop] DEVICES ROOT: serves the virtual HID
// bench at ROOT until SIGINT or SIGTERM. DEVICES is a JSON description or a
// hid-recorder recording.
#include <signal.h>

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/virtual_bench/devices_file.h"
#include "tools/virtual_bench/replay_timing.h"
#include "tools/virtual_bench/stop_while_reading.h"
#include "tools/virtual_bench/virtual_bench.h"

namespace {

constexpr const char* Usage =
    "usage: hidbench-virtual [--speed F] [--loop] DEVICES ROOT\n"
    "Serves virtual hidraw devices: ROOT/sys (for HIDBENCH_SYSFS), ROOT/dev (for\n"
    "HIDBENCH_DEV) and ROOT/feature-reports.log, until SIGINT or SIGTERM.\n"
    "DEVICES is a JSON devices file or a hid-recorder recording.\n";

struct Arguments {
  vbench::ReplayOptions replay;
  std::vector<std::string> files;
};

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (vbench::TakeReplayOption(argc, argv, i, arguments.replay)) {
      continue;
    } else if (arg.starts_with("-")) {
      return false;
    } else {
      arguments.files.emplace_back(arg);
    }
  }
  return arguments.files.size() == 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Asked for, the usage is the answer: on standard output, and success.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage << vbench::ReplayOptionsUsage;
      return 0;
    }
  }
  Arguments arguments;
  if (!ParseArguments(argc, argv, arguments)) {
    std::cerr << Usage << vbench::ReplayOptionsUsage;
    return 2;
  }
  const std::string& devicesFile = arguments.files[0];

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);

  std::unique_ptr<vbench::VirtualBench> bench;
  try {
    std::vector<vbench::DeviceDescription> devices;
    {
      const vbench::StopWhileReading stoppable;
      devices = vbench::ReadDevicesFile(devicesFile);
      vbench::ApplyReplayTiming(devices, arguments.replay.speed, arguments.replay.loop);
      // Blocked before the server thread starts, so only sigwait below sees
      // them; one that comes from here on waits for it.
      pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    }
    bench = vbench::VirtualBench::Start(std::move(devices), arguments.files[1]);
    bench->TellDrops(
        [](const std::string& line) { std::cerr << "hidbench-virtual: " << line << std::endl; });
    bench->GuardAgainstStalls();
  } catch (const std::exception& e) {
    std::cerr << "hidbench-virtual: " << devicesFile << ": " << e.what() << "\n";
    return 1;
  }
  std::cout << "ready" << std::endl;

  int received = 0;
  sigwait(&stopSignals, &received);
  bench->Stop();
  return 0;
}

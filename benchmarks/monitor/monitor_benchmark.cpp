// hidbench-cli monitor's throughput on a device that sends 64-byte input
// reports as fast as the virtual bench lets it: bursts of BURST reports (the
// benchmark's argument), 1 ms apart, as a loop needs a delay somewhere. Side
// by side with its floor, a forked child that read()s each report from the
// node and writes it as a hex line to /dev/null, one write per report as the
// monitor flushes each line. Each run takes Reports reports; per iteration:
//
// - the floor, its CPU time (the child's rusage) and the reports it missed;
// - `monitor --json --count Reports`, standard output to /dev/null, its CPU
//   time (the child's rusage, start-up included), then once more with its
//   output read through a pipe, for the reports it missed.
//
// A report missed is a gap in the counter each one carries in its first two
// bytes (little-endian, 0 to SequenceLength - 1, round and round). Counters:
// cpu_ratio (the monitor's CPU / the floor's), measured_cpu_us and
// floor_cpu_us per report, lost_reports and floor_lost_reports per run.
//
// Needs a virtual bench (root and /dev/fuse); says why and does nothing
// where there is none.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/support/benchmark_bench.h"
#include "benchmarks/support/side_by_side.h"

namespace {

constexpr unsigned SequenceLength = 1024;
constexpr int Reports = 20000;
constexpr int ReportSize = 64;
constexpr unsigned VendorId = 0x1209;
// One device per burst size, its product ID the burst.
constexpr int Bursts[] = {8, 16};
// Vendor-defined: 64 bytes of one usage, as most vendor devices declare them.
constexpr const char* VendorDescriptor =
    "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 40 09 01 81 02 C0";

const BenchmarkBench* Bench = nullptr;

std::string DevicesJson() {
  nlohmann::json devices = nlohmann::json::array();
  for (const int burst : Bursts) {
    nlohmann::json reports = nlohmann::json::array();
    for (unsigned counter = 0; counter < SequenceLength; ++counter) {
      char bytes[ReportSize * 3 + 1];
      char* end = bytes + std::sprintf(bytes, "%02x %02x", counter & 0xFF, counter >> 8);
      for (int i = 2; i < ReportSize; ++i) end += std::sprintf(end, " %02x", i);
      reports.push_back(
          {{"delayMs", counter % static_cast<unsigned>(burst) == 0 ? 1u : 0u}, {"bytes", bytes}});
    }
    devices.push_back({{"bus", "usb"},
                       {"vendor_id", VendorId},
                       {"product_id", static_cast<unsigned>(burst)},
                       {"product", "Fast sender"},
                       {"report_descriptor", VendorDescriptor},
                       {"inputReports", reports},
                       {"loopInputReports", true}});
  }
  return devices.dump();
}

// Reports missed, from the counters of those that came; the first due is 0,
// as the device starts its sequence when it is opened.
class CounterGaps {
 public:
  void See(unsigned counter) {
    lost_ += (counter + SequenceLength - next_) % SequenceLength;
    next_ = (counter + 1) % SequenceLength;
  }
  std::uint64_t Lost() const { return lost_; }

 private:
  unsigned next_ = 0;
  std::uint64_t lost_ = 0;
};

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The child's CPU time, or -1 if it did not end with status 0.
double Reap(pid_t child) {
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return CpuSeconds(usage);
}

struct Run {
  double cpuSeconds = -1;
  std::uint64_t lost = 0;
};

// The floor, in a forked child: it sends the reports it missed back through a
// pipe. Only system calls run there, as the bench's threads stay behind.
Run RawReads(const std::string& node) {
  int results[2];
  if (pipe2(results, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(node.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    static const char Digits[] = "0123456789ABCDEF";
    CounterGaps gaps;
    for (int i = 0; i < Reports; ++i) {
      std::uint8_t report[ReportSize];
      char line[ReportSize * 3];
      if (read(fd, report, sizeof report) != ReportSize) _exit(1);
      gaps.See(report[0] | unsigned{report[1]} << 8);
      for (int b = 0; b < ReportSize; ++b) {
        line[b * 3] = Digits[report[b] >> 4];
        line[b * 3 + 1] = Digits[report[b] & 0xF];
        line[b * 3 + 2] = b + 1 < ReportSize ? ' ' : '\n';
      }
      if (write(null, line, sizeof line) != sizeof line) _exit(1);
    }
    const std::uint64_t lost = gaps.Lost();
    _exit(write(results[1], &lost, sizeof lost) == sizeof lost ? 0 : 1);
  }
  close(results[1]);
  Run run;
  if (child < 0 || read(results[0], &run.lost, sizeof run.lost) != sizeof run.lost) run.lost = 0;
  close(results[0]);
  if (child > 0) run.cpuSeconds = Reap(child);
  return run;
}

// `hidbench-cli monitor --device 1209:BURST --json --count Reports`, its
// standard output into `out`, its standard error to /dev/null.
pid_t StartMonitor(int burst, int out) {
  char device[16];
  std::snprintf(device, sizeof device, "%04x:%04x", VendorId, static_cast<unsigned>(burst));
  const std::string count = std::to_string(Reports);
  const char* const argv[] = {HIDBENCH_CLI, "monitor", "--device",    device,
                              "--json",     "--count", count.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  if (posix_spawn(&child, HIDBENCH_CLI, &actions, nullptr, const_cast<char* const*>(argv),
                  environ) != 0)
    child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

double MonitorCpuSeconds(int burst) {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t child = StartMonitor(burst, null);
  close(null);
  return child < 0 ? -1 : Reap(child);
}

// The reports the monitor missed, read from its JSON lines ("bytes":"00 LL
// HH ...", the report ID 0 first); nullopt if it failed or gave fewer lines.
std::optional<std::uint64_t> MonitorLost(int burst) {
  int lines[2];
  if (pipe2(lines, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = StartMonitor(burst, lines[1]);
  close(lines[1]);
  FILE* in = fdopen(lines[0], "r");
  CounterGaps gaps;
  int seen = 0;
  char* line = nullptr;
  std::size_t room = 0;
  while (in != nullptr && getline(&line, &room, in) > 0) {
    const char* bytes = std::strstr(line, "\"bytes\":\"00 ");
    unsigned low = 0;
    unsigned high = 0;
    if (bytes == nullptr || std::sscanf(bytes + 12, "%2x %2x", &low, &high) != 2) break;
    gaps.See(low | high << 8);
    ++seen;
  }
  std::free(line);
  if (in != nullptr)
    std::fclose(in);
  else
    close(lines[0]);
  if (child < 0 || Reap(child) < 0 || seen != Reports) return std::nullopt;
  return gaps.Lost();
}

void MonitorAgainstRawReads(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  int node = 0;
  while (Bursts[node] != burst) ++node;
  const std::string path = Bench->Served().DevRoot() + "/hidraw" + std::to_string(node);
  std::uint64_t lost = 0;
  std::uint64_t floorLost = 0;
  SideBySideTimedByRuns(
      state,
      [&] {
        const double seconds = MonitorCpuSeconds(burst);
        const auto missed = MonitorLost(burst);
        if (!missed) return -1.0;
        lost += *missed;
        return seconds;
      },
      [&] {
        const Run run = RawReads(path);
        floorLost += run.lost;
        return run.cpuSeconds;
      });
  const double runs = static_cast<double>(state.iterations());
  auto& counters = state.counters;
  counters["cpu_ratio"] = counters["ratio"];
  counters["measured_cpu_us"] = counters["measured_us"] / Reports;
  counters["floor_cpu_us"] = counters["floor_us"] / Reports;
  for (const char* perRun : {"ratio", "measured_us", "floor_us"}) counters.erase(perRun);
  counters["lost_reports"] = static_cast<double>(lost) / runs;
  counters["floor_lost_reports"] = static_cast<double>(floorLost) / runs;
}

BENCHMARK(MonitorAgainstRawReads)->Arg(8)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto bench = BenchmarkBench::StartWithDevices("monitor_benchmark", DevicesJson());
  if (!bench) return 0;
  Bench = bench.get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// How the virtual bench keeps a device's input reports to their schedule,
// and how it answers others while a device floods it.
//
// DeliveryAgainstSchedule: a device sends Reports reports 2 ms apart from
// its open; a reader blocked in read() takes each and notes when it came.
// Side by side, its floor: a thread that sleeps until each report's due time
// (clock_nanosleep, absolute) and notes when it woke, which is how late the
// machine's own timers run under the same load. Counters, per run:
// lost_reports (gaps in the counter each report carries), late_ms and
// floor_late_ms (the latest arrival, or wake-up, after its due time),
// gap_ms and floor_gap_ms (the longest time between two arrivals, or
// wake-ups; 2 when on schedule).
//
// RequestsDuringAFlood: HIDIOCGRAWINFO on a quiet device, while another
// device's reports fall due a microsecond apart, round and round, with a
// reader open on it (polled once, then taking none), against the same ioctl with the flooding
// device closed. Counters: ratio (the time per ioctl flooded / quiet) and
// slowest_ms (the slowest flooded ioctl).
//
// Needs a virtual bench (root and /dev/fuse); says why and does nothing
// where there is none.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/support/benchmark_bench.h"
#include "benchmarks/support/side_by_side.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Reports = 200;
constexpr auto Interval = std::chrono::milliseconds(2);
constexpr int FloodCycle = 1000;
constexpr int IoctlsPerRun = 200;
constexpr const char* VendorDescriptor =
    "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 08 09 01 81 02 C0";

// hidraw0: the 2 ms device; hidraw1: the flood; hidraw2: quiet.
constexpr int Scheduled = 0;
constexpr int Flooding = 1;
constexpr int Quiet = 2;

const BenchmarkBench* Bench = nullptr;

nlohmann::json Device(int node, const nlohmann::json& reports, bool loop) {
  nlohmann::json device = {{"node", node},        {"bus", "usb"},
                           {"vendor_id", 0x1209}, {"product_id", 0x0100 + node},
                           {"product", "Sender"}, {"report_descriptor", VendorDescriptor}};
  if (!reports.empty()) device["inputReports"] = reports;
  if (loop) device["loopInputReports"] = true;
  return device;
}

std::string Counted(unsigned counter) {
  char bytes[32];
  std::snprintf(bytes, sizeof bytes, "%02x %02x 00 00 00 00 00 00", counter & 0xFF, counter >> 8);
  return bytes;
}

std::string DevicesJson() {
  nlohmann::json scheduled = nlohmann::json::array();
  for (int i = 0; i < Reports; ++i)
    scheduled.push_back({{"delayMs", Interval.count()}, {"bytes", Counted(i)}});
  nlohmann::json flood = nlohmann::json::array();
  for (int i = 0; i < FloodCycle; ++i)
    flood.push_back({{"delayMs", 0}, {"delayUs", 1}, {"bytes", Counted(i)}});
  return nlohmann::json::array({Device(Scheduled, scheduled, false), Device(Flooding, flood, true),
                                Device(Quiet, nlohmann::json::array(), false)})
      .dump();
}

std::string Node(int node) {
  return Bench->Served().DevRoot() + "/hidraw" + std::to_string(node);
}

double Ms(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The latest arrival after its due time and the longest time between two.
struct Timing {
  double lateMs = 0;
  double gapMs = 0;
  void See(int index, Clock::time_point start, Clock::time_point at, Clock::time_point& last) {
    lateMs = std::max(lateMs, Ms(at - (start + Interval * (index + 1))));
    gapMs = std::max(gapMs, Ms(at - last));
    last = at;
  }
};

void DeliveryAgainstSchedule(benchmark::State& state) {
  Timing delivered;
  Timing woken;
  std::uint64_t lost = 0;
  SideBySide(
      state,
      [&] {
        const int fd = open(Node(Scheduled).c_str(), O_RDONLY | O_CLOEXEC);
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        int expected = 0;
        pollfd wait = {fd, POLLIN, 0};
        // A second past the schedule's end, whatever is missing is lost.
        while (expected < Reports && poll(&wait, 1, 1000) == 1) {
          std::uint8_t report[8];
          if (read(fd, report, sizeof report) != sizeof report) break;
          const Clock::time_point at = Clock::now();
          const int counter = report[0] | report[1] << 8;
          lost += counter - expected;
          delivered.See(counter, start, at, last);
          expected = counter + 1;
        }
        lost += Reports - expected;
        close(fd);
      },
      [&] {
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        for (int i = 0; i < Reports; ++i) {
          const auto due = start + Interval * (i + 1);
          const auto sinceEpoch =
              std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch());
          timespec until{static_cast<time_t>(sinceEpoch.count() / 1'000'000'000),
                         static_cast<long>(sinceEpoch.count() % 1'000'000'000)};
          while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
          }
          woken.See(i, start, Clock::now(), last);
        }
      });
  auto& counters = state.counters;
  const double runs = static_cast<double>(state.iterations());
  counters["lost_reports"] = static_cast<double>(lost) / runs;
  counters["late_ms"] = delivered.lateMs;
  counters["floor_late_ms"] = woken.lateMs;
  counters["gap_ms"] = delivered.gapMs;
  counters["floor_gap_ms"] = woken.gapMs;
}

double IoctlsOnQuietDevice() {
  const int fd = open(Node(Quiet).c_str(), O_RDONLY | O_CLOEXEC);
  double slowest = 0;
  for (int i = 0; i < IoctlsPerRun; ++i) {
    const Clock::time_point before = Clock::now();
    hidraw_devinfo info{};
    if (ioctl(fd, HIDIOCGRAWINFO, &info) != 0) break;
    slowest = std::max(slowest, Ms(Clock::now() - before));
  }
  close(fd);
  return slowest;
}

void RequestsDuringAFlood(benchmark::State& state) {
  double slowest = 0;
  SideBySide(
      state,
      [&] {
        // Opened, the device floods; polled once, as monitor polls, and
        // then unread, its queue stays full with a poller to tell.
        const int flood = open(Node(Flooding).c_str(), O_RDONLY | O_CLOEXEC);
        pollfd wait = {flood, POLLIN, 0};
        poll(&wait, 1, 1000);
        slowest = std::max(slowest, IoctlsOnQuietDevice());
        close(flood);
      },
      [&] { IoctlsOnQuietDevice(); });
  state.counters["slowest_ms"] = slowest;
}

BENCHMARK(DeliveryAgainstSchedule)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RequestsDuringAFlood)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto bench = BenchmarkBench::StartWithDevices("input_delivery_benchmark", DevicesJson());
  if (!bench) return 0;
  Bench = bench.get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// What reading a description costs for its size: a devices file (JSON) and a
// hid-recorder recording of one device with N input reports (the argument),
// parsed as both benches parse them (ParseDevicesFile). Time and memory must
// grow in proportion to the text, so the counters are per byte of it:
// ns_per_byte, and peak_per_byte, the growth of the resident peak while a
// forked child parses the text once, over the text's own size. A cost that
// grows faster than the file shows as these rising with N.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/virtual_bench/devices_file.h"

namespace {

constexpr const char* Descriptor = "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 03 09 01 81 02 C0";

std::string JsonText(int reports) {
  std::string text =
      std::string(R"({"version": 1, "devices": [{"bus": "usb", "vendor_id": "0x1209",)"
                  R"( "product_id": "0x0001", "report_descriptor": ")") +
      Descriptor + R"(", "inputReports": [)";
  char entry[64];
  for (int i = 0; i < reports; ++i) {
    std::snprintf(entry, sizeof entry, R"(%s{"delayMs": 1, "bytes": "%02x %02x %02x"})",
                  i ? ", " : "", i & 0xFF, (i >> 8) & 0xFF, (i >> 16) & 0xFF);
    text += entry;
  }
  return text + "]}]}\n";
}

std::string RecordingText(int reports) {
  std::string text = "R: 21 " + std::string(Descriptor) + "\nN: Big\nI: 3 1209 0001\n";
  char line[64];
  for (int i = 0; i < reports; ++i) {
    const long us = i * 1000L;
    std::snprintf(line, sizeof line, "E: %06ld.%06ld 3 %02x %02x %02x\n", us / 1000000,
                  us % 1000000, i & 0xFF, (i >> 8) & 0xFF, (i >> 16) & 0xFF);
    text += line;
  }
  return text;
}

// The resident peak (VmHWM) in bytes.
long PeakBytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib * 1024;
    }
  return -1;
}

// How much the resident peak grows while a forked child parses `text`: the
// peak is first brought down to what the child holds then (clear_refs 5),
// the parent's freed heap given back first.
double PeakGrowth(const std::string& text) {
  int results[2];
  if (pipe(results) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = PeakBytes();
    const auto devices = vbench::ParseDevicesFile(text);
    const long growth = PeakBytes() - before;
    _exit(write(results[1], &growth, sizeof growth) == sizeof growth && !devices.empty() ? 0 : 1);
  }
  close(results[1]);
  long growth = -1;
  if (read(results[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(results[0]);
  waitpid(child, nullptr, 0);
  return static_cast<double>(growth);
}

void Read(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(vbench::ParseDevicesFile(text));
  const double bytes = static_cast<double>(text.size());
  state.counters["file_mb"] = bytes / 1e6;
  state.counters["ns_per_byte"] = benchmark::Counter(
      bytes * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_per_byte"] = PeakGrowth(text) / bytes;
}

void ReadJson(benchmark::State& state) {
  Read(state, JsonText(static_cast<int>(state.range(0))));
}

void ReadRecording(benchmark::State& state) {
  Read(state, RecordingText(static_cast<int>(state.range(0))));
}

BENCHMARK(ReadJson)->Arg(50000)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRecording)->Arg(50000)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

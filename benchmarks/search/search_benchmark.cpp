// One complete search over eight virtual devices, through the real platform
// and libhid.so, with a window that only keeps the texts. Every query
// succeeds, so no box is shown.
//
// Compare it with EnumerateAndBareSyscalls, run on the same bench: the floor
// of benchmarks/hid_platform (open, attributes, both strings, the report
// descriptor, close, on paths known in advance) plus the one thing a search
// does that a pass over known nodes does not, reading the class directory.
//
// Needs a virtual bench (root and /dev/fuse); says why and does nothing
// where there is none.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdio>
#include <string>

#include "benchmarks/support/benchmark_bench.h"
#include "benchmarks/support/syscall_floor.h"
#include "hid/hid_library.h"
#include "inventory/device_search.h"
#include "inventory/device_slots.h"

namespace {

class QuietView : public OperatorView {
 public:
  DeviceTable& Table() override { return table_; }
  void SetStatusText(const std::string& text) override { status_ = text; }
  void SetCurrentDeviceText(const std::string& text) override { current_ = text; }
  void ShowMessage(const std::string&) override { ++boxes; }
  int boxes = 0;

 private:
  DeviceTable table_;
  std::string status_;
  std::string current_;
};

void Search(benchmark::State& state) {
  QuietView view;
  for (auto _ : state) SearchDevices(view);
  if (view.boxes != 0) state.SkipWithError("a query failed");
  state.counters["devices/s"] = benchmark::Counter(BenchmarkBench::DeviceCount * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

const FloorPaths* Paths = nullptr;

void EnumerateAndBareSyscalls(benchmark::State& state) {
  for (auto _ : state) {
    DIR* directory = opendir(Paths->classDirectory.c_str());
    while (const dirent* entry = readdir(directory)) benchmark::DoNotOptimize(entry->d_name[0]);
    closedir(directory);
    BareSyscallPass(*Paths);
  }
  state.counters["devices/s"] = benchmark::Counter(BenchmarkBench::DeviceCount * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

BENCHMARK(Search)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnumerateAndBareSyscalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto bench = BenchmarkBench::Start("search_benchmark");
  if (!bench) return 0;
  if (!BindHidLibrary().SearchEnabled) {
    std::printf("search_benchmark: libhid.so not found on the library path\n");
    return 1;
  }
  const FloorPaths paths = FindFloorPaths(bench->Served(), BenchmarkBench::DeviceCount);
  Paths = &paths;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (HANDLE handle : DeviceHandles)
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  UnbindHidLibrary();
  return 0;
}

// The device search through the real platform and libhid.so, with a window
// that only keeps the texts, over virtual USB keyboards; every query
// succeeds, so no box is shown. Each benchmark runs the search side by side
// with its floor (benchmarks/support/side_by_side.h) and reports the ratio:
//
// - RepeatSearch: a search in a process that has searched before, against
//   the search floor: one listing of class/hidraw, then per device open,
//   HIDIOCGRAWINFO, HIDIOCGRDESCSIZE, HIDIOCGRDESC, one read each of the
//   manufacturer and product (openat through a directory descriptor), close.
// - FirstSearchInFreshProcess: the search a user gets, the first one of a
//   new process (forked for each run), against the floor run the same way,
//   with the page faults each run takes there (measured_faults, floor_faults).
// - SearchAmong64Nodes: RepeatSearch on a bench of 64 nodes (the search
//   visits eight), against the floor of those eight on the same bench: its
//   ratio must be RepeatSearch's, as the cost must not grow with the nodes.
//   (Two benches are never used in one run: switching between their servers
//   slows both sides.)
// - SyscallsPerSearch: the system calls of a first and a repeat search, and
//   of the floor, counted by tracing a child process.
//
// Needs a virtual bench (root and /dev/fuse); says why and does nothing
// where there is none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "benchmarks/support/benchmark_bench.h"
#include "benchmarks/support/side_by_side.h"
#include "benchmarks/support/syscall_count.h"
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

const FloorDirectories* Floor = nullptr;
const FloorDirectories* FloorAmong64 = nullptr;
const BenchmarkBench* EightNodes = nullptr;
const BenchmarkBench* SixtyFourNodes = nullptr;
QuietView* View = nullptr;

void Search() {
  SearchDevices(*View);
}

void FloorPass() {
  SearchFloorPass(*Floor);
}

void RepeatSearch(benchmark::State& state) {
  Search();
  SideBySide(state, Search, FloorPass);
  if (View->boxes != 0) state.SkipWithError("a query failed");
}

void FirstSearchInFreshProcess(benchmark::State& state) {
  SideBySideInFreshProcesses(state, Search, FloorPass);
}

void SearchAmong64Nodes(benchmark::State& state) {
  SixtyFourNodes->Select();
  Search();
  SideBySide(state, Search, [] { SearchFloorPass(*FloorAmong64); });
  EightNodes->Select();
  if (View->boxes != 0) state.SkipWithError("a query failed");
}

void SyscallsPerSearch(benchmark::State& state) {
  for (auto _ : state) {
    const auto search = CountSyscallsOfTwoRuns(Search);
    const auto floor = CountSyscallsOfTwoRuns(FloorPass);
    if (!search || !floor) {
      state.SkipWithError("cannot trace a child process here");
      return;
    }
    state.counters["first"] = (*search)[0].calls;
    state.counters["first_failed"] = (*search)[0].failed;
    state.counters["repeat"] = (*search)[1].calls;
    state.counters["repeat_failed"] = (*search)[1].failed;
    state.counters["floor"] = (*floor)[1].calls;
  }
}

BENCHMARK(RepeatSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstSearchInFreshProcess)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchAmong64Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(SyscallsPerSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto many = BenchmarkBench::Start("search_benchmark", 64);
  if (!many) return 0;
  const auto bench = BenchmarkBench::Start("search_benchmark");
  if (!BindHidLibrary().SearchEnabled) {
    std::printf("search_benchmark: libhid.so not found on the library path\n");
    return 1;
  }
  const FloorPaths paths = FindFloorPaths(bench->Served(), BenchmarkBench::DeviceCount);
  const FloorDirectories floor(paths);
  const FloorPaths pathsAmong64 = FindFloorPaths(many->Served(), BenchmarkBench::DeviceCount);
  const FloorDirectories floorAmong64(pathsAmong64);
  FloorAmong64 = &floorAmong64;
  QuietView view;
  Floor = &floor;
  EightNodes = bench.get();
  SixtyFourNodes = many.get();
  View = &view;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (HANDLE handle : DeviceHandles)
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  UnbindHidLibrary();
  return 0;
}

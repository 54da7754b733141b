// What the HID platform costs over the syscalls it is made of: one search's
// worth of queries (open, attributes, both strings, capabilities, input
// buffers, close) over eight virtual devices, side by side with the floor
// (benchmarks/support/syscall_floor.h: open, HIDIOCGRAWINFO, the descriptor,
// one read each of the two strings, close, on paths known in advance).
//
// Needs a virtual bench (root and /dev/fuse); says why and does nothing
// where there is none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "benchmarks/support/benchmark_bench.h"
#include "benchmarks/support/side_by_side.h"
#include "benchmarks/support/syscall_floor.h"
#include "hid/hid_library.h"
#include "platform/win32/win32.h"

namespace {

PHidD_FreePreparsedData FreePreparsedData = nullptr;
const FloorDirectories* Floor = nullptr;

void FullPass() {
  for (const std::string& node : Floor->Paths().nodes) {
    const HANDLE handle =
        CreateFileA(node.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    benchmark::DoNotOptimize(HidLibrary.HidD_GetAttributes(handle, &attributes));
    WCHAR text[1000] = {};
    benchmark::DoNotOptimize(HidLibrary.HidD_GetManufacturerString(handle, text, 500));
    benchmark::DoNotOptimize(HidLibrary.HidD_GetProductString(handle, text, 500));
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (HidLibrary.HidD_GetPreparsedData(handle, &preparsed)) {
      HIDP_CAPS caps{};
      benchmark::DoNotOptimize(HidLibrary.HidP_GetCaps(preparsed, &caps));
      FreePreparsedData(preparsed);
    }
    ULONG buffers = 0;
    benchmark::DoNotOptimize(HidLibrary.HidD_GetNumInputBuffers(handle, &buffers));
    CloseHandle(handle);
  }
}

void FullPassAgainstBareSyscalls(benchmark::State& state) {
  SideBySide(state, FullPass, [] { BareSyscallPass(*Floor); });
}

BENCHMARK(FullPassAgainstBareSyscalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto bench = BenchmarkBench::Start("hid_platform_benchmark");
  if (!bench) return 0;
  if (!BindHidLibrary().SearchEnabled) {
    std::printf("hid_platform_benchmark: libhid.so not found on the library path\n");
    return 1;
  }
  FreePreparsedData = EntryPointAs<PHidD_FreePreparsedData>(
      GetProcAddress(HidLibrary.Module, "HidD_FreePreparsedData"));
  const FloorPaths paths = FindFloorPaths(bench->Served(), BenchmarkBench::DeviceCount);
  const FloorDirectories floor(paths);
  Floor = &floor;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  UnbindHidLibrary();
  return 0;
}

// Start-up to the window's first paint, and peak resident memory, of the
// program against a bare Qt 6 program showing a main window with a 10 x 20
// table and three buttons (bare_qt_window). Both are started as processes on
// a private Xvfb display, without a window manager; the first paint is the
// first drawing into a new top-level window that the X server reports.
//
// Each iteration starts both, alternating which goes first, so that load on
// the machine falls on both alike; the counters give the ratios of the sums
// within one repetition (program / bare).
//
// Says why and does nothing where Xvfb cannot run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "benchmarks/startup/first_paint.h"
#include "tools/virtual_display/virtual_display.h"

namespace {

FirstPaintWatcher* Watcher = nullptr;

// Both programs see the same platform and no session.
const std::vector<std::string> XcbEnvironment = {"QT_QPA_PLATFORM=xcb"};

void StartUpToFirstPaint(benchmark::State& state) {
  double programSeconds = 0, bareSeconds = 0;
  double programRss = 0, bareRss = 0;
  bool programFirst = true;
  for (auto _ : state) {
    try {
      const auto runOne = [](const char* path) { return Watcher->Run(path, XcbEnvironment); };
      StartUpRun program, bare;
      if (programFirst) {
        program = runOne(HIDBENCH_PROGRAM);
        bare = runOne(BARE_QT_WINDOW);
      } else {
        bare = runOne(BARE_QT_WINDOW);
        program = runOne(HIDBENCH_PROGRAM);
      }
      programFirst = !programFirst;
      const std::chrono::duration<double> programTime = program.toFirstPaint;
      const std::chrono::duration<double> bareTime = bare.toFirstPaint;
      programSeconds += programTime.count();
      bareSeconds += bareTime.count();
      programRss += static_cast<double>(program.peakRssKiB);
      bareRss += static_cast<double>(bare.peakRssKiB);
      state.SetIterationTime(programTime.count());
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["program_ms"] = 1000 * programSeconds / runs;
  state.counters["bare_ms"] = 1000 * bareSeconds / runs;
  state.counters["time_ratio"] = programSeconds / bareSeconds;
  state.counters["program_rss_MiB"] = programRss / runs / 1024;
  state.counters["bare_rss_MiB"] = bareRss / runs / 1024;
  state.counters["rss_ratio"] = programRss / bareRss;
}

BENCHMARK(StartUpToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (const auto reason = vdisplay::WhyDisplayUnavailable()) {
    std::printf("startup_benchmark: no virtual display: %s\n", reason->c_str());
    return 0;
  }
  try {
    vdisplay::VirtualDisplay display;
    FirstPaintWatcher watcher(display.Name());
    Watcher = &watcher;
    benchmark::RunSpecifiedBenchmarks();
    Watcher = nullptr;
  } catch (const std::exception& e) {
    std::printf("startup_benchmark: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}

#include "benchmarks/support/side_by_side.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// One run's time and, for a run in a fresh process, the page faults it took:
// there every page of code, data and heap that the run touches first costs
// one, which a run in a warm process does not pay.
struct Sample {
  double seconds = -1;  // -1: the run did not report
  long faults = 0;
};

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

Sample CpuSeconds(const std::function<void()>& run) {
  const double start = ThreadCpuSeconds();
  run();
  return {ThreadCpuSeconds() - start};
}

Sample Seconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return {std::chrono::duration<double>(Clock::now() - start).count()};
}

// Forks a child that runs once and writes its sample into a pipe; a sample
// without time when the child could not be made or did not report.
Sample InFreshProcess(const std::function<void()>& run) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const long faultsBefore = MinorFaults();
    Sample sample = Seconds(run);
    sample.faults = MinorFaults() - faultsBefore;
    const bool written = write(pipeEnds[1], &sample, sizeof sample) == sizeof sample;
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  Sample sample;
  if (child < 0 || read(pipeEnds[0], &sample, sizeof sample) != sizeof sample) sample = {};
  close(pipeEnds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return sample;
}

void Run(benchmark::State& state, const std::function<Sample()>& measured,
         const std::function<Sample()>& floor, bool countFaults) {
  Sample measuredTotal{0, 0};
  Sample floorTotal{0, 0};
  bool measuredFirst = true;
  for (auto _ : state) {
    const Sample first = measuredFirst ? measured() : floor();
    const Sample second = measuredFirst ? floor() : measured();
    if (first.seconds < 0 || second.seconds < 0) {
      state.SkipWithError("a run did not report its time");
      return;
    }
    const Sample& measuredSample = measuredFirst ? first : second;
    const Sample& floorSample = measuredFirst ? second : first;
    measuredTotal.seconds += measuredSample.seconds;
    measuredTotal.faults += measuredSample.faults;
    floorTotal.seconds += floorSample.seconds;
    floorTotal.faults += floorSample.faults;
    measuredFirst = !measuredFirst;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["measured_us"] = measuredTotal.seconds / runs * 1e6;
  state.counters["floor_us"] = floorTotal.seconds / runs * 1e6;
  state.counters["ratio"] = floorTotal.seconds > 0 ? measuredTotal.seconds / floorTotal.seconds : 0;
  if (countFaults) {
    state.counters["measured_faults"] = static_cast<double>(measuredTotal.faults) / runs;
    state.counters["floor_faults"] = static_cast<double>(floorTotal.faults) / runs;
  }
}

}  // namespace

void SideBySide(benchmark::State& state, const std::function<void()>& measured,
                const std::function<void()>& floor, RunTime runTime) {
  const auto take = runTime == RunTime::Wall ? Seconds : CpuSeconds;
  Run(
      state, [&] { return take(measured); }, [&] { return take(floor); }, false);
}

void SideBySideInFreshProcesses(benchmark::State& state, const std::function<void()>& measured,
                                const std::function<void()>& floor) {
  Run(
      state, [&] { return InFreshProcess(measured); }, [&] { return InFreshProcess(floor); }, true);
}

void SideBySideTimedByRuns(benchmark::State& state, const std::function<double()>& measured,
                           const std::function<double()>& floor) {
  Run(
      state, [&] { return Sample{measured()}; }, [&] { return Sample{floor()}; }, false);
}

#include "benchmarks/support/side_by_side.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double CpuSeconds(const std::function<void()>& run) {
  const double start = ThreadCpuSeconds();
  run();
  return ThreadCpuSeconds() - start;
}

double Seconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Forks a child that runs once and writes its time into a pipe; -1 when the
// child could not be made or did not report.
double SecondsInFreshProcess(const std::function<void()>& run) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const double seconds = Seconds(run);
    const bool written = write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  double seconds = -1;
  if (child < 0 || read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(pipeEnds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return seconds;
}

void Run(benchmark::State& state, const std::function<double(const std::function<void()>&)>& time,
         const std::function<void()>& measured, const std::function<void()>& floor) {
  double measuredSeconds = 0;
  double floorSeconds = 0;
  bool measuredFirst = true;
  for (auto _ : state) {
    const double first = time(measuredFirst ? measured : floor);
    const double second = time(measuredFirst ? floor : measured);
    if (first < 0 || second < 0) {
      state.SkipWithError("a run in a fresh process did not report");
      return;
    }
    measuredSeconds += measuredFirst ? first : second;
    floorSeconds += measuredFirst ? second : first;
    measuredFirst = !measuredFirst;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["measured_us"] = measuredSeconds / runs * 1e6;
  state.counters["floor_us"] = floorSeconds / runs * 1e6;
  state.counters["ratio"] = floorSeconds > 0 ? measuredSeconds / floorSeconds : 0;
}

}  // namespace

void SideBySide(benchmark::State& state, const std::function<void()>& measured,
                const std::function<void()>& floor, RunTime runTime) {
  Run(state, runTime == RunTime::Wall ? Seconds : CpuSeconds, measured, floor);
}

void SideBySideInFreshProcesses(benchmark::State& state, const std::function<void()>& measured,
                                const std::function<void()>& floor) {
  Run(state, SecondsInFreshProcess, measured, floor);
}

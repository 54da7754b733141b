// Measuring a program against its floor under the same load: both run in
// every iteration, one right after the other, in alternating order, so that
// a change in the machine's load falls on both alike. The ratio of their
// total times is what a benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

// Which time a run takes: the wall clock's, for work that waits on others
// (a device server); the thread's CPU time, for work that only computes,
// where the wall clock would also count the time others took the CPU.
enum class RunTime { Wall, ThreadCpu };

// Runs `measured` and `floor` side by side; the counters give each one's
// mean time per run in microseconds and the ratio measured / floor.
void SideBySide(benchmark::State& state, const std::function<void()>& measured,
                const std::function<void()>& floor, RunTime runTime = RunTime::Wall);

// The same, with each run made as the first thing of a new process: a child
// forked for each run does it once and reports its time, so that nothing a
// run leaves in the process helps the next. The counters measured_faults and
// floor_faults give each one's page faults per run.
void SideBySideInFreshProcesses(benchmark::State& state, const std::function<void()>& measured,
                                const std::function<void()>& floor);

// The same, with each run timing itself and giving its time in seconds: a
// child process's CPU time from its rusage, say. A negative time: the run
// failed, and the benchmark ends with an error.
void SideBySideTimedByRuns(benchmark::State& state, const std::function<double()>& measured,
                           const std::function<double()>& floor);

// How many system calls a piece of work makes, counted by tracing it.
#pragma once

#include <array>
#include <functional>
#include <optional>

struct SyscallCount {
  int calls = 0;
  int failed = 0;  // of those, the ones that returned an error
};

// Runs `work` twice in a child process that this one traces (ptrace), and
// counts the system calls of the first run and of the repeat. nullopt when
// the child cannot be traced here.
std::optional<std::array<SyscallCount, 2>> CountSyscallsOfTwoRuns(
    const std::function<void()>& work);

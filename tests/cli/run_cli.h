// Runs the built hidbench-cli as a user would: a process of its own, with
// this process's environment, its output and exit code collected.
#pragma once

#include <string>
#include <vector>

struct CliRun {
  int exitCode = -1;  // -1 when it did not end normally
  std::string out;
  std::string err;
};

// `program` defaults to the built hidbench-cli; `prefix` goes before it (for
// example a command that runs it as another user).
CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {},
              const std::string& program = HIDBENCH_CLI);

// The same with standard output going to `outputFile` (such as /dev/full).
CliRun RunCliWithOutputTo(const std::string& outputFile, const std::vector<std::string>& args);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// Characters, not bytes: Russian texts take two bytes a letter.
std::size_t Columns(const std::string& line);

// Runs the built hidbench-cli as a user would: a process of its own, with
// this process's environment, its output and exit code collected.
#pragma once

#include <sys/types.h>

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

// hidbench-cli running on its own while the test acts (monitor): its
// standard output read line by line as it comes, through a pipe.
class RunningCli {
 public:
  explicit RunningCli(const std::vector<std::string>& args);
  ~RunningCli();
  RunningCli(const RunningCli&) = delete;
  RunningCli& operator=(const RunningCli&) = delete;

  // The next line of its output, waiting for it; empty at its end.
  std::string ReadLine();
  // Sends the signal.
  void Signal(int signal);
  // Waits for it to end: its exit code, the rest of its output and its
  // standard error.
  CliRun Finish();

 private:
  int pid_ = -1;
  int out_ = -1;
  std::string errPath_;
  std::string pending_;
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// Characters, not bytes: Russian texts take two bytes a letter.
std::size_t Columns(const std::string& line);

/*
 * Starts a command as a child process and hands back its exit code, standard output and standard
 * error. The one-shot path sends both streams to temporary files, waits for the child, then reads
 * and removes the files. RunningCli instead reads standard output through a pipe while the child
 * runs, and keeps standard error in a file until Finish collects it. Finish also reaps the child;
 * when it was not called, the destructor kills and reaps it.
 */
#include "tests/cli/run_cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

// Reads the file as raw bytes and deletes it, so a path can be taken once. A file that cannot be
// opened gives an empty string.
std::string TakeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

CliRun Run(const std::vector<std::string>& args, const std::vector<std::string>& prefix,
           const std::string& program, const std::string& outputFile) {
  // Files rather than pipes: nothing can fill up while we wait.
  char outPath[] = "/tmp/hidbench-cli-out-XXXXXX";
  char errPath[] = "/tmp/hidbench-cli-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  // Another user (see prefix) must be able to write them.
  fchmod(outFd, 0666);
  fchmod(errFd, 0666);
  std::vector<std::string> command = prefix;
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  // These pointers lead into the strings of command, which must not change before exec.
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);

  CliRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    // No O_CREAT: outputFile must already exist, as a device node does.
    const int output = outputFile.empty() ? outFd : open(outputFile.c_str(), O_WRONLY);
    dup2(output, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    execvp(argv[0], argv.data());
    // _exit, not exit, so the child does not flush stdio buffers copied from the parent.
    _exit(127);
  }
  close(outFd);
  close(errFd);
  int status = 0;
  // An exit with 3 gives 3; death by a signal leaves -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  run.out = TakeFile(outPath);
  run.err = TakeFile(errPath);
  return run;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& prefix,
              const std::string& program) {
  return Run(args, prefix, program, "");
}

CliRun RunCliWithOutputTo(const std::string& outputFile, const std::vector<std::string>& args) {
  return Run(args, {}, HIDBENCH_CLI, outputFile);
}

RunningCli::RunningCli(const std::vector<std::string>& args) {
  char errPath[] = "/tmp/hidbench-cli-err-XXXXXX";
  const int errFd = mkstemp(errPath);
  errPath_ = errPath;
  int pipeFds[2] = {-1, -1};
  if (errFd < 0 || pipe(pipeFds) != 0) return;
  std::vector<std::string> command = {HIDBENCH_CLI};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    close(pipeFds[0]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of output.
  close(pipeFds[1]);
  close(errFd);
  out_ = pipeFds[0];
}

RunningCli::~RunningCli() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  std::remove(errPath_.c_str());
}

// Bytes after a line end wait in pending_: a read of "ab\ncd" returns "ab" now and "cd" once the
// output ends.
std::string RunningCli::ReadLine() {
  for (;;) {
    const auto end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    char buffer[4096];
    const ssize_t got = out_ >= 0 ? read(out_, buffer, sizeof buffer) : 0;
    if (got <= 0) return std::exchange(pending_, {});
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

void RunningCli::Signal(int signal) {
  // The guard matters: kill with -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, signal);
}

CliRun RunningCli::Finish() {
  CliRun run;
  for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) run.out += line + "\n";
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  // Marks the child as reaped, so neither Signal nor the destructor hits a reused process ID.
  pid_ = -1;
  run.err = TakeFile(errPath_);
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "Да" is four bytes and gives
// 2.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (const char c : line)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  return columns;
}

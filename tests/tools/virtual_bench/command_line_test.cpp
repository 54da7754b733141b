// hidbench-virtual as a demo runs it: the shipped sample, "ready", SIGTERM.
#include <linux/hidraw.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/virtual_bench_test.h"
#include "tests/tools/virtual_bench/bench_devices.h"

namespace {

class CommandLineTest : public VirtualBenchTest {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
    VirtualBenchTest::TearDown();
  }

  // Starts the program with stdout on a pipe and stderr on `errorsPath`;
  // `options` go before the files.
  void Run(const std::string& devices, const std::string& root, const std::string& errorsPath,
           const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {HIDBENCH_VIRTUAL_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(devices);
    args.push_back(root);
    RunProgram(args, errorsPath);
  }

  // The same for any program: args[0] is its path.
  void RunProgram(std::vector<std::string> args, const std::string& errorsPath) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      dup2(pipeEnds[1], STDOUT_FILENO);
      const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(errors, STDERR_FILENO);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
  }

  // Everything the program writes to stdout until it ends or a minute passes.
  std::string ReadLine() {
    std::string line;
    pollfd wait = {output_, POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 60000) == 1) {
      char chunk[64];
      const ssize_t count = read(output_, chunk, sizeof chunk);
      if (count <= 0) break;
      line.append(chunk, count);
    }
    return line;
  }

  // Its exit status; -1, having killed it, if it has not ended in a minute
  // (a guard against a hang only).
  int WaitForExitWithinAMinute() {
    for (int tenths = 0; tenths < 600; ++tenths) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(100'000);
    }
    return -1;  // TearDown kills it
  }

  int WaitForExit() {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t child_ = -1;
  int output_ = -1;
};

TEST_F(CommandLineTest, ServesTheSampleUntilSigterm) {
  if (!RequireBench()) return;
  const std::string root = WorkDir() + "/root";
  Run(HIDBENCH_SAMPLE_DEVICES, root, WorkDir() + "/errors");
  ASSERT_EQ(ReadLine(), "ready\n") << ReadWholeFile(WorkDir() + "/errors").value_or("");

  EXPECT_EQ(ListDirectory(root + "/dev"),
            std::vector<std::string>({"hidraw0", "hidraw1", "hidraw2", "hidraw3"}));
  const auto uevent = ReadWholeFile(root + "/sys/class/hidraw/hidraw0/device/uevent");
  EXPECT_NE(uevent.value_or("").find("HID_NAME=Logitech USB Keyboard\n"), std::string::npos);
  // The sample's last device is the one that stalls.
  const int fd = open((root + "/dev/hidraw3").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  std::uint8_t report[2] = {0x01, 0x55};
  EXPECT_EQ(ioctl(fd, HIDIOCSFEATURE(sizeof report), report), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fd);

  ASSERT_EQ(kill(child_, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(ListDirectory(root).empty()) << "still mounted after SIGTERM";
}

// A bench whose process is stopped keeps no client waiting past the bound:
// the request is answered with ETIMEDOUT, and once the bench goes on it
// answers as before.
TEST_F(CommandLineTest, StoppedBenchKeepsNoClientWaiting) {
  if (!RequireBench()) return;
  const std::string root = WorkDir() + "/root";
  Run(HIDBENCH_SAMPLE_DEVICES, root, WorkDir() + "/errors");
  ASSERT_EQ(ReadLine(), "ready\n") << ReadWholeFile(WorkDir() + "/errors").value_or("");
  const int fd = open((root + "/dev/hidraw1").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);

  ASSERT_EQ(kill(child_, SIGSTOP), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child_, &status, WUNTRACED), child_);
  ASSERT_TRUE(WIFSTOPPED(status));
  hidraw_devinfo info{};
  EXPECT_EQ(ioctl(fd, HIDIOCGRAWINFO, &info), -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  ASSERT_EQ(kill(child_, SIGCONT), 0);

  EXPECT_EQ(ioctl(fd, HIDIOCGRAWINFO, &info), 0) << std::strerror(errno);
  EXPECT_EQ(info.vendor, 0x16C0);
  close(fd);
  ASSERT_EQ(kill(child_, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(ListDirectory(root).empty()) << "still mounted after SIGTERM";
}

// A hid-recorder recording replays as its device, a thousand times as fast
// and round again: the fifth report read is the first.
TEST_F(CommandLineTest, ReplaysARecordingFasterAndInALoop) {
  if (!RequireBench()) return;
  const std::string root = WorkDir() + "/root";
  Run(HIDBENCH_SAMPLE_RECORDING, root, WorkDir() + "/errors", {"--speed", "1000", "--loop"});
  ASSERT_EQ(ReadLine(), "ready\n") << ReadWholeFile(WorkDir() + "/errors").value_or("");
  const auto uevent = ReadWholeFile(root + "/sys/class/hidraw/hidraw0/device/uevent");
  EXPECT_NE(uevent.value_or("").find("HID_NAME=Bluetooth Mouse\n"), std::string::npos);
  EXPECT_NE(uevent.value_or("").find("HID_ID=0005:0000045E:00000916\n"), std::string::npos);

  const int fd = open((root + "/dev/hidraw0").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::vector<std::vector<std::uint8_t>> expected = {
      {1, 0, 0}, {0, 0, 0}, {0, 0x0a, 0xff}, {0, 0, 0}, {1, 0, 0}};
  for (const auto& bytes : expected) {
    std::uint8_t report[8] = {};
    ASSERT_EQ(read(fd, report, sizeof report), 3) << std::strerror(errno);
    EXPECT_EQ(std::vector<std::uint8_t>(report, report + 3), bytes);
  }
  close(fd);
  ASSERT_EQ(kill(child_, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(), 0);
}

// Help asked for is an answer, not a usage error; a bad option still is one.
TEST_F(CommandLineTest, HelpIsAnAnswer) {
  const struct {
    std::string args;
    int exitCode;
    bool usageOnStdout;
  } cases[] = {
      {"--help", 0, true},
      {"-h", 0, true},
      {"--speed 0x10 a b", 2, false},
      {"--frob a b", 2, false},
  };
  for (const auto& c : cases) {
    const std::string command =
        std::string(HIDBENCH_VIRTUAL_PROGRAM) + " " + c.args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[256];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << c.args;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.args;
    EXPECT_EQ(out.find("usage: hidbench-virtual") == 0, c.usageOnStdout) << c.args << out;
  }
}

TEST_F(CommandLineTest, BadInputEndsWithAMessage) {
  const std::string dir = WorkDir();
  const std::string devices = dir + "/devices.json";
  const int fd = open(devices.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string text = R"([{"bus": "usb", "vendor_id": 1}])";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);

  Run(devices, dir + "/root", dir + "/errors");
  EXPECT_EQ(ReadLine(), "");
  EXPECT_NE(WaitForExit(), 0);
  EXPECT_NE(ReadWholeFile(dir + "/errors").value_or("").find("field \"product_id\": missing"),
            std::string::npos);

  Run(dir + "/absent.json", dir + "/root", dir + "/errors");
  EXPECT_NE(WaitForExit(), 0);
  EXPECT_NE(ReadWholeFile(dir + "/errors").value_or("").find("cannot read"), std::string::npos);
}

// A devices file that takes long to read (here a pipe that has given part of
// a file and no end) when a stop signal comes: each bench ends at once, with
// the status it ends with once serving.
TEST_F(CommandLineTest, StopSignalEndsTheReadOfADevicesFile) {
  const std::string devices = WorkDir() + "/devices.json";
  ASSERT_EQ(mkfifo(devices.c_str(), 0600), 0) << std::strerror(errno);
  const struct {
    std::vector<std::string> args;
    int signal;
  } cases[] = {
      {{HIDBENCH_VIRTUAL_PROGRAM, devices, WorkDir() + "/root"}, SIGTERM},
      {{HIDBENCH_VIRTUAL_PROGRAM, devices, WorkDir() + "/root"}, SIGINT},
      {{HIDBENCH_UHID_PROGRAM, devices}, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + strsignal(c.signal));
    RunProgram(c.args, WorkDir() + "/errors");
    // Returns once the program has the pipe open, reading.
    const int writer = open(devices.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    const std::string part = R"([{"bus": "usb", "vendor_id": 1, )";
    ASSERT_EQ(write(writer, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    ASSERT_EQ(kill(child_, c.signal), 0);
    EXPECT_EQ(WaitForExitWithinAMinute(), 0);
    EXPECT_EQ(ReadLine(), "") << "nothing served";
    close(writer);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
      child_ = -1;
    }
    close(output_);
    output_ = -1;
  }
}

}  // namespace

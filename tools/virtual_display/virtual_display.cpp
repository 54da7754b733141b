/*
 * Finds Xvfb on PATH, spawns it and waits for the display number it writes to a pipe, which
 * becomes the name for DISPLAY. The constructor returns only once it has a number, and on failure
 * it cleans up before it throws, because the destructor does not run for an object that was never
 * finished. From then on the object owns the child process and ends it in the destructor.
 */
#include "tools/virtual_display/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace vdisplay {
namespace {

// Bounds each wait for output from the server, not the sum of them.
constexpr int StartTimeoutMs = 10000;

std::optional<std::string> FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = folders.find(':', start);
    const std::string folder =
        folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty PATH entry means the current directory, as in a shell.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WhyDisplayUnavailable() {
  if (!FindOnPath("Xvfb")) return "Xvfb is not installed (Debian package xvfb)";
  return std::nullopt;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
  const auto xvfb = FindOnPath("Xvfb");
  if (!xvfb) throw std::runtime_error(*WhyDisplayUnavailable());
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

  // The server writes its display number to the pipe's write end, which the
  // child gets as descriptor 3.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on descriptor 3 loses the close-on-exec flag and survives into the server, while the
  // pipe's original descriptors close there.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The server takes termination requests whatever its starter blocks (the
  // starter may wait for them with sigwait).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without this flag the mask set above would be ignored and the server would inherit the
  // caller's.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                   screen, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn call
  // is over.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&server_, xvfb->c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With this copy open, a server that dies early would never show as end of file, and the loop
  // below would wait out its timeout.
  close(pipe_fds[1]);
  // posix_spawn returns the error number itself, hence strerror(spawned) and not errno.
  if (spawned != 0) {
    close(pipe_fds[0]);
    server_ = -1;
    throw std::runtime_error(std::string("cannot start Xvfb: ") + std::strerror(spawned));
  }

  std::string number;
  pollfd ready{pipe_fds[0], POLLIN, 0};
  // The number may come in pieces, so reading goes on until the newline: "3\n" ends up as ":3". A
  // timeout, an error or end of file also ends the loop.
  while (poll(&ready, 1, StartTimeoutMs) > 0) {
    char buffer[16];
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
    if (number.find('\n') != std::string::npos) break;
  }
  close(pipe_fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    kill(server_, SIGTERM);
    // Reaps the child, which would otherwise stay behind as a zombie.
    waitpid(server_, nullptr, 0);
    server_ = -1;
    throw std::runtime_error("Xvfb did not report a display number");
  }
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

}  // namespace vdisplay

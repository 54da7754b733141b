/*
 * Writes a text to a hidden file beside the target and renames it into place. Prepare opens the
 * descriptor and must succeed before Commit, which writes, syncs, closes and renames. While
 * temporary_ is set, that file still awaits its rename and the destructor removes it; when it is
 * empty after Prepare, the descriptor is the target itself.
 */
#include "cli/linux/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "cli/error_names.h"
#include "cli/exit_codes.h"

namespace {

CliError SystemError(const std::string& what, int code) {
  return {ErrorCodeName(static_cast<DWORD>(code)), what + ": " + std::strerror(code),
          ExitDeviceFailed};
}

std::string Suffix() {
  static std::random_device source;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(source()));
  return text;
}

}  // namespace

WholeFile::~WholeFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

std::optional<CliError> WholeFile::Prepare(const std::string& target) {
  const std::string what = "cannot write " + target;
  target_ = target;
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return SystemError(what, EISDIR);
    if (!S_ISREG(status.st_mode)) {
      // Opening a FIFO this way waits until it has a reader.
      fd_ = open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) return SystemError(what, errno);
      return std::nullopt;
    }
    // A link to a file: the file it names is replaced, not the link.
    std::error_code ignored;
    const std::filesystem::path real = std::filesystem::canonical(target, ignored);
    if (!real.empty()) target_ = real.string();
  }
  const std::filesystem::path path(target_);
  // The same folder keeps both names on one file system, which rename needs.
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  // Hidden, and named for the target: one left behind by a killed record is
  // recognised.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        folder + "/." + path.filename().string() + ".hidbench-" + Suffix() + ".tmp";
    fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = name;
      return std::nullopt;
    }
    // Only a name already taken is worth another try.
    if (errno != EEXIST) return SystemError(what, errno);
  }
  return SystemError(what, EEXIST);
}

std::optional<CliError> WholeFile::Commit(const std::string& text) {
  const std::string what = "cannot write " + target_;
  std::size_t written = 0;
  while (written < text.size()) {
    // write may take only part of the text, so the loop goes on from what was accepted.
    const ssize_t n = write(fd_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return SystemError(what, n < 0 ? errno : EIO);
    written += static_cast<std::size_t>(n);
  }
  // Synced before the rename, so that a crash cannot leave the target's name on missing data.
  // Pipes and the like cannot be synced.
  if (!temporary_.empty() && fsync(fd_) != 0) return SystemError(what, errno);
  const int closed = close(fd_);
  // Linux frees the descriptor even when close fails, so the destructor must not close it again.
  fd_ = -1;
  if (closed != 0) return SystemError(what, errno);
  if (temporary_.empty()) return std::nullopt;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return SystemError(what, errno);
  temporary_.clear();
  return std::nullopt;
}

// A file that is written whole or not at all: record's -o FILE. The target is
// checked before anything is recorded, so that a path that cannot be written
// fails at once with its reason, not after minutes of capture; the text goes
// to a new file beside it, which then takes its name in one step, so that a
// failed write never leaves half a file where the old one was.
#pragma once

#include <optional>
#include <string>

#include "cli/cli_error.h"

class WholeFile {
 public:
  WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  // A file never put in place is removed, and the target left as it was.
  ~WholeFile();

  // Makes the new file beside `target` (mode 0666 less the umask, as any new
  // file). A target that is not a regular file (/dev/null, a FIFO) is opened
  // and written as it is. The error's code is the system's.
  std::optional<CliError> Prepare(const std::string& target);
  // Writes `text`, flushes it to the disk and gives it the target's name.
  std::optional<CliError> Commit(const std::string& text);

 private:
  std::string target_;
  std::string temporary_;  // empty when the target is written as it is
  int fd_ = -1;
};

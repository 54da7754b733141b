/*
 * Turns a sysfs class directory into a sorted list of node numbers, and numbers back into names
 * and paths. A listing reads raw entries from an open descriptor and keeps those whose name parses
 * as a node. When opening or reading fails, the reason is left in errno for the caller.
 */
#include "platform/device_setup/hidraw_nodes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace {

constexpr std::string_view NodePrefix = "hidraw";

}  // namespace

std::optional<unsigned> HidrawNodeNumber(std::string_view name) {
  if (!name.starts_with(NodePrefix)) return std::nullopt;
  const std::string_view digits = name.substr(NodePrefix.size());
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // A number too large for unsigned, such as 4294967296 where that has 32 bits, is refused here
  // instead of wrapping.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

int OpenHidrawClass(const std::string& sysfsRoot) {
  // An interrupted open says nothing about the directory: it is tried again.
  int fd;
  do {
    fd = open((sysfsRoot + "/class/hidraw").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::optional<std::vector<unsigned>> ListHidrawNodes(int classDirectory) {
  // The entries straight from the kernel into a buffer on the stack: a
  // directory stream would add a status query and a buffer of its own.
  alignas(dirent64) char buffer[4096];
  std::vector<unsigned> nodes;
  ssize_t length;
  // Zero marks the end of the directory; an interrupted call gives -1, which skips the inner loop
  // and reads again.
  while ((length = getdents64(classDirectory, buffer, sizeof buffer)) > 0 ||
         (length < 0 && errno == EINTR)) {
    for (ssize_t at = 0; at < length;) {
      dirent64 entry;
      // Records vary in length, so only the fixed header is copied: a whole dirent64 could reach
      // past the buffer's end.
      std::memcpy(&entry, buffer + at, offsetof(dirent64, d_name));
      const char* const name = buffer + at + offsetof(dirent64, d_name);
      if (const auto number = HidrawNodeNumber(name)) nodes.push_back(*number);
      at += entry.d_reclen;
    }
  }
  if (length < 0) return std::nullopt;
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

std::optional<std::vector<unsigned>> ListHidrawNodes(const std::string& sysfsRoot) {
  const int classDirectory = OpenHidrawClass(sysfsRoot);
  if (classDirectory < 0) return std::nullopt;
  auto nodes = ListHidrawNodes(classDirectory);
  // close may overwrite errno, which the caller needs when the listing failed.
  const int error = errno;
  close(classDirectory);
  errno = error;
  return nodes;
}

std::string HidrawNodeName(unsigned number) {
  return std::string(NodePrefix) + std::to_string(number);
}

std::string HidrawClassEntry(const std::string& sysfsRoot, unsigned number) {
  return sysfsRoot + "/class/hidraw/" + HidrawNodeName(number);
}

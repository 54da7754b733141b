#include "platform/device_setup/hidraw_nodes.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>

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
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

std::optional<std::vector<unsigned>> ListHidrawNodes(const std::string& sysfsRoot) {
  const std::string classDir = sysfsRoot + "/class/hidraw";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(classDir.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::vector<unsigned> nodes;
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    if (const auto number = HidrawNodeNumber(entry->d_name)) nodes.push_back(*number);
  }
  if (errno != 0) return std::nullopt;
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

std::string HidrawNodeName(unsigned number) {
  return std::string(NodePrefix) + std::to_string(number);
}

std::string HidrawClassEntry(const std::string& sysfsRoot, unsigned number) {
  return sysfsRoot + "/class/hidraw/" + HidrawNodeName(number);
}

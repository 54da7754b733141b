#include "tools/virtual_bench/feature_report_log.h"

namespace vbench {

void FeatureReportLog::Record(int device, const std::string& nodeName,
                              const std::vector<std::uint8_t>& bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string line = nodeName;
  for (std::uint8_t byte : bytes) {
    line += ' ';
    line += hex[byte >> 4];
    line += hex[byte & 0xF];
  }
  text_ += line + "\n";
  reports_.emplace_back(nodeName, bytes);
  if (!bytes.empty()) last_[{device, bytes[0]}] = bytes;
}

std::optional<std::vector<std::uint8_t>> FeatureReportLog::Last(int device,
                                                                std::uint8_t reportId) const {
  const auto found = last_.find({device, reportId});
  if (found == last_.end()) return std::nullopt;
  return found->second;
}

}  // namespace vbench

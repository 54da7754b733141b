// Every feature report the bench has received, kept in memory: in order for
// tests and the log file, and by report ID for HIDIOCGFEATURE. Not
// synchronised; the server guards it with its own mutex.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vbench {

class FeatureReportLog {
 public:
  using Report = std::pair<std::string, std::vector<std::uint8_t>>;

  void Record(int device, const std::string& nodeName, const std::vector<std::uint8_t>& bytes);
  // The last report with this ID (byte 0) that the device received.
  std::optional<std::vector<std::uint8_t>> Last(int device, std::uint8_t reportId) const;
  const std::vector<Report>& Reports() const { return reports_; }
  // One line per report: "hidrawN 00 55 00 ...".
  const std::string& Text() const { return text_; }

 private:
  std::vector<Report> reports_;
  std::map<std::pair<int, std::uint8_t>, std::vector<std::uint8_t>> last_;
  std::string text_;
};

}  // namespace vbench

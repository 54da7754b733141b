// Every feature and output report the bench has received, in order. The
// log's text lives in an unnamed temporary file, so that the bench's memory
// stays the same however many reports arrive, and a read of it copies only
// what was asked for; the last feature report per device and report ID (for
// HIDIOCGFEATURE) is kept in memory. Not synchronised; the server guards it
// with its own mutex.
//
// A feature report's line is "hidrawN 00 55 00 ..." as it always was; an
// output report's carries its kind after the node: "hidrawN output 00 01".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vbench {

enum class ReportKind { Feature, Output };

class FeatureReportLog {
 public:
  using Report = std::pair<std::string, std::vector<std::uint8_t>>;

  // Throws std::runtime_error when no temporary file can be made.
  FeatureReportLog();
  ~FeatureReportLog();
  FeatureReportLog(const FeatureReportLog&) = delete;
  FeatureReportLog& operator=(const FeatureReportLog&) = delete;

  // Appends the report's line; 0, or the error that kept it from the log
  // (then the report counts as not received).
  int Record(int device, const std::string& nodeName, std::span<const std::uint8_t> bytes,
             ReportKind kind = ReportKind::Feature);
  // The last feature report with this ID (byte 0) that the device received.
  std::optional<std::vector<std::uint8_t>> Last(int device, std::uint8_t reportId) const;

  // The length of the log's text, in bytes.
  std::uint64_t Size() const { return size_; }
  // Up to `length` bytes of the text from `offset`: fewer at its end, none
  // past it; nullopt, with errno set, when the file cannot be read.
  std::optional<std::string> Read(std::uint64_t offset, std::size_t length) const;
  // Every report of this kind so far, in order, read back from the text.
  std::vector<Report> Reports(ReportKind kind = ReportKind::Feature) const;

 private:
  int file_ = -1;
  std::uint64_t size_ = 0;
  std::map<std::pair<int, std::uint8_t>, std::vector<std::uint8_t>> last_;
};

}  // namespace vbench
